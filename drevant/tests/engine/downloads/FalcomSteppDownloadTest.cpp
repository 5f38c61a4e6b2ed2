// The STEPP download: the sentences it writes, the ignition filter, and
// whole downloads against the simulated logger over a pseudo-terminal.
#include "drevant/engine/downloads/FalcomSteppDownload.h"
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/sms/GeofenceUpload.h"
#include "shared/nmea/NmeaSentence.h"
#include "shared/places/UserPlace.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/SteppLogger.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace drevant_test {
namespace {

using drevant::CFalcomSteppIgnitionFilter;
using namespace std::chrono_literals;

constexpr std::uint16_t kFix = 1300, kPins = 1301, kIgnition = 1302, kNoFix = 412;

std::unique_ptr<CCallRequest> SteppRequest(CVehicle::E_MultipleBasestationMode mode = CVehicle::ePrimary)
{
    return std::make_unique<CCallRequest>(DownloadTest::kUnit, "0123", CVehicle::eFalcomStepp, 1, "", mode, false,
                                          false, false, 250, nullptr, 30);
}

TEST(SteppSentences, ConfigurationDependsOnTheStationMode)
{
    const auto primary = drevant::SteppConfigurationSentences(*SteppRequest(), "VAN 7");
    ASSERT_EQ(primary.size(), 9u);
    EXPECT_EQ(primary.front(), "$PSRF108,GSMCALL=1:GSMRESET:GPSRESET");
    EXPECT_EQ(primary[5], "$PSRF103,04,00,01,01");
    EXPECT_EQ(primary.back(), "$PSRF108,COORD=NMEA:LOG=4,30,0,30,0,0,0:NAME=\"VAN 7\"");
    // A secondary station only gets the sentence output.
    EXPECT_EQ(drevant::SteppConfigurationSentences(*SteppRequest(CVehicle::eSecondary), "VAN 7").size(), 8u);
    EXPECT_EQ(CNmeaSentence::SetCheckSum("$PSRF103,00,00,00,01"), "$PSRF103,00,00,00,01*24");
}

TEST(SteppSentences, UnusedGeofenceSlotsAreClearedSixteenToASentence)
{
    const auto sentences = drevant::SteppGeofenceSentences(nullptr, "0123 456", false, 250);
    ASSERT_EQ(sentences.size(), 8u);  // 6 x 16 + 4 slots, then the ignition alarm
    EXPECT_EQ(sentences[0].rfind("$PSRF108,GEO00:GEO01:GEO02:", 0), 0u) << sentences[0];
    EXPECT_EQ(sentences[6], "$PSRF108,GEO96:GEO97:GEO98:GEO99");
    EXPECT_EQ(sentences[7], "$PSRF108,IGN");
    EXPECT_EQ(drevant::SteppGeofenceSentences(nullptr, "", true, 300).back(), "$PSRF108,IGN=0,300,AUTO-GEO-ALARM");
    EXPECT_EQ(drevant::SteppLogRequestSentence(COleDateTime(2024, 3, 5, 7, 8, 9), COleDateTime(2025, 12, 31, 23, 59, 58)),
              "$PSRF109,0,050324,070809,311225,235958");
}

TEST(SteppSentences, GeofencesAreSentByModeAndTheOtherSlotsCleared)
{
    CUserPlace place;
    place.SetItemId(Cint64(0, 0xABC));
    place.SetLatitude(51.5);
    place.SetLongitude(-0.25);
    CGeofenceUpload upload;
    upload.CreateGeofenceMessagesCollection();
    // Slot 3: SMS on entering only; slot 7: entering and leaving; slot 9
    // only logs, so it raises no SMS and is cleared with the unused ones.
    upload.AddGeofenceEntry(new CGsmUploadGeofenceHeader(place, 3, CGsmUploadGeofenceHeader::eSMSEnter, 0, 0, 0, 0x7F));
    upload.AddGeofenceEntry(new CGsmUploadGeofenceHeader(
        place, 7, CGsmUploadGeofenceHeader::eSMSEnter | CGsmUploadGeofenceHeader::eSMSLeave, 0, 0, 0, 0x7F));
    upload.AddGeofenceEntry(new CGsmUploadGeofenceHeader(place, 9, CGsmUploadGeofenceHeader::eLogEnter, 0, 0, 0, 0x7F));
    const auto sentences = drevant::SteppGeofenceSentences(&upload, "01234 567 89", false, 250);
    ASSERT_EQ(sentences.size(), 11u);  // number, 2 geofences, 7 clearing sentences, ignition
    EXPECT_EQ(sentences[0], "$PSRF108,GEOMSG=S0123456789,3,0,0,0,0,0,0,RMC+IOP");
    EXPECT_EQ(sentences[1].rfind("$PSRF108,GEO03=<0000000000000ABC>,3,51", 0), 0u) << sentences[1];
    EXPECT_EQ(sentences[1].back(), '1');
    EXPECT_EQ(sentences[2].rfind("$PSRF108,GEO07=<0000000000000ABC>,7,", 0), 0u) << sentences[2];
    EXPECT_EQ(sentences[2].back(), '2');
    EXPECT_EQ(sentences[3].find("GEO03"), std::string::npos);
    EXPECT_NE(sentences[3].find(":GEO09"), std::string::npos);
    EXPECT_EQ(sentences[9], "$PSRF108,GEO98:GEO99");  // 98 slots: six sentences of 16, one of 2
    upload.DeleteGeofenceMessages();
}

// What the filter reports, as class id and "on"/"off" with the time.
struct IgnitionStep {
    int second;
    CFalcomSteppIgnitionFilter::EIgnition ignition;
};

TEST(SteppIgnitionFilter, OffIsReportedOnlyAfterTenSeconds)
{
    struct Case {
        const char* name;
        std::vector<IgnitionStep> steps;
        bool flush;
        std::vector<std::string> expected;  // "on@s", "fix", "off@s"
    };
    using I = CFalcomSteppIgnitionFilter;
    const Case cases[] = {
        {"off for 8 s then on again", {{0, I::eOn}, {10, I::eOff}, {18, I::eOn}, {40, I::eOn}}, true,
         {"on@0", "nofix", }},
        {"off for 10 s", {{0, I::eOn}, {10, I::eOff}, {15, I::eOff}, {20, I::eOff}}, false,
         {"on@0", "nofix", "off@10"}},
        {"off pending at the end", {{0, I::eOn}, {10, I::eOff}, {12, I::eNoInformation}}, true,
         {"on@0", "nofix", "off@10"}},
        {"no information never reports", {{0, I::eNoInformation}, {50, I::eNoInformation}}, true, {}},
    };
    const COleDateTime base(2024, 3, 5, 10, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> reports;
        CFalcomSteppIgnitionFilter filter([&](MessagePtr record) {
            const auto* ignition = dynamic_cast<const CDeviceIgnition*>(record.get());
            if (ignition == nullptr) {
                reports.push_back(record->GetThisMessageType() == kNoFix ? "nofix" : "fix");
                return;
            }
            const int second = static_cast<int>((record->GetTimeStamp() - base).GetTotalSeconds() + 0.5);
            reports.push_back((ignition->IsIgnitionOn() ? "on@" : "off@") + std::to_string(second));
        });
        for (const IgnitionStep& step : c.steps)
            filter.Filter(base + COleDateTimeSpan(0, 0, 0, step.second), nullptr, step.ignition);
        if (c.flush) filter.Flush();
        EXPECT_EQ(reports, c.expected);
    }
}

// ---- whole downloads ----

std::string NmeaDate(const COleDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d,", t.GetHour(), t.GetMinute(), t.GetSecond());
    std::string time = text;
    std::snprintf(text, sizeof text, "%02d%02d%02d", t.GetDay(), t.GetMonth(), t.GetYear() % 100);
    return time + "%" + text;  // % stands for the fields between time and date
}

unitsim::SteppLine Rmc(const COleDateTime& t, char status = 'A', std::chrono::milliseconds delay = 0ms)
{
    std::string fields = NmeaDate(t);
    const std::size_t mark = fields.find('%');
    const std::string middle = std::string(1, status) + ",5130.000,N,00015.000,W,10.0,90.0,";
    return {"$GPRMC," + fields.substr(0, mark) + middle + fields.substr(mark + 1) + ",,", delay};
}

unitsim::SteppLine Iop(bool ignition)
{
    return {std::string("$GPIOP,") + (ignition ? "10000000" : "00000000") + ",00000000,1.5,2.5,12.6"};
}

class SteppDownloadTest : public DownloadTest {
protected:
    // How long the logger may take to play the rest of its log once the
    // download has returned (only the reset is still on its way then).
    static constexpr std::chrono::milliseconds kDrainLimit = 10s;

