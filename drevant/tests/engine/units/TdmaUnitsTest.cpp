// TDMA base units: the position report sentence, the report's date, the
// naming of senders and the SOS events, and the thread reading a port.
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/units/PositionReport.h"
#include "drevant/engine/units/TdmaUnits.h"
#include "drevant/tests/engine/units/EventRecorder.h"
#include "drevant/tests/engine/units/PtySupport.h"
#include "drevant/tests/engine/units/TdmaLines.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "shared/log/ScratchLog.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

namespace drevant_test {
namespace {

using drevant::CReadNMEAOrbelPort;

// Each case goes out through the line maker and back through the parser, so the expected numbers
// are the sent values converted: 51.508333 is 51 degrees 30.5 minutes, 0.208333 is 12.5 minutes
// with west negative, and 5.14444 m/s is 10 knots times 0.514444.
TEST(PositionReportTest, ReportFields)
{
    struct Case {
        const char* name;
        TdmaReport report;
        int source;
        double latitude;
        double longitude;
        double speed;
        bool emergency;
    };
    TdmaReport south;
    south.northSouth = 'S';
    south.eastWest = 'E';
    TdmaReport emergency;
    emergency.type = 'e';
    emergency.source = "999";
    // "x12" does not start with a digit, so it reads as 0 and not as 12, while the position and
    // time on the same line must still come through.
    TdmaReport notNumbers;
    notNumbers.source = "x12";
    notNumbers.speedKnots = "fast";
    const Case cases[] = {
        {"north, west", TdmaReport{}, 12, 51.508333, -0.208333, 5.14444, false},
        {"south, east", south, 12, -51.508333, 0.208333, 5.14444, false},
        {"emergency", emergency, 999, 51.508333, -0.208333, 5.14444, true},
        {"not numbers read as 0", notNumbers, 0, 51.508333, -0.208333, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = TdmaLine(c.report);
        // The case stops here if a replaced field changed the line's length, because MakeReport
        // takes 96 bytes and no other length.
        ASSERT_EQ(line.size(), 96u);
        const CNMEAPositionReportOutput parsed(line);
        EXPECT_TRUE(parsed.IsOkChecksum());
        EXPECT_TRUE(CNMEAPositionReportOutput::IsValid(line));
        EXPECT_EQ(parsed.GetSourceID(), c.source);
        EXPECT_NEAR(parsed.GetLocation().GetLat(), c.latitude, 1e-6);
        EXPECT_NEAR(parsed.GetLocation().GetLong(), c.longitude, 1e-6);
        EXPECT_NEAR(parsed.GetVelocityInMetersPerSeconds(), c.speed, 1e-9);
        EXPECT_DOUBLE_EQ(parsed.GetHeadingDegrees(), 90.0);
        EXPECT_EQ(parsed.IsTriggeredEmergency(), c.emergency);
        EXPECT_TRUE(parsed.IsDifferential());
        EXPECT_EQ(parsed.GetTimeOfReport().Format("%H:%M:%S"), "12:34:56");
    }
}

TEST(PositionReportTest, ChecksumAndLineBounds)
{
    const std::string good = TdmaLine(TdmaReport{});
    std::string wrongSum = good;
    // Picks a digit that differs from the one in place, so the line surely changes while the
    // checksum it carries stays the same.
    wrongSum[20] = wrongSum[20] == '1' ? '2' : '1';
    std::string notHex = good;
    notHex[good.size() - 3] = 'Z';
    std::string noSum = good;
    // In an NMEA sentence the star and two hexadecimal digits stand before the closing CR and LF,
    // so this overwrites bytes 91 to 93 and keeps the length at 96. A line that carries no
    // checksum is accepted.
    noSum.replace(good.size() - 5, 3, "000");
    struct Case {
        const char* name;
        std::string line;
        bool checksumOk;
    };
    const Case cases[] = {
        {"right", good, true},
        {"wrong", wrongSum, false},
        {"not hexadecimal", notHex, false},
        {"none carried", noSum, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNMEAPositionReportOutput::CheckChecksum(c.line), c.checksumOk);
        // A failed checksum makes MakeReport return an empty pointer, so both calls must give the
        // same answer in each case.
        EXPECT_EQ(static_cast<bool>(CReadNMEAOrbelPort::MakeReport(c.line, CClock::GetUTCCurrentDateTime())),
                  c.checksumOk);
    }
    // A line cut short leaves the later fields at their defaults.
    const CNMEAPositionReportOutput cut(good.substr(0, 20));
    // The source lies within the first 20 bytes and is still read; the type and the speed lie
    // beyond the cut and read as 0.
    EXPECT_EQ(cut.GetSourceID(), 12);
    EXPECT_EQ(cut.GetMessageTypeCharacter(), 0);
    EXPECT_EQ(cut.GetVelocityInMetersPerSeconds(), 0.0);
    // Only 96-byte lines make reports.
    EXPECT_FALSE(CReadNMEAOrbelPort::MakeReport(TdmaLine(TdmaReport{}, 95), CClock::GetUTCCurrentDateTime()));
    EXPECT_FALSE(CReadNMEAOrbelPort::MakeReport(TdmaLine(TdmaReport{}, 97), CClock::GetUTCCurrentDateTime()));
}

// A report carries only a time of day, so its date comes from the clock and moves by a day when
// the result would lie more than twelve hours away. At 00:00:05 on the 18th, 23:59:58 would be
// almost a day ahead, so it belongs to the 17th. A gap of exactly twelve hours moves nothing.
TEST(PositionReportTest, ReportDateComesFromTheUtcDateWithinTwelveHours)
{
    struct Case {
        const char* name;
        COleDateTime now;
        COleDateTime timeOfDay;
        COleDateTime expected;
    };
    auto at = [](int y, int mo, int d, int h, int mi, int s) { return COleDateTime(y, mo, d, h, mi, s); };
    auto time = [](int h, int mi, int s) {
        COleDateTime t;
        // SetTime alone leaves the date at 30 December 1899, day zero of the OLE date, so the
        // expected date can come only from the clock value.
        t.SetTime(h, mi, s);
        return t;
    };
    const Case cases[] = {
        {"same day", at(2026, 12, 17, 12, 0, 0), time(11, 0, 0), at(2026, 12, 17, 11, 0, 0)},
        {"just before midnight, heard after", at(2026, 12, 18, 0, 0, 5), time(23, 59, 58), at(2026, 12, 17, 23, 59, 58)},
        {"just after midnight, clock behind", at(2026, 12, 31, 23, 59, 50), time(0, 0, 3), at(2027, 1, 1, 0, 0, 3)},
        {"twelve hours either side stays", at(2026, 12, 17, 12, 0, 0), time(0, 0, 0), at(2026, 12, 17, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as text to the second, so that rounding in the day fractions of the two values
        // cannot fail the case.
        EXPECT_EQ(CReadNMEAOrbelPort::ReportDateTime(c.timeOfDay, c.now).Format("%Y-%m-%d %H:%M:%S"),
                  c.expected.Format("%Y-%m-%d %H:%M:%S"));
    }
}

// Goes through MakeReport as a received line would, so the result is empty if an odd source such
// as "99999" upset the length or the checksum; the caller tests it before use.
MessagePtr Report(const std::string& source, char type)
{
    TdmaReport r;
    r.source = source;
    r.type = type;
    return CReadNMEAOrbelPort::MakeReport(TdmaLine(r), CClock::GetUTCCurrentDateTime());
}

TEST(TdmaThreadTest, SendersAreNamedAndEachEmergencyRaisesOneSos)
{
    SendLogToScratch();
    drevant::CArbitratorQueue queue(0, 100);
    CEventRecorder events;
    drevant::COrbelNMEAThread thread("COM9", "BASE", queue, &events);
    // The index is the sender's number, so 1000 entries cover 0 to 999. Number 13 has a blank
    // entry and 1000, -5 and 99999 lie outside; all of these must be named "Unknown Vehicle", and
    // 000 takes the base's own name.
    std::vector<std::string> remotes(1000);
    remotes[12] = "VAN12";
    remotes[999] = "VAN999";
    thread.RefreshRemoteUnits(remotes);

    struct Step {
        std::string source;
        char type;
        const char* name;
    };
    // An SOS is raised when a sender turns to emergency, not for each emergency report. For 012
    // the types run E, e, N, E: the second repeats the first, the N ends the emergency, and the
    // last E raises another. With 1000's E that makes three events.
    const Step steps[] = {
        {"000", 'N', "BASE"},          {"012", 'E', "VAN12"},          {"012", 'e', "VAN12"},
        {"999", 'N', "VAN999"},        {"012", 'N', "VAN12"},          {"012", 'E', "VAN12"},
        {"013", 'N', "Unknown Vehicle"}, {"1000", 'E', "Unknown Vehicle"}, {"-5", 'N', "Unknown Vehicle"},
        {"99999", 'N', "Unknown Vehicle"},
    };
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        MessagePtr report = Report(step.source, step.type);
        ASSERT_TRUE(report);
        // HandleReport is called directly and the thread is never started, so the steps run in
        // order and need no port.
        thread.HandleReport(dynamic_cast<const CTDMAPositionReportOutputNMsg&>(*report));
        expected.push_back(step.name);
    }
    EXPECT_EQ(Originators(queue), expected);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"sos VAN12", "sos VAN12", "sos Unknown Vehicle"}));
}

class TdmaPortTest : public PortBoxesTest {};

TEST_F(TdmaPortTest, APortThatCannotOpenEndsTheThreadNamingTheProgram)
{
    drevant::EngineServices services;
    services.applicationName = "KOVRA";
    // Installed before the thread starts, because the text of its closing box takes the program's
    // name from these services.
    const drevant::ScopedEngineServices installed(services);
    drevant::CArbitratorQueue queue(0, 10);
    CEventRecorder events;
    drevant::COrbelNMEAThread thread("COM77", "BASE", queue, &events);  // no such device
    thread.ResumeThread();
    // Join can return without a stop request because the thread ends itself once its port fails to
    // open.
    thread.Join();
    // The port's own box says why it did not open; the thread's comes last.
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "COM77  not available. NMEA Thread Terminating.\n"
                            "Close KOVRA, close down any other application using the serial port and "
                            "restart KOVRA");
}

