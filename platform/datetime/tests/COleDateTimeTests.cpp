/*
 * Checks COleDateTime and COleDateTimeSpan through values, status codes, fields and text. A DATE
 * counts days from 1899-12-30 in its whole part, while the size of its fraction is the time of
 * day, even below zero. The tests build a value from fields, a raw day count, UTC seconds or text,
 * then read it back through ExpectFields, or through ExpectAllFieldsError when it must be
 * unreadable. Table-driven tests name the failing row with SCOPED_TRACE or a streamed message. The
 * tests share no mutable objects, so they can run in any order.
 */
#include "platform/datetime/COleDateTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Formatting must not depend on the machine: run every test under the C locale.
class CLocaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

// Registration happens while namespace-scope objects are initialised, before the tests run.
// GoogleTest takes ownership of the environment, so nothing here deletes it; the constant exists
// only to make the call happen.
const auto* const kCLocale = ::testing::AddGlobalTestEnvironment(new CLocaleEnvironment);

// One second as a fraction of a day, the unit in which DATE values and spans are stored.
constexpr double kSecond = 1.0 / 86400.0;

// The member order matches the six-argument constructor and SetDateTime, because the case tables
// fill this by position.
struct Fields {
    int year, month, day, hour, minute, second;
};

Fields FieldsOf(const COleDateTime& t)
{
    return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
}

// Compares field by field with non-fatal checks, so one wrong conversion reports each field that
// differs.
void ExpectFields(const COleDateTime& t, const Fields& expected)
{
    const Fields actual = FieldsOf(t);
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
}

// An unreadable value answers -1 from the numeric getters and empty text from Format. The status
// is not checked here, because a value can be unreadable through its range alone.
void ExpectAllFieldsError(const COleDateTime& t)
{
    ExpectFields(t, {-1, -1, -1, -1, -1, -1});
    EXPECT_EQ(t.GetDayOfWeek(), -1);
    EXPECT_EQ(t.GetDayOfYear(), -1);
    EXPECT_EQ(t.Format("%d/%m/%Y"), "");
    EXPECT_EQ(t.Format(), "");
}

// Runs both directions: the fields must give the expected day count, and that count must give the
// same fields back.
TEST(COleDateTime, FieldsGiveTheDayCount)
{
    struct Case {
        Fields fields;
        DATE expected;
    };
    // Below zero the fraction still counts forward from midnight: 1899-12-29 is day -1, so 06:00
    // is -1.25 and 18:00 is -1.75. 1900-03-01 is 61 because 1900-01-01 is 2 and January and
    // February add 31 + 28, with no leap day.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{1900, 3, 1, 0, 0, 0}, 61.0},
        {{1970, 1, 1, 0, 0, 0}, 25569.0},
        {{2000, 1, 1, 0, 0, 0}, 36526.0},
        {{2000, 1, 1, 12, 0, 0}, 36526.5},
        {{2000, 2, 29, 0, 0, 0}, 36585.0},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0},
        {{9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399.0 / 86400.0},
        {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{100, 1, 1, 12, 0, 0}, -657434.5},
        {{1899, 12, 29, 6, 0, 0}, -1.25},
        {{1899, 12, 29, 18, 0, 0}, -1.75},
        {{1899, 12, 30, 6, 0, 0}, 0.25},
    };
    for (const auto& c : cases) {
        const auto& f = c.fields;
        COleDateTime t(f.year, f.month, f.day, f.hour, f.minute, f.second);
        SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour
                                        << ":" << f.minute << ":" << f.second);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        // Times such as 86399/86400 have no exact binary form, so this comparison allows a few
        // units in the last place.
        EXPECT_DOUBLE_EQ(t.m_dt, c.expected);
        ExpectFields(t, f);
    }
}

