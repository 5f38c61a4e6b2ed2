/*
 * Turns calendar dates and times into day counts and back, does arithmetic on them, and reads and
 * writes them as text. Reading a field or formatting a date goes through FieldsOf, which rounds to
 * whole seconds first and then works in integers, so the date and the time of day cannot disagree.
 * Setting fields or parsing text goes through SetDateTime, which checks the ranges before it
 * builds the value. Formatting walks the format string and looks each code up in small tables.
 * Failures show in the status, the return value or an empty text.
 */
#include "platform/datetime/COleDateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

// Two scales are used here. The stored DATE keeps a negative date's time of
// day as a positive fraction subtracted from the day (-1.25 is 06:00 of day
// -1). The linear scale is plain days since 1899-12-30 00:00 (06:00 of day -1
// is -0.75), so differences and sums are correct across the epoch. Every
// calculation converts to the linear scale first and back at the end.

namespace {

// The double converts between days and seconds; the integer twin below splits counted seconds
// without rounding.
constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kSecondsPerDayInt = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// The representable days: 0100-01-01 and 9999-12-31.
constexpr std::int64_t kFirstDay = -657434;
constexpr std::int64_t kLastDay = 2958465;
// The same range as kFirstDay to kLastDay, but for checking fields; the two pairs have to change
// together.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// 1970-01-01 as a day count.
constexpr std::int64_t kUnixEpochDay = 25569;
// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr std::int64_t kOrdinalOfDayZero = 693593;
// 400 * 365 days plus 97 leap days.
constexpr std::int64_t kDaysIn400Years = 146097;

// 1899-12-30, day 0, was a Saturday; GetDayOfWeek counts 1 = Sunday.
constexpr int kDayOfWeekOfDayZero = 7;

// Indexed by dayOfWeek - 1, so Sunday has to stay first.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March", "April",
                                       "May", "June", "July", "August",
                                       "September", "October", "November", "December"};
// "%a" and "%b" cut the full names to this length: "Wednesday" gives "Wed".
constexpr std::size_t kShortNameLength = 3;

constexpr const char* kShortDateFormat = NOleDateFormats::kDate;
constexpr const char* kShortTimeFormat = NOleDateFormats::kTime;
constexpr const char* kDateTimeFormat = NOleDateFormats::kDateAndTime;
// Written with composite codes, so it follows kShortDateFormat and kShortTimeFormat through
// kCompositeCodes.
constexpr const char* kDateAndTimeFormat = "%x %X";
constexpr const char* kDateOnlyFormat = "%x";

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1..12, as it indexes the table unchecked; FieldsInRange tests the month before
// it calls this.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to 1 January of year.
std::int64_t DaysBeforeYear(std::int64_t year)
{
    // Counts the full years before this one, with a leap day for every 4th, less every 100th, plus
    // every 400th. For 1900, y is 1899: 693135 + 474 - 18 + 4 = 693595.
    const std::int64_t y = year - 1;
    return 365 * y + y / 4 - y / 100 + y / 400;
}

// Days of the year that precede the month: 0 for January, 31 + 29 = 60 for March 2000.
int DaysBeforeMonth(int year, int month)
{
    int days = 0;
    for (int m = 1; m < month; ++m) {
        days += DaysInMonth(year, m);
    }
    return days;
}

// The order of the tests matters: year and month are known to be good before DaysInMonth uses
// them.
bool FieldsInRange(int year, int month, int day, int hour, int minute, int second)
{
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59
        && second >= 0 && second <= 59;
}

std::int64_t DayNumber(int year, int month, int day)
{
    // One is taken off because day counts from 1. 1900-01-01 gives 693595 + 0 + 1 - 1 - 693593 =
    // 2.
    return DaysBeforeYear(year) + DaysBeforeMonth(year, month) + day - 1 - kOrdinalOfDayZero;
}