TEST_F(TdmaPortTest, ThreadReadsOnlyWholeReportLinesFromItsPort)
{
    CPtyDevice base("COM9");
    ASSERT_TRUE(base.Ok());
    drevant::CArbitratorQueue queue(3000, 100);
    CEventRecorder events;
    auto thread = std::make_unique<drevant::COrbelNMEAThread>("COM9", "BASE", queue, &events);
    std::vector<std::string> remotes(1000);
    remotes[12] = "VAN12";
    // The names are set before the thread starts, so the first line it reads already finds VAN12.
    thread->RefreshRemoteUnits(remotes);
    thread->ResumeThread();
    thread->AllowToRun();
    // Sent at once: the lines wait in the terminal until the thread opens
    // its port (opening flushes nothing).
    TdmaReport emergency;
    emergency.type = 'E';
    std::string badSum = TdmaLine(TdmaReport{});
    badSum[30] = badSum[30] == '1' ? '2' : '1';
    // The three lines to be dropped go first: by the time both good ones have been taken from the
    // queue, the bad ones have been read as well. The second emergency repeats the first, so two
    // messages come with a single SOS.
    base.Send(TdmaLine(TdmaReport{}, 95) + TdmaLine(TdmaReport{}, 97) + badSum + TdmaLine(emergency) +
              TdmaLine(emergency));
    auto first = queue.DeQueue();
    auto second = queue.DeQueue();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetOriginator(), "VAN12");
    // Nothing further may arrive; a third message would mean that a short, long or damaged line
    // had been taken as a report.
    EXPECT_FALSE(queue.DeQueue());
    EXPECT_EQ(events.Take(), std::vector<std::string>{"sos VAN12"});
    thread.reset();
}

}  // namespace
}  // namespace drevant_test