TEST(COleDateTime, FieldsOutsideTheFrameworkRangesAreInvalid)
{
    // Each row breaks one limit: the day against its month, the month, a year outside 100 to 9999,
    // or a time part outside its range. Nothing is carried over, so 24:00:00 does not become the
    // next day.
    const Fields cases[] = {
        {1900, 2, 29, 0, 0, 0},  {2001, 2, 29, 0, 0, 0},  {2100, 2, 29, 0, 0, 0},
        {2000, 4, 31, 0, 0, 0},  {2000, 1, 32, 0, 0, 0},  {2000, 1, 0, 0, 0, 0},
        {2000, 0, 1, 0, 0, 0},   {2000, 13, 1, 0, 0, 0},  {99, 12, 31, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0},  {2000, 1, 1, 24, 0, 0},  {2000, 1, 1, -1, 0, 0},
        {2000, 1, 1, 0, 60, 0},  {2000, 1, 1, 0, 0, 60},  {2000, 1, 1, 0, 0, -1},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour
                                        << ":" << f.minute << ":" << f.second);
        COleDateTime t;
        // SetDateTime reports failure with 1 and success with 0, so its result must not be read as
        // a success flag.
        EXPECT_EQ(t.SetDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second), 1);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
        ExpectAllFieldsError(t);
        // A constructor has no return value, so the status is the only sign that it refused the
        // fields.
        EXPECT_EQ(COleDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second).GetStatus(),
                  COleDateTime::invalid);
    }

    // Leap days by the Gregorian rule are accepted.
    COleDateTime t;
    // 1600 and 2400 divide by 400 and keep their leap day, unlike 1900 and 2100 in the table
    // above.
    EXPECT_EQ(t.SetDate(1600, 2, 29), 0);
    EXPECT_EQ(t.SetDate(2400, 2, 29), 0);
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
}

// Each setter replaces the whole value instead of merging into it. SetDate drops the earlier 10:00
// and leaves 38046.0; SetTime then drops the date and leaves 0.75, which is 18:00 on day zero.
// Setting both parts needs SetDateTime.
TEST(COleDateTime, SetDateAndSetTime)
{
    COleDateTime t(2000, 1, 1, 10, 0, 0);
    EXPECT_EQ(t.SetDate(2004, 2, 29), 0);
    EXPECT_DOUBLE_EQ(t.m_dt, 38046.0);
    EXPECT_EQ(t.SetTime(18, 0, 0), 0);
    EXPECT_DOUBLE_EQ(t.m_dt, 0.75);
    ExpectFields(t, {1899, 12, 30, 18, 0, 0});
}

TEST(COleDateTime, DayCountGivesRoundedFields)
{
    struct Case {
        DATE dt;
        Fields fields;
        int dayOfWeek;
        int dayOfYear;
    };
    // Values are rounded to the nearest second before being split, and the carry can reach the
    // date: -1.99999999 is 86399.999 seconds into 1899-12-29, which rounds to midnight on the
    // 30th. Weekdays run from 1 for Sunday to 7 for Saturday, and days of the year start at 1.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}, 7, 364},
        {0.5, {1899, 12, 30, 12, 0, 0}, 7, 364},
        {-1.25, {1899, 12, 29, 6, 0, 0}, 6, 363},
        {-1.75, {1899, 12, 29, 18, 0, 0}, 6, 363},
        {-1.99999999, {1899, 12, 30, 0, 0, 0}, 7, 364},
        {61.0, {1900, 3, 1, 0, 0, 0}, 5, 60},
        {36526.99999999, {2000, 1, 2, 0, 0, 0}, 1, 2},
        {36585.0, {2000, 2, 29, 0, 0, 0}, 3, 60},
        {36891.0, {2000, 12, 31, 0, 0, 0}, 1, 366},
        {38418.0 + 50709.0 / 86400.0, {2005, 3, 7, 14, 5, 9}, 2, 66},
        {2958465.0, {9999, 12, 31, 0, 0, 0}, 6, 365},
        {2958465.0 + 86399.4 * kSecond, {9999, 12, 31, 23, 59, 59}, 6, 365},
        {-657434.0, {100, 1, 1, 0, 0, 0}, 6, 1},
        {-657434.5, {100, 1, 1, 12, 0, 0}, 6, 1},
        // Nearest second, either side of the half, on both sides of the epoch.
        {36526.0 + 10.49 * kSecond, {2000, 1, 1, 0, 0, 10}, 7, 1},
        {36526.0 + 10.51 * kSecond, {2000, 1, 1, 0, 0, 11}, 7, 1},
        {-1.0 - 10.49 * kSecond, {1899, 12, 29, 0, 0, 10}, 6, 363},
        {-1.0 - 10.51 * kSecond, {1899, 12, 29, 0, 0, 11}, 6, 363},
        {36526.0 + 86399.51 * kSecond, {2000, 1, 2, 0, 0, 0}, 1, 2},
    };
    for (const auto& c : cases) {
        // Hexadecimal output shows the exact double, which matters for rows lying just either side
        // of a rounding boundary.
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.dt);
        const COleDateTime t(c.dt);
        ExpectFields(t, c.fields);
        EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(t.GetDayOfYear(), c.dayOfYear);
    }
}