// Division rounded down, where C++ cuts towards zero. -64800 seconds by 86400 gives -1, not 0,
// which leaves a remainder of 21600 seconds, 06:00 of day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Stored DATE to linear scale. For -1.25, trunc gives day -1 and day - dt is 0.25, so the result
// is -0.75. A value between -1 and 0 lands in day 0: -0.25 becomes 0.25.
double ToLinear(DATE dt)
{
    if (dt >= 0.0) {
        return dt;
    }
    const double day = std::trunc(dt);
    return day + (day - dt);
}

// The way back from ToLinear: -0.75 has floor -1 and fraction 0.25, giving -1.25. A negative input
// gives -1 or less, so results between -1 and 0 do not occur.
DATE FromLinear(double linear)
{
    if (linear >= 0.0) {
        return linear;
    }
    const double day = std::floor(linear);
    const double fraction = linear - day;
    return day - fraction;
}

// A day count and a second of that day as a DATE; exact for whole seconds.
DATE FromDayAndSecond(std::int64_t day, std::int64_t secondOfDay)
{
    // Day -1 with second 21600 is -0.75 on the linear scale and is stored as -1.25; the sum must
    // be made before FromLinear, not after.
    return FromLinear(static_cast<double>(day) + static_cast<double>(secondOfDay) / kSecondsPerDay);
}

// Days on the linear scale as whole seconds, rounded to the nearest second;
// nothing when the value is not finite or too large to count.
std::optional<std::int64_t> RoundedSeconds(double days)
{
    // Just below 2^53, so a double still holds each whole second exactly and llround's result fits
    // the integer.
    constexpr double kLimit = 9.0e15;
    const double seconds = days * kSecondsPerDay;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(seconds));
}

// A span as whole seconds; 0 when it cannot be counted.
std::int64_t SpanSeconds(double days)
{
    return RoundedSeconds(days).value_or(0);
}

// The upper bound is open at the day after the last, so all of 9999-12-31 is inside. NaN fails
// both comparisons and counts as out of range.
bool LinearInRange(double linear)
{
    return linear >= static_cast<double>(kFirstDay) && linear < static_cast<double>(kLastDay + 1);
}

struct Fields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int dayOfWeek;  // 1 = Sunday
    int dayOfYear;  // 1 = 1 January
};

// The calendar fields of a valid value after rounding to the second; nothing
// when the value is not valid or falls outside years 100..9999.
std::optional<Fields> FieldsOf(const COleDateTime& value)
{
    // A null value is turned away here as well as an invalid one.
    if (value.GetStatus() != COleDateTime::valid) {
        return std::nullopt;
    }
    const auto seconds = RoundedSeconds(ToLinear(value.m_dt));
    if (!seconds) {
        return std::nullopt;
    }
    // The day is checked after rounding, so a value less than half a second before the year 10000
    // gives no fields.
    const std::int64_t dayNumber = FloorDiv(*seconds, kSecondsPerDayInt);
    if (dayNumber < kFirstDay || dayNumber > kLastDay) {
        return std::nullopt;
    }
    // Between 0 and 86399 even for negative days, because FloorDiv rounded down.
    const auto secondOfDay = static_cast<int>(*seconds - dayNumber * kSecondsPerDayInt);

    const std::int64_t ordinal = dayNumber + kOrdinalOfDayZero;
    // An estimate from the average year length, which the two loops correct until the ordinal lies
    // inside the year. For 1900-01-01 the ordinal is 693595 and the estimate 1899;
    // DaysBeforeYear(1900) is also 693595, so the second loop moves on to 1900.
    std::int64_t year = ordinal * 400 / kDaysIn400Years + 1;
    while (DaysBeforeYear(year) > ordinal) {
        --year;
    }
    while (DaysBeforeYear(year + 1) <= ordinal) {
        ++year;
    }

    Fields fields {};
    fields.year = static_cast<int>(year);
    fields.dayOfYear = static_cast<int>(ordinal - DaysBeforeYear(year)) + 1;
    int dayInYear = fields.dayOfYear;
    fields.month = 1;
    // Takes off whole months until the rest fits. Day 60 of 2000 leaves 29 after January, which is
    // 29 February; in 2001 February has 28 days, so it is 1 March.
    while (dayInYear > DaysInMonth(fields.year, fields.month)) {
        dayInYear -= DaysInMonth(fields.year, fields.month);
        ++fields.month;
    }
    fields.day = dayInYear;
    fields.hour = secondOfDay / kSecondsPerHour;
    // Second 45296 is 12:34:56: 45296 / 3600 is 12, the remaining 2096 / 60 is 34, and 45296 % 60
    // is 56.
    fields.minute = secondOfDay % kSecondsPerHour / kSecondsPerMinute;
    fields.second = secondOfDay % kSecondsPerMinute;
    // Adding 7 before the second remainder keeps days before the epoch positive. Day 0 gives 6 + 1
    // = 7, Saturday; day -8 gives -2, then 5, then 6, Friday.
    fields.dayOfWeek = static_cast<int>(((dayNumber + kDayOfWeekOfDayZero - 1) % 7 + 7) % 7) + 1;
    return fields;
}