    // Runs a download against a logger playing `log`; answers the completion.
    // Only the test of silence shortens the silence limit: elsewhere a logger
    // slowed by a busy machine must not be taken for a silent one.
    std::uint8_t Run(unitsim::SteppLog log, std::unique_ptr<CCallRequest> request = SteppRequest(),
                     std::chrono::milliseconds silenceLimit = drevant::SteppTimings {}.silenceLimit)
    {
        unitsim::SteppLogger logger(std::move(log));
        std::atomic<bool> done {false};
        std::thread peer([&] {
            // The download writes the reset last and returns at once; the
            // pseudo-terminal may hand it over later, so the logger reads on
            // until it has arrived (or the limit has passed).
            auto drainUntil = std::chrono::steady_clock::time_point::max();
            while (!(done && EndsWithReset(logger)) && std::chrono::steady_clock::now() < drainUntil) {
                if (done && drainUntil == std::chrono::steady_clock::time_point::max())
                    drainUntil = std::chrono::steady_clock::now() + kDrainLimit;
                for (const unitsim::SteppLine& line : logger.Feed(m_pty->ReadQuiet(30))) {
                    std::this_thread::sleep_for(line.delay);
                    m_pty->Send(line.raw ? line.text + "\r\n" : unitsim::SteppLogger::Complete(line.text));
                }
            }
        });
        drevant::UnitLogDownloadContext context = Context(std::move(request));
        context.nextLogEntryTime = m_windowStart;
        drevant::SteppTimings timings;
        timings.beforeStart = 0ms;
        timings.beforeSentence = 0ms;
        timings.silenceLimit = silenceLimit;
        timings.lineWaitMs = 100;
        timings.configurationDelayMs = 0;
        drevant::CFalcomSteppDownload download(context, timings);
        const std::uint8_t completion = download.Download();
        done = true;
        peer.join();
        m_sentences = logger.Sentences();
        EXPECT_EQ(logger.BadChecksums(), 0);
        return completion;
    }