TEST(COleDateTime, OutOfRangeOrNotValidReadsAsError)
{
    // The upper limit applies after rounding: 86399.6 seconds into the last day becomes year 10000
    // and fails, while 86399.4 in the table above still reads as 23:59:59. NaN, infinity and 1e300
    // must be caught before any conversion to an integer day.
    const DATE outOfRange[] = {2958466.0, 2958465.0 + 86399.6 * kSecond, -657435.0,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e300};
    for (DATE dt : outOfRange) {
        SCOPED_TRACE(dt);
        ExpectAllFieldsError(COleDateTime(dt));
    }

    // The stored value stays in range here, so the status alone must make the getters fail.
    COleDateTime t(36526.0);
    t.SetStatus(COleDateTime::invalid);
    ExpectAllFieldsError(t);
    t.SetStatus(COleDateTime::null);
    ExpectAllFieldsError(t);
}

TEST(COleDateTime, AssignmentMakesValid)
{
    COleDateTime t(2000, 2, 30, 0, 0, 0);
    // Fatal, because the assignment below proves nothing unless the object starts out invalid.
    ASSERT_EQ(t.GetStatus(), COleDateTime::invalid);
    t = 36526.5;
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(static_cast<DATE>(t), 36526.5);
}

// DATE values cannot be added directly below zero, since their fraction runs against their sign.
// The expected results follow a linear scale on which -1.25 stands at -1 + 0.25 = -0.75.
TEST(COleDateTime, ArithmeticIsLinearAcrossTheEpoch)
{
    const COleDateTime morning(1899, 12, 29, 6, 0, 0);  // -1.25

    // On the linear scale -0.75 + 0.5 = -0.25, which is day -1 at 0.75 and so is stored as -1.75.
    // Adding the raw numbers would give -0.75.
    EXPECT_EQ((morning + COleDateTimeSpan(0.5)).m_dt, -1.75);
    EXPECT_EQ((morning + COleDateTimeSpan(1.0)).m_dt, 0.25);
    EXPECT_EQ((COleDateTime(0.25) - COleDateTimeSpan(0.5)).m_dt, -1.75);
    EXPECT_EQ((COleDateTime(0.25) - morning).m_span, 1.0);
    EXPECT_EQ((COleDateTime(-1.75) - morning).m_span, 0.5);
    // The linear positions are -0.75 and -1.25, half a day apart; subtracting the stored numbers
    // would give 1.5.
    EXPECT_EQ((morning - COleDateTime(-2.75)).m_span, 0.5);  // 1899-12-28 18:00 to 12-29 06:00

    COleDateTime t(2000, 3, 1, 0, 0, 0);
    t -= COleDateTimeSpan(1, 0, 0, 0);
    ExpectFields(t, {2000, 2, 29, 0, 0, 0});
    t += COleDateTimeSpan(0, 23, 59, 59);
    ExpectFields(t, {2000, 2, 29, 23, 59, 59});
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);

    const COleDateTime a(2004, 1, 1, 0, 0, 0);
    const COleDateTime b(1800, 6, 15, 13, 30, 0);
    // Exact equality is reasonable here because 13:30 is 0.5625 of a day, which binary holds
    // exactly.
    EXPECT_EQ(b + (a - b), a);
}