// Works out all the fields to return one, so code that needs several is cheaper with a single
// FieldsOf call. Without fields it returns error, -1.
int FieldOr(const COleDateTime& value, int Fields::*field)
{
    const auto fields = FieldsOf(value);
    return fields ? (*fields).*field : COleDateTime::error;
}

// A result of arithmetic on the linear scale: invalid unless both operands
// were valid and the result is a representable day.
COleDateTime DateFromLinear(double linear, bool operandsValid)
{
    // The day count is kept even when the status becomes invalid.
    COleDateTime result(FromLinear(linear));
    if (!operandsValid || !LinearInRange(linear)) {
        result.SetStatus(COleDateTime::invalid);
    }
    return result;
}

// An invalid or null operand makes the span invalid; the difference is still stored. The size of
// the span is not limited here.
COleDateTimeSpan SpanOf(double days, bool operandsValid)
{
    COleDateTimeSpan result(days);
    if (!operandsValid) {
        result.SetStatus(COleDateTimeSpan::invalid);
    }
    return result;
}

// ---- Format ----

// Appends value in decimal, padded with zeros to width digits unless
// noLeadingZeros (as printf's "%0*ld"), without printf: a date's text is
// made for every row of the large views.
void AppendNumber(std::string& out, long value, int width, bool noLeadingZeros)
{
    // Dates have no negative fields, but span parts can be negative. The minus sign counts towards
    // the width: -6 at width 2 is "-6", and -5 at width 3 would be "-05".
    if (value < 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%0*ld", noLeadingZeros ? 1 : width, value);
        out += text;
        return;
    }
    char digits[24];
    // to_chars writes no terminating zero, so the length comes from the pointer it returns.
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const int minimum = noLeadingZeros ? 1 : width;
    if (minimum > count) {
        out.append(static_cast<std::size_t>(minimum - count), '0');
    }
    out.append(digits, static_cast<std::size_t>(count));
}

// Midnight and noon both read 12; 13 becomes 1.
int Hour12(const Fields& f)
{
    const int hour = f.hour % 12;
    return hour == 0 ? 12 : hour;
}

// A format code whose value is a number, with the digits it is padded to.
struct NumericCode {
    char code;
    int width;
    int (*value)(const Fields&);
};

// The width is a minimum: "%Y" of year 100 is "0100" and "%#Y" is "100". "%w" counts from 0 =
// Sunday, one less than dayOfWeek.
constexpr NumericCode kNumericCodes[] = {
    {'d', 2, [](const Fields& f) { return f.day; }},
    {'H', 2, [](const Fields& f) { return f.hour; }},
    {'I', 2, Hour12},
    {'j', 3, [](const Fields& f) { return f.dayOfYear; }},
    {'m', 2, [](const Fields& f) { return f.month; }},
    {'M', 2, [](const Fields& f) { return f.minute; }},
    {'S', 2, [](const Fields& f) { return f.second; }},
    {'w', 1, [](const Fields& f) { return f.dayOfWeek - 1; }},
    {'y', 2, [](const Fields& f) { return f.year % 100; }},
    {'Y', 4, [](const Fields& f) { return f.year; }},
};

