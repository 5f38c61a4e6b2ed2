/*
 * Checks how a time zone's rules are obtained, from the text of a POSIX rule up to the zone of the
 * machine. Rule strings are parsed and compared with zone models built by small helpers. Zone
 * files, both assembled in memory and read from the test data, must then yield the same models
 * through the rule line at their end. The last test sets TZ to such a file and converts a summer
 * time to show that the rule takes effect. Bad input must give no zone and a stated problem.
 */
#include "shared/time/ZoneDefinition.h"

#include "shared/tests/time/ZoneTestSupport.h"
#include "shared/time/TimeZoneRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
namespace zone_definition_cases {

using namespace NQuirnTime;

namespace {

// Biases and change times are held in seconds.
constexpr std::int32_t kHour = 3600;

// The parameters follow the order of the POSIX form Mm.w.d, whereas the aggregate takes weekday,
// week, month. The three share one integer type, so a swap here would compile without complaint.
ZoneChangeDate WeekdayOf(std::uint16_t month, std::uint16_t week, std::uint16_t weekday, std::int32_t time)
{
    return {ZoneChangeDate::WeekdayOfMonth, weekday, week, month, time};
}

ZoneChangeDate DayOfYear(ZoneChangeDate::Kind kind, std::uint16_t day, std::int32_t time)
{
    return {kind, day, 0, 0, time};
}

ZoneDefinition Standard(std::int32_t bias)
{
    ZoneDefinition zone;
    zone.bias = bias;
    return zone;
}

// daylightBias is added to bias and is not a total of its own: one hour of summer time is -3600
// whatever the zone.
ZoneDefinition Daylight(std::int32_t bias, std::int32_t daylightBias, ZoneChangeDate start, ZoneChangeDate end)
{
    ZoneDefinition zone {bias, daylightBias, true, start, end};
    return zone;
}

TEST(ZoneDefinition, PosixRulesGiveTheZoneModel)
{
    struct Case {
        const char* rule;
        ZoneDefinition zone;
    };
    // Biases are positive west of Greenwich, as in POSIX, so EST5 gives 18000. A change without a
    // time happens at 02:00. In the LHST rule summer time is -11:00 against -10:30, which leaves a
    // daylight bias of -1800. Change times may fall outside their day: /-1 is 23:00 on the day
    // before, and /26 is 02:00 on the day after. J60/0:30:15 gives 30 * 60 + 15 = 1815 seconds.
    const Case cases[] = {
        {"GMT0BST,M3.5.0/1,M10.5.0",
            Daylight(0, -kHour, WeekdayOf(3, 5, 0, kHour), WeekdayOf(10, 5, 0, 2 * kHour))},
        {"UTC0", Standard(0)},
        {"EST5", Standard(5 * kHour)},
        {"<+0530>-5:30", Standard(-(5 * kHour + 30 * 60))},
        {"<-03>3", Standard(3 * kHour)},
        {"CET-1CEST,M3.5.0,M10.5.0/3",
            Daylight(-kHour, -kHour, WeekdayOf(3, 5, 0, 2 * kHour), WeekdayOf(10, 5, 0, 3 * kHour))},
        {"EST5EDT", Daylight(5 * kHour, -kHour, WeekdayOf(3, 2, 0, 2 * kHour), WeekdayOf(11, 1, 0, 2 * kHour))},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0",
            Daylight(-(10 * kHour + 1800), -1800, WeekdayOf(10, 1, 0, 2 * kHour), WeekdayOf(4, 1, 0, 2 * kHour))},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
            Daylight(2 * kHour, -kHour, WeekdayOf(3, 5, 0, -kHour), WeekdayOf(10, 5, 0, 0))},
        {"IST-2IDT,M3.4.4/26,M10.5.0",
            Daylight(-2 * kHour, -kHour, WeekdayOf(3, 4, 4, 26 * kHour), WeekdayOf(10, 5, 0, 2 * kHour))},
        {"XST3XDT,J60/0:30:15,300",
            Daylight(3 * kHour, -kHour, DayOfYear(ZoneChangeDate::JulianNoLeapDay, 60, 1815),
                DayOfYear(ZoneChangeDate::ZeroBasedDayOfYear, 300, 2 * kHour))},
    };
    for (const auto& c : cases) {
        const auto reading = ParsePosixZoneRule(c.rule);
        ASSERT_TRUE(reading.zone.has_value()) << c.rule << ": " << reading.problem;
        EXPECT_EQ(*reading.zone, c.zone) << c.rule;
    }
}

TEST(ZoneDefinition, MalformedRulesAreRefusedWithAReason)
{
    // Several entries sit just past a limit: offset hour 25, month 13, weeks 0 and 6, weekday 7,
    // J0 (J days start at 1), zero-based day 366, change hour 168 and minute 60. Others have a
    // name shorter than three letters, lack the second change date, carry trailing text, or hold a
    // number too long for an integer.
    const char* refused[] = {
        "", "GMT", "GM0", "GMT+", "GMT25", "GMT0BST,", "GMT0BST,M3.5.0", "GMT0BST,M13.5.0,M10.5.0",
        "GMT0BST,M3.6.0,M10.5.0", "GMT0BST,M3.0.0,M10.5.0", "GMT0BST,M3.5.7,M10.5.0", "GMT0BST,J0,J300",
        "GMT0BST,366,1", "GMT0BST,M3.5.0/168,M10.5.0", "GMT0BST,M3.5.0,M10.5.0x", "GMT0:60", "<AB>0",
        "GMT0BST,M3.5.0/1:99,M10.5.0", "GMT99999999999999999999",
    };
    for (const char* rule : refused) {
        const auto reading = ParsePosixZoneRule(rule);
        EXPECT_FALSE(reading.zone.has_value()) << rule;
        EXPECT_FALSE(reading.problem.empty()) << rule;
    }
}