TEST(COleDateTime, ArithmeticLeavingTheRangeIsInvalid)
{
    const COleDateTime last(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ((last + COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    const COleDateTime first(100, 1, 1, 0, 0, 0);
    EXPECT_EQ((first - COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    // Noon on the first day is stored as -657434.5, numerically below that day's midnight at
    // -657434.0, yet it is later and in range. A plain lower-bound check on the stored number
    // would reject it.
    EXPECT_EQ((first + COleDateTimeSpan(0.5)).GetStatus(), COleDateTime::valid);
}

// The operands all hold usable numbers, so only their status can spoil the result. A null operand
// gives invalid, not null, in date and span arithmetic alike.
TEST(COleDateTime, InvalidOrNullOperandGivesInvalidResult)
{
    const COleDateTime good(2000, 1, 1, 0, 0, 0);
    COleDateTime bad(good);
    bad.SetStatus(COleDateTime::invalid);
    COleDateTime empty(good);
    empty.SetStatus(COleDateTime::null);
    const COleDateTimeSpan day(1.0);
    COleDateTimeSpan nullSpan(1.0);
    nullSpan.SetStatus(COleDateTimeSpan::null);

    EXPECT_EQ((bad + day).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((empty - day).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((good + nullSpan).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((good - nullSpan).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((good - bad).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((empty - good).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((day + nullSpan).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((nullSpan - day).GetStatus(), COleDateTimeSpan::invalid);

    COleDateTime t(good);
    t += nullSpan;
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, Comparisons)
{
    // Ordering follows time and not the stored number: -1.25 is numerically greater than -1.75 but
    // is the earlier moment.
    const COleDateTime morning(-1.25), evening(-1.75), epoch(0.0);
    EXPECT_TRUE(morning < evening);  // same day, 06:00 before 18:00
    EXPECT_TRUE(evening < epoch);
    EXPECT_TRUE(evening > morning);
    EXPECT_TRUE(morning <= evening && morning <= morning);
    EXPECT_TRUE(epoch >= evening && epoch >= epoch);
    EXPECT_FALSE(morning > evening);

    // Equality is the same status and the same value.
    COleDateTime invalidEpoch(0.0);
    invalidEpoch.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(epoch == COleDateTime(0.0));
    EXPECT_TRUE(epoch != invalidEpoch);
    EXPECT_TRUE(epoch != morning);
}

TEST(COleDateTime, FormatCodes)
{
    const COleDateTime t(2005, 3, 7, 14, 5, 9);  // a Monday
    struct Case {
        const char* format;
        const char* expected;
    };
    // %x gives the day first and a four-digit year, unlike strftime in the C locale. %w counts
    // from 0 for Sunday, so Monday is 1 although GetDayOfWeek gives 2. The # flag drops leading
    // zeros, and %j is 31 + 28 + 7 = 66 padded to three digits.
    const Case cases[] = {
        {"%d/%m/%Y", "07/03/2005"},
        {"%H:%M:%S", "14:05:09"},
        {"%x", "07/03/2005"},
        {"%X", "14:05:09"},
        {"%x %X", "07/03/2005 14:05:09"},
        {"%c", "07/03/2005 14:05:09"},
        {"%y%m%d%H%M%S", "050307140509"},
        {"%A %d %B %Y", "Monday 07 March 2005"},
        {"%a %b", "Mon Mar"},
        {"%j", "066"},
        {"%w", "1"},
        {"%I %p", "02 PM"},
        {"%#d/%#m %#H:%#M", "7/3 14:5"},
        {"100%% at %H", "100% at 14"},
        {"no codes", "no codes"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.Format(c.format), c.expected) << c.format;
    }
}

TEST(COleDateTime, FormatTwelveHourClockAndEarlyYears)
{
    // The twelve-hour clock has no hour 0: both 00:30 and 12:00 show 12, told apart by AM and PM.
    EXPECT_EQ(COleDateTime(2000, 1, 1, 0, 30, 0).Format("%I %p"), "12 AM");
    EXPECT_EQ(COleDateTime(2000, 1, 1, 12, 0, 0).Format("%I %p"), "12 PM");
    EXPECT_EQ(COleDateTime(2000, 1, 1, 23, 0, 0).Format("%I %p"), "11 PM");
    EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).Format("%x %y %A"), "01/01/0100 00 Friday");
    EXPECT_EQ(COleDateTime(-1.75).Format("%x %X"), "29/12/1899 18:00:00");
    EXPECT_EQ(COleDateTime(36526.99999999).Format("%x %X"), "02/01/2000 00:00:00");
}

TEST(COleDateTime, DefaultFormatLeavesOutMidnight)
{
    EXPECT_EQ(COleDateTime(2005, 3, 7, 0, 0, 0).Format(), "07/03/2005");
    EXPECT_EQ(COleDateTime(2005, 3, 7, 14, 5, 9).Format(), "07/03/2005 14:05:09");
    // Midnight is judged after rounding: 0.99999999 becomes 1899-12-31 00:00:00, so the time is
    // left out.
    EXPECT_EQ(COleDateTime(0.99999999).Format(), "31/12/1899");
}

TEST(COleDateTime, FromUtcSeconds)
{
    // The explicit time_t matters because a plain 0 could convert to either a DATE or a time_t.
    // Second 0 falls on 1970-01-01, day 25569.
    EXPECT_EQ(COleDateTime(std::time_t {0}).m_dt, 25569.0);
    ExpectFields(COleDateTime(std::time_t {951827696}), {2000, 2, 29, 12, 34, 56});
    // Seconds before 1970 must count backwards into the previous day instead of being refused.
    ExpectFields(COleDateTime(std::time_t {-1}), {1969, 12, 31, 23, 59, 59});
}

TEST(COleDateTime, CurrentTimeIsUtcToTheSecond)
{
    // Reading the clock on both sides gives bounds that hold even if the second changes during the
    // call.
    const std::time_t before = std::time(nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const std::time_t after = std::time(nullptr);

    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    EXPECT_GE(now, COleDateTime(before));
    EXPECT_LE(now, COleDateTime(after));
    const double seconds = now.m_dt * 86400.0;
    // A day count this large cannot hold whole seconds exactly, so a millisecond of slack covers
    // the rounding.
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}

TEST(COleDateTime, ParsesTheListedForms)
{
    struct Case {
        const char* text;
        Fields fields;
    };
    // Day, month and hour may have one digit, outer spaces are ignored, and a time alone falls on
    // day zero, 1899-12-30.
    const Case cases[] = {
        {"2000-02-29 13:45:30", {2000, 2, 29, 13, 45, 30}},
        {"29/02/2000 13:45:30", {2000, 2, 29, 13, 45, 30}},
        {"29/02/2000", {2000, 2, 29, 0, 0, 0}},
        {"7/3/2005 9:05:01", {2005, 3, 7, 9, 5, 1}},
        {"13:45:30", {1899, 12, 30, 13, 45, 30}},
        {" 29/02/2000 ", {2000, 2, 29, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        COleDateTime t;
        // Starting from null shows that a successful parse sets the status itself.
        t.SetStatus(COleDateTime::null);
        EXPECT_TRUE(t.ParseDateTime(c.text));
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        ExpectFields(t, c.fields);
    }

    COleDateTime time;
    ASSERT_TRUE(time.ParseDateTime("18:00:00"));
    EXPECT_EQ(time.m_dt, 0.75);
}

TEST(COleDateTime, RejectsOtherText)
{
    // The forms are strict: a year-first date needs its time, a time needs its seconds, the year
    // needs four digits, and exactly one space separates date and time. Well-formed text still
    // fails on an impossible date such as 29/02/1900.
    const char* cases[] = {
        "",           "hello",          "2000-02-30 00:00:00", "29/02/1900",         "2000-02-29",
        "13:45",      "29/02/2000x",    "29/02/2000 25:00:00", "29/02/2000 13:45",   "2000/02/29",
        "29/02/00",   "123/02/2000",    "29/02/2000  13:45:30", "29-02-2000 13:45:30",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Starts valid, so a failed parse must also change the status and not merely return false.
        COleDateTime t(36526.0);
        EXPECT_FALSE(t.ParseDateTime(text));
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    }
}

TEST(COleDateTimeSpan, PartsAndTotals)
{
    struct Case {
        COleDateTimeSpan span;
        long days, hours, minutes, seconds;
        double totalDays, totalHours, totalMinutes, totalSeconds;
    };
    // A span is rounded to the nearest second by magnitude, and its parts then carry its sign:
    // -0.25 gives 0 days and -6 hours. Totals are whole units cut toward zero, so -1 second is 0
    // total minutes, and 3 days 01:05:12 is 73 total hours.
    const Case cases[] = {
        {COleDateTimeSpan(3, 1, 5, 12), 3, 1, 5, 12, 3, 73, 4385, 263112},
        {-COleDateTimeSpan(3, 1, 5, 12), -3, -1, -5, -12, -3, -73, -4385, -263112},
        {COleDateTimeSpan(0, 0, 0, -1), 0, 0, 0, -1, 0, 0, 0, -1},
        {COleDateTimeSpan(-0.25), 0, -6, 0, 0, 0, -6, -360, -21600},
        {COleDateTimeSpan(0.99999999), 1, 0, 0, 0, 1, 24, 1440, 86400},
        {COleDateTimeSpan(-0.99999999), -1, 0, 0, 0, -1, -24, -1440, -86400},
        {COleDateTimeSpan(10.49 * kSecond), 0, 0, 0, 10, 0, 0, 0, 10},
        {COleDateTimeSpan(-10.51 * kSecond), 0, 0, 0, -11, 0, 0, 0, -11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span.m_span);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_EQ(c.span.GetTotalDays(), c.totalDays);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds);
    }
}

// The whole-hour checks rely on the getters' rounding, because 1/24 of a day is not exact in
// binary.
TEST(COleDateTimeSpan, ArithmeticAndComparison)
{
    const COleDateTimeSpan hour(0, 1, 0, 0), day(1, 0, 0, 0);
    COleDateTimeSpan s = day - hour;
    EXPECT_EQ(s.GetHours(), 23);
    s += hour;
    EXPECT_EQ(s.GetTotalHours(), 24);
    s -= day + day;
    EXPECT_EQ(s.GetDays(), -1);
    EXPECT_TRUE(hour < day && day > hour && hour <= hour && day >= hour);
    EXPECT_TRUE(hour == COleDateTimeSpan(0, 1, 0, 0));

    COleDateTimeSpan bad(hour);
    bad.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_TRUE(bad != hour);
    // Negation carries the status along, while assigning a number, as below, makes the span valid
    // again.
    EXPECT_EQ((-bad).GetStatus(), COleDateTimeSpan::invalid);
    bad = 0.5;
    EXPECT_EQ(bad.GetStatus(), COleDateTimeSpan::valid);
}

TEST(COleDateTimeSpan, Format)
{
    // Hours, minutes and seconds are padded to two digits, but %D prints the day count unpadded.
    EXPECT_EQ(COleDateTimeSpan(3, 1, 5, 12).Format("%D days %H:%M:%S %%"), "3 days 01:05:12 %");
    EXPECT_EQ(COleDateTimeSpan(0, 0, 0, 0).Format("%H:%M"), "00:00");
    COleDateTimeSpan bad(1.0);
    bad.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ(bad.Format("%D"), "");
}

}  // namespace