// A format code that gives words; the '#' flag has no effect on it.
struct TextCode {
    char code;
    std::string (*text)(const Fields&);
};

constexpr TextCode kTextCodes[] = {
    {'a', [](const Fields& f) { return std::string(kDayNames[f.dayOfWeek - 1], kShortNameLength); }},
    {'A', [](const Fields& f) { return std::string(kDayNames[f.dayOfWeek - 1]); }},
    {'b', [](const Fields& f) { return std::string(kMonthNames[f.month - 1], kShortNameLength); }},
    {'B', [](const Fields& f) { return std::string(kMonthNames[f.month - 1]); }},
    {'p', [](const Fields& f) { return std::string(f.hour < 12 ? "AM" : "PM"); }},
};

struct CompositeCode {
    char code;
    const char* format;
};

// These formats hold numeric codes and separators but no composite code, so AppendFormatted goes
// just one level deeper. An entry that named its own code would recurse without end.
constexpr CompositeCode kCompositeCodes[] = {
    {'x', kShortDateFormat},
    {'X', kShortTimeFormat},
    {'c', kDateTimeFormat},
};

// Declared ahead because AppendCode and AppendFormatted call each other.
void AppendFormatted(std::string& out, const Fields& fields, const char* format);

// One code (the character after '%' and an optional '#'). An unknown code is
// copied through as written.
void AppendCode(std::string& out, const Fields& fields, char code, bool noLeadingZeros)
{
    for (const auto& entry : kNumericCodes) {
        if (entry.code == code) {
            AppendNumber(out, entry.value(fields), entry.width, noLeadingZeros);
            return;
        }
    }
    for (const auto& entry : kTextCodes) {
        if (entry.code == code) {
            out += entry.text(fields);
            return;
        }
    }
    for (const auto& entry : kCompositeCodes) {
        if (entry.code == code) {
            AppendFormatted(out, fields, entry.format);
            return;
        }
    }
    if (code == '%') {
        out += '%';
        return;
    }
    out += '%';
    if (noLeadingZeros) {
        out += '#';
    }
    out += code;
}

void AppendFormatted(std::string& out, const Fields& fields, const char* format)
{
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // With the flag present, p steps onto '#', so in both cases p[1] is the code character.
        const bool noLeadingZeros = p[1] == '#';
        if (noLeadingZeros) {
            ++p;
        }
        if (p[1] == '\0') {
            out += '%';  // a lone '%' at the end stays as it is
            return;
        }
        ++p;
        AppendCode(out, fields, *p, noLeadingZeros);
    }
}

// ---- ParseDateTime ----