    static bool EndsWithReset(const unitsim::SteppLogger& logger)
    {
        const std::vector<std::string>& sentences = logger.Sentences();
        return !sentences.empty() && sentences.back().rfind(drevant::kSteppResetSentence, 0) == 0;
    }

    const COleDateTime m_now = CClock::GetUTCCurrentDateTime();
    COleDateTime m_windowStart = m_now - COleDateTimeSpan(0, 1, 0, 0);
    std::vector<std::string> m_sentences;
};

COleDateTime Minus(const COleDateTime& t, int minutes) { return t - COleDateTimeSpan(0, 0, minutes, 0); }

TEST_F(SteppDownloadTest, LogWindowIsDownloadedAndTheNextStartsAfterIt)
{
    unitsim::SteppLog log;
    log.live = {Rmc(Minus(m_now, 0))};                          // shown, not logged
    log.logged = {Rmc(Minus(m_now, 120)),                        // before the window: dropped
                  Rmc(Minus(m_now, 50)), Iop(true), Rmc(Minus(m_now, 40), 'V'),
                  {"$GPXYZ,1,2"},                                // unknown kind: shown only
                  Rmc(Minus(m_now, 30)), Iop(false)};
    EXPECT_EQ(Run(log), NPhoneGlobals::eCallOk);

    // Configuration, geofence clearing, the request and the reset, in order.
    ASSERT_GE(m_sentences.size(), 19u);
    EXPECT_EQ(m_sentences[0].rfind("$PSRF108,GSMCALL=1", 0), 0u);
    EXPECT_EQ(m_sentences[m_sentences.size() - 2].rfind("$PSRF109,0,", 0), 0u);
    EXPECT_EQ(m_sentences.back(), "$PSRF108,GSMRESET=1:GPSRESET=10,C*" + m_sentences.back().substr(34));

    // fix, pins (+ ignition on and its position), no fix, fix, pins; the
    // pending off is flushed at the end.
    std::vector<std::uint16_t> expected {kFix, kPins, kIgnition, kFix, kNoFix, kFix, kPins, kIgnition};
    std::vector<std::uint16_t> logged = WeeklyClasses(kUnit);
    std::sort(expected.begin(), expected.end());
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(m_notification->GetReceivedGoodMsgCount(), 8);
    EXPECT_EQ(m_notification->GetCompletionState(), NPhoneGlobals::eCallOk);
    EXPECT_LT(std::abs((m_notification->GetNextLogEntryTime() - Minus(m_now, 30)).GetTotalSeconds()), 1.5);
    // The live fix, the first record and the newest fix at the end; none of
    // them went to the log a second time.
    EXPECT_EQ(TakeRealTime().size(), 3u);
}

// The window starts at the newest fix the call before logged; the logger
// plays its log from that fix on, and it is not logged a second time.
TEST_F(SteppDownloadTest, TheFixAtTheWindowStartIsNotLoggedAgain)
{
    const COleDateTime earlier = Minus(m_now, 10);
    m_windowStart = COleDateTime(earlier.GetYear(), earlier.GetMonth(), earlier.GetDay(), earlier.GetHour(),
                                 earlier.GetMinute(), earlier.GetSecond());
    unitsim::SteppLog log;
    log.logged = {Rmc(m_windowStart), Rmc(m_windowStart + COleDateTimeSpan(0, 0, 0, 1))};
    EXPECT_EQ(Run(log), NPhoneGlobals::eCallOk);
    EXPECT_EQ(WeeklyClasses(kUnit), std::vector<std::uint16_t> {kFix});
}

TEST_F(SteppDownloadTest, SilenceAndEndingsGiveTheirCompletions)
{
    struct Case {
        const char* name;
        unitsim::SteppLog log;
        std::uint8_t completion;
        std::size_t logged;
    };
    const COleDateTime future = m_now + COleDateTimeSpan(0, 0, 10, 0);
    unitsim::SteppLog neverStarts;
    neverStarts.startMark = false;
    neverStarts.endMark = false;
    neverStarts.live = {Rmc(Minus(m_now, 0), 'A', 300ms), Rmc(Minus(m_now, 0), 'A', 300ms),
                        Rmc(Minus(m_now, 0), 'A', 300ms), Rmc(Minus(m_now, 0), 'A', 300ms),
                        Rmc(Minus(m_now, 0), 'A', 300ms), Rmc(Minus(m_now, 0), 'A', 300ms)};
    unitsim::SteppLog fallsSilent;
    fallsSilent.endMark = false;
    fallsSilent.logged = {Rmc(Minus(m_now, 20)), Rmc(Minus(m_now, 10))};
    unitsim::SteppLog pastTheWindow;
    pastTheWindow.endMark = false;
    pastTheWindow.logged = {Rmc(Minus(m_now, 20)), Rmc(future), Rmc(Minus(m_now, 5))};
    unitsim::SteppLog broken;
    broken.logged = {Rmc(Minus(m_now, 20)), {"$GPRMC,garbage*00", 0ms, true}, Rmc(Minus(m_now, 10))};
    const Case cases[] = {
        {"no start mark: header not received", neverStarts, 5, 0},
        {"started then silent: end not received", fallsSilent, 8, 2},
        {"a fix after the window ends the call", pastTheWindow, 13, 1},
        {"a malformed line inside the log", broken, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.log, SteppRequest(), 1500ms), c.completion);
        EXPECT_EQ(m_notification->GetReceivedGoodMsgCount(), static_cast<std::int32_t>(c.logged));
    }
}

TEST_F(SteppDownloadTest, SecondaryStationGetsNoLoggingNameOrGeofences)
{
    unitsim::SteppLog log;
    EXPECT_EQ(Run(log, SteppRequest(CVehicle::eSecondary)), NPhoneGlobals::eCallOk);
    ASSERT_EQ(m_sentences.size(), 10u);  // 8 output sentences, the request, the reset
    EXPECT_EQ(m_sentences[8].rfind("$PSRF109,", 0), 0u);
}

}  // namespace
}  // namespace drevant_test
