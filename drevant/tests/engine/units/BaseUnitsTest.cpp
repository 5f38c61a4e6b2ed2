// Radio base units: senders named by their radio unit number, the echo of
// remotes while the base's fix is fresh, and the threads on their ports
// (host initialisation written, frames read and logged, a second base on a
// busy port refused).
#include "comms/messages/RadioCommands.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/units/BaseUnits.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "drevant/tests/engine/units/EventRecorder.h"
#include "drevant/tests/engine/units/PtySupport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/ScratchLog.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

namespace drevant_test {
namespace {

using drevant::COrbelBaseEchoNMEAThread;
using drevant::COrbelBaseUnitThread;

template <class Record>
Record Radio(int unit, const COleDateTime& time)
{
    Record record;
    record.SetUnitId(static_cast<std::uint16_t>(unit));
    record.SetTimeStamp(time);
    record.UpdateCheckSum();
    return record;
}

std::string RecordBytes(const CMessage& record)
{
    return std::string(reinterpret_cast<const char*>(record.GetMessagePointer()), record.GetSize());
}

std::vector<std::string> Remotes()
{
    std::vector<std::string> remotes(100);
    remotes[1] = "VAN1";
    remotes[99] = "VAN99";
    return remotes;
}

TEST(BaseUnitsTest, SendersAreNamedByTheirRadioUnitNumber)
{
    SendLogToScratch();
    drevant::CArbitratorQueue queue(0, 100);
    COrbelBaseUnitThread thread("COM9", "BASE", queue, "");
    thread.RefreshRemoteUnits(Remotes());  // the thread never started: only the names change
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    struct Case {
        int unit;
        const char* name;
    };
    const Case cases[] = {{0, "BASE"}, {1, "VAN1"}, {99, "VAN99"}, {50, "Unknown Vehicle"},
                          {100, "Unknown Vehicle"}, {65535, "Unknown Vehicle"}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        thread.HandleRecord(Radio<CRadioRemoteFix>(c.unit, now));
        expected.push_back(c.name);
    }
    // A record that is not a radio record has no sender and is not logged.
    thread.HandleRecord(CRadioHostInit());
    EXPECT_EQ(Originators(queue), expected);
}

TEST(BaseUnitsTest, RemotesAreEchoedWhileTheBaseFixIsFresh)
{
    const COleDateTime fixTime(2026, 12, 17, 10, 0, 0);
    COleDateTime now = fixTime;
    COrbelBaseEchoNMEAThread echo("COM8", [&now] { return now; });
    const auto remote = Radio<CRadioRemoteFix>(3, fixTime);
    const auto lost = Radio<CRadioRemoteNoFix>(4, fixTime);

    EXPECT_EQ(echo.Echo(remote), "");  // no base fix yet
    EXPECT_EQ(echo.Echo(Radio<CRadioBaseFix>(0, fixTime)), "");
    struct Case {
        int ageSeconds;
        bool echoed;
    };
    for (const Case c : {Case{0, true}, Case{11, true}, Case{12, false}, Case{60, false}}) {
        SCOPED_TRACE(c.ageSeconds);
        now = fixTime + COleDateTimeSpan(0, 0, 0, c.ageSeconds);
        const std::string sentence = echo.Echo(remote);
        EXPECT_EQ(!sentence.empty(), c.echoed);
        if (c.echoed) {
            EXPECT_EQ(sentence.rfind("$", 0), 0u);
            EXPECT_NE(sentence.find("TTM"), std::string::npos);
        }
        EXPECT_EQ(!echo.Echo(lost).empty(), c.echoed);
    }
    now = fixTime;
    EXPECT_EQ(echo.Echo(Radio<CRadioBaseNoFix>(0, fixTime)), "");
    EXPECT_EQ(echo.Echo(remote), "");  // the base lost its fix
}

class BaseUnitPortTest : public PortBoxesTest {};

TEST_F(BaseUnitPortTest, BaseThreadLogsItsUnitsAndEchoesRemotes)
{
    CPtyDevice base("COM9");
    CPtyDevice echoPort("COM8");
    ASSERT_TRUE(base.Ok() && echoPort.Ok());
    drevant::CArbitratorQueue queue(3000, 100);
    auto thread = std::make_unique<COrbelBaseUnitThread>("COM9", "BASE", queue, "COM8");
    thread->ResumeThread();
    ASSERT_TRUE(thread->WaitForStart());
    EXPECT_EQ(thread->GetEchoPortName(), "COM8");
    thread->RefreshRemoteUnits(Remotes());
    thread->AllowToRun();

    // The host initialisation goes out with every remote enabled.
    CRadioHostInit init;
    init.UpdateCheckSum();
    EXPECT_EQ(base.ReadQuiet(), RecordBytes(init));

    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    base.Send("\x01\x02" + RecordBytes(Radio<CRadioBaseFix>(0, now)) + RecordBytes(Radio<CRadioRemoteFix>(1, now)) +
              RecordBytes(Radio<CRadioRemoteNoFix>(99, now)));
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        auto item = queue.DeQueue();
        ASSERT_TRUE(item);
        names.push_back(item->GetOriginator());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BASE", "VAN1", "VAN99"}));
    const std::string echoed = echoPort.ReadQuiet(500);
    EXPECT_EQ(std::count(echoed.begin(), echoed.end(), '$'), 2) << echoed;

    // A second base on the same port cannot open it, and says so naming
    // the program as the back end knows it.
    drevant::EngineServices services;
    services.applicationName = "KOVRA";
    const drevant::ScopedEngineServices installed(services);
    drevant::CArbitratorQueue otherQueue(0, 10);
    COrbelBaseUnitThread second("COM9", "BASE2", otherQueue, "");
    second.ResumeThread();
    EXPECT_FALSE(second.WaitForStart(std::chrono::milliseconds(1000)));
    second.Join();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Serial Port Error, COM9  not available. Base Unit Thread Terminating.\n"
                                        "Close KOVRA, close down any other application using the serial port and "
                                        "restart");

    // Moving the echo port restarts only the echo thread.
    CPtyDevice newEcho("COM10");
    thread->ChangeEchoPort("COM10");
    EXPECT_EQ(thread->GetEchoPortName(), "COM10");
    base.Send(RecordBytes(Radio<CRadioRemoteFix>(1, CClock::GetUTCCurrentDateTime())));
    ASSERT_TRUE(queue.DeQueue());
    thread.reset();
}

}  // namespace
}  // namespace drevant_test