// Reads digits into value: between minDigits and maxDigits of them.
bool ReadNumber(const std::string& text, std::size_t& pos, int minDigits, int maxDigits, int& value)
{
    // At most four digits are asked for in this file, so value cannot overflow. On failure pos
    // stays where reading stopped, and the caller has to reset it before trying another form.
    int digits = 0;
    value = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

bool ReadChar(const std::string& text, std::size_t& pos, char expected)
{
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

struct ParsedDate {
    int year;
    int month;
    int day;
};

struct ParsedTime {
    int hour;
    int minute;
    int second;
};

// The year needs exactly four digits, while month and day may have one. Ranges are left to
// SetDateTime: "2001-13-40" is read here and refused there.
bool ReadIsoDate(const std::string& text, std::size_t& pos, ParsedDate& date)
{
    return ReadNumber(text, pos, 4, 4, date.year) && ReadChar(text, pos, '-')
        && ReadNumber(text, pos, 1, 2, date.month) && ReadChar(text, pos, '-')
        && ReadNumber(text, pos, 1, 2, date.day);
}

// Day first: "05/06/2001" is 5 June.
bool ReadBritishDate(const std::string& text, std::size_t& pos, ParsedDate& date)
{
    return ReadNumber(text, pos, 1, 2, date.day) && ReadChar(text, pos, '/')
        && ReadNumber(text, pos, 1, 2, date.month) && ReadChar(text, pos, '/')
        && ReadNumber(text, pos, 4, 4, date.year);
}

bool ReadTime(const std::string& text, std::size_t& pos, ParsedTime& time)
{
    return ReadNumber(text, pos, 1, 2, time.hour) && ReadChar(text, pos, ':')
        && ReadNumber(text, pos, 1, 2, time.minute) && ReadChar(text, pos, ':')
        && ReadNumber(text, pos, 1, 2, time.second);
}

// Strips spaces and tabs only, so a trailing line break stays and makes the parse fail. Text of
// nothing but blanks becomes empty.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// ---- COleDateTime ----

COleDateTime::COleDateTime() : m_dt(0.0), m_status(valid) {}

// Takes the number as it is, with status valid even when it is not a representable date; FieldsOf
// then finds no fields and the getters return -1.
COleDateTime::COleDateTime(DATE dt) : m_dt(dt), m_status(valid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
    : m_dt(0.0), m_status(valid)
{
    // The return value is not needed, as a failure is kept in m_status.
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(std::time_t t) : m_dt(0.0), m_status(valid)
{
    const auto seconds = static_cast<std::int64_t>(t);
    // Rounding down puts times before 1970 on the right day: -1 gives day -1 and second 86399,
    // which is 1969-12-31 23:59:59.
    const std::int64_t day = FloorDiv(seconds, kSecondsPerDayInt);
    const std::int64_t secondOfDay = seconds - day * kSecondsPerDayInt;
    const std::int64_t dayNumber = day + kUnixEpochDay;
    if (dayNumber < kFirstDay || dayNumber > kLastDay) {
        m_status = invalid;
        return;
    }
    m_dt = FromDayAndSecond(dayNumber, secondOfDay);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

int COleDateTime::GetYear() const { return FieldOr(*this, &Fields::year); }
int COleDateTime::GetMonth() const { return FieldOr(*this, &Fields::month); }
int COleDateTime::GetDay() const { return FieldOr(*this, &Fields::day); }
int COleDateTime::GetHour() const { return FieldOr(*this, &Fields::hour); }
int COleDateTime::GetMinute() const { return FieldOr(*this, &Fields::minute); }
int COleDateTime::GetSecond() const { return FieldOr(*this, &Fields::second); }
int COleDateTime::GetDayOfWeek() const { return FieldOr(*this, &Fields::dayOfWeek); }
int COleDateTime::GetDayOfYear() const { return FieldOr(*this, &Fields::dayOfYear); }

// On failure the old value is lost: the day count becomes 0.0 and the status invalid. On success
// an earlier invalid or null status is cleared.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (!FieldsInRange(year, month, day, hour, minute, second)) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const std::int64_t secondOfDay = hour * kSecondsPerHour + minute * kSecondsPerMinute + second;
    m_dt = FromDayAndSecond(DayNumber(year, month, day), secondOfDay);
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

// Replaces the date too, with day 0, so the value is the fraction alone: 06:00:00 is 0.25.
int COleDateTime::SetTime(int hour, int minute, int second)
{
    constexpr int kDayZeroYear = 1899, kDayZeroMonth = 12, kDayZeroDay = 30;
    return SetDateTime(kDayZeroYear, kDayZeroMonth, kDayZeroDay, hour, minute, second);
}

bool COleDateTime::ParseDateTime(const std::string& input)
{
    const std::string text = Trimmed(input);
    ParsedDate date {};
    ParsedTime time {};

    std::size_t pos = 0;
    // The form with dashes needs a time, after exactly one space; a date alone fails here and in
    // the forms below.
    bool parsed = ReadIsoDate(text, pos, date) && ReadChar(text, pos, ' ') && ReadTime(text, pos, time)
        && pos == text.size();
    if (!parsed) {
        pos = 0;
        // When the text is a date alone, time still holds its zeros: the first attempt reads a
        // time only after a date with dashes, which this form cannot match.
        parsed = ReadBritishDate(text, pos, date)
            && (pos == text.size() || (ReadChar(text, pos, ' ') && ReadTime(text, pos, time)))
            && pos == text.size();
    }
    if (parsed) {
        // A text of the right form with impossible fields, such as "31/02/2001", ends here as
        // invalid; no other form is tried.
        return SetDateTime(date.year, date.month, date.day, time.hour, time.minute, time.second) == 0;
    }
    pos = 0;
    if (ReadTime(text, pos, time) && pos == text.size()) {
        return SetTime(time.hour, time.minute, time.second) == 0;
    }
    m_dt = 0.0;
    m_status = invalid;
    return false;
}

std::string COleDateTime::Format(const char* format) const
{
    const auto fields = FieldsOf(*this);
    std::string out;
    if (fields && format != nullptr) {
        AppendFormatted(out, *fields, format);
    }
    return out;
}

std::string COleDateTime::Format() const
{
    const auto fields = FieldsOf(*this);
    if (!fields) {
        return {};
    }
    // Tested on rounded fields, so a value a fraction of a second from midnight also prints
    // without a time. 36526.0 gives "01/01/2000", 36526.5 gives "01/01/2000 12:00:00".
    const bool midnight = fields->hour == 0 && fields->minute == 0 && fields->second == 0;
    return Format(midnight ? kDateOnlyFormat : kDateAndTimeFormat);
}

// Always makes the value valid, whatever the status was before.
COleDateTime& COleDateTime::operator=(DATE dt)
{
    m_dt = dt;
    m_status = valid;
    return *this;
}

// Compares the stored doubles exactly, with no rounding to the second, and the status as well,
// which the ordering operators leave out.
bool COleDateTime::operator==(const COleDateTime& other) const
{
    return m_status == other.m_status && m_dt == other.m_dt;
}

bool COleDateTime::operator!=(const COleDateTime& other) const { return !(*this == other); }
// Stored values before the epoch do not sort by time: -1.25 is 06:00 and -1.75 is 18:00 of the
// same day. On the linear scale they are -0.75 and -0.25, in the right order.
bool COleDateTime::operator<(const COleDateTime& other) const { return ToLinear(m_dt) < ToLinear(other.m_dt); }
bool COleDateTime::operator>(const COleDateTime& other) const { return other < *this; }
bool COleDateTime::operator<=(const COleDateTime& other) const { return ToLinear(m_dt) <= ToLinear(other.m_dt); }
bool COleDateTime::operator>=(const COleDateTime& other) const { return other <= *this; }

// -1.25 plus a span of 1.5 is -0.75 + 1.5 = 0.75, 18:00 of day 0; adding to the stored value would
// give 0.25.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    const bool operandsValid = m_status == valid && span.GetStatus() == COleDateTimeSpan::valid;
    return DateFromLinear(ToLinear(m_dt) + span.m_span, operandsValid);
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    // Negating keeps the span's status, so an invalid span still makes the result invalid.
    return *this + (-span);
}

// Assigns a whole COleDateTime, so the result's status comes with it; assigning a plain DATE would
// mark it valid.
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    *this = *this + span;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    *this = *this - span;
    return *this;
}

// From 06:00 of day -1 to 06:00 of day 0 is 0.25 - (-0.75) = 1 day.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    const bool operandsValid = m_status == valid && other.m_status == valid;
    return SpanOf(ToLinear(m_dt) - ToLinear(other.m_dt), operandsValid);
}

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan() : m_span(0.0), m_status(valid) {}

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days), m_status(valid) {}

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(0.0), m_status(valid)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

// The parts have no range limits and may be negative: 25 hours count as a day and an hour, and 1
// day with -6 hours is 0.75. Hours and minutes are widened before multiplying, so large counts do
// not overflow int.
void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    const auto secondsOfDay = static_cast<std::int64_t>(hours) * kSecondsPerHour
        + static_cast<std::int64_t>(minutes) * kSecondsPerMinute + seconds;
    m_span = static_cast<double>(days) + static_cast<double>(secondsOfDay) / kSecondsPerDay;
    m_status = valid;
}

