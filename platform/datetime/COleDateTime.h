// Date-time values with the Windows automation semantics the stored formats use.
//
// A COleDateTime is a count of days since 1899-12-30 00:00 held as a double:
// the integer part is the date, the fraction the time of day. Dates before
// 1899-12-30 are negative, and their fraction still counts forwards into the
// day (-1.25 is 1899-12-29 06:00). A value carries a status: valid, invalid
// (a failed construction or arithmetic on an invalid operand) or null.
//
// Invariants:
// - Fields read from a value (year ... second) are rounded to the nearest
//   second first, so 0.5 is 12:00:00 and 36526.99999999 is 2000-01-02.
// - Construction from fields accepts years 100..9999, months 1..12, days of
//   that month, hours 0..23, minutes and seconds 0..59; anything else gives
//   an invalid value.
// - Arithmetic with an invalid or null operand gives an invalid result;
//   comparisons look at the day counts only.
// - Format is locale-free: %x is "%d/%m/%Y" and %X is "%H:%M:%S".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

using DATE = double;

// The program's one way of writing a date and a time, day before month, in
// strftime codes: every window that writes a date (with COleDateTime or
// with the C library) uses these, never the locale's %x.
namespace NOleDateFormats {
inline constexpr const char* kDate = "%d/%m/%Y";
inline constexpr const char* kTime = "%H:%M:%S";
inline constexpr const char* kDateAndTime = "%d/%m/%Y %H:%M:%S";
}  // namespace NOleDateFormats

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime();  // valid, 0.0 (1899-12-30 00:00:00)
    COleDateTime(DATE dt);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(std::time_t t);  // UTC seconds since 1970

    static COleDateTime GetCurrentTime();  // the machine's UTC time, to the second

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // Fields, after rounding to the nearest second; -1 when not valid.
    int GetYear() const;
    int GetMonth() const;       // 1..12
    int GetDay() const;         // 1..31
    int GetHour() const;        // 0..23
    int GetMinute() const;      // 0..59
    int GetSecond() const;      // 0..59
    int GetDayOfWeek() const;   // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;   // 1 = 1 January

    // Return 0 on success; on failure the value becomes invalid and 1 is returned.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);            // time 00:00:00
    int SetTime(int hour, int minute, int second);        // date 1899-12-30

    // Parses "YYYY-MM-DD HH:MM:SS", "DD/MM/YYYY HH:MM:SS", "DD/MM/YYYY" and
    // "HH:MM:SS" forms; false (and invalid) when the text is none of them.
    bool ParseDateTime(const std::string& text);

    // strftime-style codes: %a %A %b %B %d %H %I %j %m %M %p %S %w %y %Y %x %X
    // %c %% and the '#' flag (%#d: no leading zero). Empty unless valid.
    std::string Format(const char* format) const;
    // The date, and the time when it is not midnight: "%x %X" or "%x".
    std::string Format() const;

    COleDateTime& operator=(DATE dt);

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const;
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    DATE m_dt;
    DateTimeStatus m_status;
};

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan();  // valid, 0.0
    COleDateTimeSpan(double days);
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    // Whole parts after rounding to the nearest second; negative spans give
    // negative parts.
    long GetDays() const;
    long GetHours() const;    // -23..23
    long GetMinutes() const;  // -59..59
    long GetSeconds() const;  // -59..59
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    // %D days, %H %M %S of the day part, %% ; empty unless valid.
    std::string Format(const char* format) const;

    operator double() const { return m_span; }
    COleDateTimeSpan& operator=(double days);

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const;
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const;
    bool operator<=(const COleDateTimeSpan& other) const;
    bool operator>=(const COleDateTimeSpan& other) const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;

    double m_span;
    DateTimeSpanStatus m_status;
};