// A minimal version 2 zone file: one type, no transitions, and the rule line.
std::string ZoneFileBytes(char version, const std::string& footer)
{
    // The header takes 44 bytes: the magic, the version, 15 reserved bytes and six big-endian
    // counts. Here the last three announce the given number of transition times, one type and four
    // name characters.
    auto header = [version](std::uint32_t timeCount) {
        std::string h = "TZif";
        h += version;
        h += std::string(15, '\0');
        const std::uint32_t counts[6] = {0, 0, 0, timeCount, 1, 4};
        for (std::uint32_t count : counts) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                h += static_cast<char>((count >> shift) & 0xFF);
            }
        }
        return h;
    };
    // The length is passed because construction from a plain C string would stop at the first zero
    // byte.
    const std::string type("\0\0\0\0\0\0", 6);
    const std::string names("GMT\0", 4);
    // A reader that looked for the first newline would take these bytes for the start of the rule
    // line. It has to work out the position from the counts instead.
    std::string bytes = header(1) + std::string(4, '\n') + '\0' + type + names;  // a transition time of newlines
    // From version 2 on, a second header and body follow, with transition times of 8 bytes instead
    // of 4, and then the rule line between two newlines.
    if (version >= '2') {
        bytes += header(1) + std::string(8, '\n') + '\0' + type + names + footer;
    }
    return bytes;
}

TEST(ZoneDefinition, ZoneFileGivesItsRuleLine)
{
    const auto reading = ReadZoneFile(ZoneFileBytes('2', "\nGMT0BST,M3.5.0/1,M10.5.0\n"));
    ASSERT_TRUE(reading.zone.has_value()) << reading.problem;
    EXPECT_EQ(reading.zone->bias, 0);
    EXPECT_TRUE(reading.zone->hasDaylightSaving);

    const std::string refused[] = {
        ZoneFileBytes('2', "\n\n"),                          // no rule for the present
        ZoneFileBytes('2', "\nGMT0BST,M3.5.0/1,M10.5.0"),    // line not ended
        ZoneFileBytes('2', ""),                              // no rule line
        ZoneFileBytes('\0', ""),                             // version 1
        ZoneFileBytes('3', "\nGMT0BST,M3.5.0/1,M10.5.0\n").substr(0, 60),  // cut short
        "TZif",
        "not a zone file at all, but long enough to hold a header.",
    };
    for (const auto& bytes : refused) {
        const auto refusal = ReadZoneFile(bytes);
        EXPECT_FALSE(refusal.zone.has_value()) << refusal.problem;
        EXPECT_FALSE(refusal.problem.empty());
    }
}

TEST(ZoneDefinition, RealZoneFilesGiveTheirRules)
{
    struct Case {
        const char* file;
        const char* rule;
    };
    const Case cases[] = {
        {"London.tzif", "GMT0BST,M3.5.0/1,M10.5.0"},
        {"Nuuk.tzif", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::string(KOVRA_TEST_DATA) + "/time/" + c.file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << c.file;
        const auto reading = ReadZoneFile(bytes);
        ASSERT_TRUE(reading.zone.has_value()) << c.file << ": " << reading.problem;
        // Both sides are optionals, and two empty ones would compare equal. The assertion above
        // makes sure that a zone was really read.
        EXPECT_EQ(reading.zone, ParsePosixZoneRule(c.rule).zone) << c.file;
    }
}

TEST(ZoneDefinition, MachineZoneComesFromTheZoneFileTzNames)
{
    // Declared before the zones below, so the folder holding the zone file is removed after they
    // are gone.
    kovra_test::ScopedLog log("zonefile");
    const auto path = log.Dir() / "London";
    {
        std::ofstream out(path, std::ios::binary);
        out << ZoneFileBytes('2', "\nGMT0BST,M3.5.0/1,M10.5.0\n");
    }
    // TZ may name a file with or without a leading colon, and both forms must lead to the same
    // file.
    for (const std::string& tz : {path.string(), ":" + path.string()}) {
        kovra_test::ScopedZone zone(tz);
        EXPECT_EQ(zone.Result(), 1) << tz;
        TIMESTAMP summer;
        summer.year = 2006;
        summer.month = 7;
        summer.day = 1;
        summer.hour = 12;
        TIMESTAMP local;
        // Noon is read as UTC and written as local time. 1 July lies between the two changes, so
        // the bias is 0 - 3600 and the clock shows 13.
        ASSERT_NE(ConvertToBrokenDownTime(&local, ConvertFromBrokenDownTime(&summer, 0), 1), nullptr);
        EXPECT_EQ(local.hour, 13) << tz;
    }
    kovra_test::ScopedZone utc("");
    EXPECT_EQ(ReadMachineZone().zone, Standard(0));  // an empty TZ is UTC
}

}  // namespace

}  // namespace zone_definition_cases
}  // namespace