// A span is already linear, so -1.25 means minus 30 hours, not a DATE. It is -108000 seconds:
// GetDays gives -1 and GetHours -6, as division and remainder both cut towards zero. The status is
// not looked at.
long COleDateTimeSpan::GetDays() const
{
    return static_cast<long>(SpanSeconds(m_span) / kSecondsPerDayInt);
}

long COleDateTimeSpan::GetHours() const
{
    return static_cast<long>(SpanSeconds(m_span) % kSecondsPerDayInt / kSecondsPerHour);
}

long COleDateTimeSpan::GetMinutes() const
{
    return static_cast<long>(SpanSeconds(m_span) % kSecondsPerHour / kSecondsPerMinute);
}

// Rounding comes before the split, so 59.6 seconds read as 1 minute and 0 seconds.
long COleDateTimeSpan::GetSeconds() const
{
    return static_cast<long>(SpanSeconds(m_span) % kSecondsPerMinute);
}

// The totals are whole units (the span rounded to the second, then cut
// towards zero), as the framework gives them.
double COleDateTimeSpan::GetTotalDays() const
{
    return static_cast<double>(SpanSeconds(m_span) / kSecondsPerDayInt);
}

// Includes the days, unlike GetHours: 1.25 days give 30 here and 6 there.
double COleDateTimeSpan::GetTotalHours() const
{
    return static_cast<double>(SpanSeconds(m_span) / kSecondsPerHour);
}

double COleDateTimeSpan::GetTotalMinutes() const
{
    return static_cast<double>(SpanSeconds(m_span) / kSecondsPerMinute);
}

double COleDateTimeSpan::GetTotalSeconds() const
{
    return static_cast<double>(SpanSeconds(m_span));
}

// 1.25 days with "%D %H:%M:%S" give "1 06:00:00"; for -1.25 each nonzero part has its own sign,
// "-1 -6:00:00".
std::string COleDateTimeSpan::Format(const char* format) const
{
    std::string out;
    if (m_status != valid || format == nullptr) {
        return out;
    }
    for (const char* p = format; *p != '\0'; ++p) {
        // A '%' at the very end is copied as it stands, so the step to the next character cannot
        // pass the terminator.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'D': AppendNumber(out, GetDays(), 1, false); break;
        case 'H': AppendNumber(out, GetHours(), 2, false); break;
        case 'M': AppendNumber(out, GetMinutes(), 2, false); break;
        case 'S': AppendNumber(out, GetSeconds(), 2, false); break;
        case '%': out += '%'; break;
        // There is no '#' flag for spans: "%#D" comes out unchanged.
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double days)
{
    m_span = days;
    m_status = valid;
    return *this;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    return m_status == other.m_status && m_span == other.m_span;
}

bool COleDateTimeSpan::operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
// Spans need no ToLinear, as their plain values already sort by length. The status plays no part
// in the ordering.
bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
bool COleDateTimeSpan::operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    return SpanOf(m_span + other.m_span, m_status == valid && other.m_status == valid);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return SpanOf(m_span - other.m_span, m_status == valid && other.m_status == valid);
}

// The sum brings its status along, so adding an invalid span makes this one invalid.
COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    *this = *this + other;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    *this = *this - other;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(-m_span);
    // The constructor sets valid, so the status is copied afterwards; a null span stays null.
    result.m_status = m_status;
    return result;
}
