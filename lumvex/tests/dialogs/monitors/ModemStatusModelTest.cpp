// The modem status rules over a table of ports of the test's own: rows and
// ticks, state texts, taking a modem off (question, wait window, events,
// re-entry while the take-off waits), ports in use, the collection's
// requests and the port properties loop.
#include "lumvex/dialogs/monitors/modems/ModemStatusModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using monitors::CModemStatusModel;
using monitors::ModemStateContext;
using platform::MessageAnswer;
using platform::RecordingUserServices;
using Strings = std::vector<std::string>;

// Ports 1, 2 and 3; a modem per row with its roles.
class FakeTable : public monitors::IModemTable {
public:
    std::vector<unsigned> ports {1, 2, 3};
    std::map<int, drevant::CBaseModemInfo> running;  // by row
    std::set<int> awaiting;                          // rows whose port awaits its device
    std::vector<std::string> calls;
    bool stuck = false;                 // a deactivation that does not end in time
    std::function<void()> duringWait;   // messages pumped while a modem ends
    mutable int goodAfterRefusals = 0;  // CheckForGoodProperties refuses this often

    void Run(int row, bool outgoing, bool lowPriority = false, bool emergency = false)
    {
        running[row] = drevant::CBaseModemInfo("id" + std::to_string(row), "", static_cast<int>(ports[row]), row,
                                               outgoing, lowPriority, emergency);
    }

    std::vector<unsigned> Ports() const override { return ports; }
    bool HasModem(int row) const override { return running.count(row) != 0; }
    bool AwaitsDevice(int row) const override { return awaiting.count(row) != 0; }
    std::map<int, std::uint64_t> threadNumbers;  // by row; none: 0
    std::uint64_t ThreadNumberOf(int row) const override
    {
        const auto found = threadNumbers.find(row);
        return found != threadNumbers.end() ? found->second : 0;
    }
    bool Activate(int row) override
    {
        calls.push_back("activate " + std::to_string(row));
        Run(row, true);
        return true;
    }
    bool Deactivate(int row) override
    {
        calls.push_back("deactivate " + std::to_string(row));
        if (duringWait) {
            auto wait = std::move(duringWait);
            wait();
        }
        if (stuck)
            return false;
        awaiting.erase(row);
        return running.erase(row) != 0;
    }
    drevant::CBaseModemInfo SettingsOf(int row) const override
    {
        const auto found = running.find(row);
        return found != running.end() ? found->second : drevant::CBaseModemInfo::NoSettings();
    }
    int ActiveCount() const override { return static_cast<int>(running.size()); }
    int OutgoingActiveCount() const override
    {
        int count = 0;
        for (const auto& [row, settings] : running)
            count += settings.makesOutgoingCalls ? 1 : 0;
        return count;
    }
    std::string TransferType() const override { return "Binary"; }
    std::string PortName(int row) const override { return "COM" + std::to_string(ports.at(static_cast<std::size_t>(row))); }
    int RowOfPort(int port) const override
    {
        for (std::size_t row = 0; row < ports.size(); ++row)
            if (static_cast<int>(ports[row]) == port)
                return static_cast<int>(row);
        return -1;
    }
    void NotifyModemProblem(const std::string& com, bool raiseEvent) override
    {
        calls.push_back("problem " + com + (raiseEvent ? " with event" : " quiet"));
    }
    bool IsModemActive(const std::string& com) const override { return HasModem(RowOfPort(std::stoi(com.substr(3)))); }
    void NotifyDeviceGone(const std::string& com) override { calls.push_back("device gone " + com); }
    drevant::CBaseModemInfo PortSettings(const std::string& com) const override
    {
        return drevant::CBaseModemInfo("stored " + com, "", std::stoi(com.substr(3)), 0, true, false, false);
    }
    void StoreProperties(const std::string& com, const drevant::CBaseModemInfo& settings) override
    {
        calls.push_back("store " + com + " " + settings.identifier);
    }
    bool RunningSettings(const std::string& com, drevant::CBaseModemInfo& settings, bool& landLine) const override
    {
        settings = SettingsOf(RowOfPort(std::stoi(com.substr(3))));
        landLine = false;
        return HasModem(RowOfPort(std::stoi(com.substr(3))));
    }
    bool CheckForGoodProperties(const std::string&, const drevant::CBaseModemInfo&) const override
    {
        return goodAfterRefusals-- <= 0;
    }
    void ApplyProperties(const std::string& com, const drevant::CBaseModemInfo& settings) override
    {
        calls.push_back("apply " + com + " " + settings.identifier);
    }
};

class ModemStatusModelTest : public ::testing::Test {
protected:
    ModemStatusModelTest()
    {
        table.Run(1, true);
        model.Build();
    }

    monitors::ModemInactiveEvents Events()
    {
        return {[this](const COleDateTime&) { events.push_back("all outgoing inactive"); },
                [this](const COleDateTime&) { events.push_back("incoming inactive"); },
                [this](const COleDateTime&) { events.push_back("emergency inactive"); }};
    }

    Strings Messages() const
    {
        Strings texts;
        for (const auto& call : user.Calls())
            if (call.kind == RecordingUserServices::CallKind::MessageBox)
                texts.push_back(call.texts.at(1));
        return texts;
    }

    int WaitBoxes() const
    {
        int opened = 0;
        for (const auto& call : user.Calls())
            opened += call.kind == RecordingUserServices::CallKind::OpenWaitBox ? 1 : 0;
        return opened;
    }

    FakeTable table;
    RecordingUserServices user;
    Strings events;
    CModemStatusModel model {table, user, Events(), [] { return COleDateTime(2024, 2, 1, 9, 0, 0); }};
};

TEST_F(ModemStatusModelTest, OneRowPerPortTickedWhereAModemRuns)
{
    const auto& rows = model.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].port, "COM2");
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_TRUE(rows[1].ticked);
    for (const auto& row : rows)
        EXPECT_EQ(Strings({row.transfer, row.state, row.count, row.activity}), (Strings {"-", "-", "-", "............"}));

    // A modem started later from its row shows the transfer mode.
    model.UserSetTick(0, true);
    EXPECT_TRUE(model.Rows()[0].ticked);
    EXPECT_EQ(model.Rows()[0].transfer, "Binary");
}

TEST(ModemStateTextTest, TextsByStateAndRoles)
{
    const ModemStateContext outgoingOnly {true, false, "", ""};
    const ModemStateContext both {true, true, "", ""};
    const ModemStateContext incomingOnly {false, true, "", ""};
    const ModemStateContext dialling {true, false, "07700900123", "VAN7"};
    const struct {
        int state;
        ModemStateContext context;
        const char* text;
    } cases[] = {
        {0, {}, "Starting State Machine"},
        {2, both, "Awaiting Call Request / Incoming Call"},
        {2, outgoingOnly, "Awaiting Call Request"},
        {2, incomingOnly, "Awaiting Incoming Call"},
        {6, dialling, "Dialing 07700900123 (VAN7)"},
        {18, {}, "Receiving Phonbook Timestamp"},
        {44, {}, "Modem Thread Auto Shut-Down"},
        {47, {}, "Received SMS"},
        {21, {}, "XXXXXXXXXXXXXXXXXX"},
        {41, {}, "XXXXXXXXXXXXXXXXXX"},
        {48, {}, "Device Absent"},
        {49, {}, "XXXXXXXXXXXXXXXXXX"},
        {-1, {}, "XXXXXXXXXXXXXXXXXX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CModemStatusModel::StateText(c.state, c.context), c.text) << "state " << c.state;
}

TEST_F(ModemStatusModelTest, StateMessagesSwapActivityAndCountsShow)
{
    Strings activity;
    for (int state : {0, 3, 21}) {
        model.OnModemState(1, state, {});
        activity.push_back(model.Rows()[1].activity);
    }
    EXPECT_EQ(activity, (Strings {"++++++", "............", "++++++"}));
    EXPECT_EQ(model.Rows()[1].state, "XXXXXXXXXXXXXXXXXX");
    model.OnMessageCount(1, 17);
    EXPECT_EQ(model.Rows()[1].count, "17");
    model.OnModemState(7, 0, {});  // a row the window does not have: ignored
    model.OnMessageCount(-1, 3);
}

TEST_F(ModemStatusModelTest, UntickingTheOnlyModemAsksAndCancelKeepsItRunning)
{
    user.QueueMessageAnswer(MessageAnswer::Cancel);
    model.UserSetTick(1, false);
    EXPECT_EQ(Messages(), Strings {CModemStatusModel::kOnlyModemText});
    EXPECT_TRUE(model.Rows()[1].ticked);
    EXPECT_TRUE(table.HasModem(1));
    EXPECT_TRUE(table.calls.empty());

    user.QueueMessageAnswer(MessageAnswer::Ok);
    model.UserSetTick(1, false);
    EXPECT_FALSE(model.Rows()[1].ticked);
    EXPECT_EQ(model.Rows()[1].transfer, "-");
    EXPECT_EQ(model.Rows()[1].activity, "");
    EXPECT_EQ(WaitBoxes(), 1);
    EXPECT_EQ(events, Strings {"all outgoing inactive"});
}

TEST_F(ModemStatusModelTest, TakingOffRaisesTheEventsOfTheModemsRoles)
{
    table.Run(0, true, true, true);  // two modems: no question
    model.Build();
    model.UserSetTick(0, false);
    EXPECT_TRUE(Messages().empty());
    // Another modem still makes outgoing calls: no all-outgoing event.
    EXPECT_EQ(events, (Strings {"incoming inactive", "emergency inactive"}));

    // A modem already gone: nothing taken off, no events.
    events.clear();
    table.running.erase(1);
    model.UserSetTick(1, false);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(model.Rows()[1].ticked);
}

TEST_F(ModemStatusModelTest, AModemThatDoesNotEndInTimeStaysTicked)
{
    table.Run(0, true);
    model.Build();
    table.stuck = true;
    model.UserSetTick(0, false);
    EXPECT_TRUE(model.Rows()[0].ticked);
    EXPECT_TRUE(events.empty());
}

TEST_F(ModemStatusModelTest, PortInUseIsRedRefusedAndNormalWhenFreed)
{
    drevant::CBaseModemInfo settings("", "", 3, 2, true, false, false);
    settings.inUse = true;
    model.OnPortInUse(settings);
    EXPECT_FALSE(model.Rows()[2].usable);
    model.UserSetTick(2, true);
    EXPECT_EQ(Messages(), Strings {CModemStatusModel::kPortInUseText});
    EXPECT_FALSE(model.Rows()[2].ticked);
    EXPECT_TRUE(table.calls.empty());

    settings.inUse = false;
    model.OnPortInUse(settings);
    EXPECT_TRUE(model.Rows()[2].usable);

    // In use, but by our own running modem: still usable.
    drevant::CBaseModemInfo own("", "", 2, 1, true, false, false);
    own.inUse = true;
    model.OnPortInUse(own);
    EXPECT_TRUE(model.Rows()[1].usable);
}

TEST_F(ModemStatusModelTest, AllModemsDeactivatedUnticksEveryRowSilently)
{
    model.UserSetTick(0, true);
    table.running[0].lowPriorityCallBack = true;
    model.OnAllModemsDeactivated();
    EXPECT_FALSE(model.Rows()[0].ticked);
    EXPECT_FALSE(model.Rows()[1].ticked);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(model.IsConfirming());
    EXPECT_FALSE(model.IsQuiet());
}

TEST_F(ModemStatusModelTest, ReEntryWhileAModemIsTakenOff)
{
    table.Run(0, true);
    model.Build();
    // While row 0 ends, the collection takes every modem off and the user
    // unticks row 0 again: row 0 is taken off once, row 1 silently.
    table.duringWait = [this] {
        model.UserSetTick(0, false);
        model.OnAllModemsDeactivated();
    };
    model.UserSetTick(0, false);
    EXPECT_EQ(table.calls, (Strings {"deactivate 0", "deactivate 1"}));
    EXPECT_FALSE(model.Rows()[0].ticked);
    EXPECT_FALSE(model.Rows()[1].ticked);
    EXPECT_FALSE(model.IsQuiet());
}

TEST_F(ModemStatusModelTest, SelfEndedModemIsTakenOffWithoutQuestion)
{
    model.OnModemState(1, 43, {});
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(model.Rows()[1].ticked);
    EXPECT_EQ(model.Rows()[1].state, "Modem Thread Auto Shut-Down");
    EXPECT_FALSE(model.IsConfirming());
    model.OnModemState(1, 1, {});  // starts again
    EXPECT_TRUE(model.Rows()[1].ticked);
    model.OnModemState(1, 44, {});
    EXPECT_TRUE(model.IsConfirming());
}

// A restart replaced thread 6 on row 1 with thread 7: the shut-down that
// thread 6 reported on its way out arrives after, and must not take thread
// 7 off; thread 7's own shut-down does.
TEST_F(ModemStatusModelTest, AReplacedThreadsShutDownLeavesItsSuccessorOn)
{
    table.threadNumbers[1] = 7;
    monitors::ModemStateContext replaced;
    replaced.thread = 6;
    model.OnModemState(1, 43, replaced);
    EXPECT_TRUE(model.Rows()[1].ticked);
    EXPECT_TRUE(table.calls.empty()) << testing::PrintToString(table.calls);
    EXPECT_NE(model.Rows()[1].state, "Modem Thread Auto Shut-Down");

    monitors::ModemStateContext running;
    running.thread = 7;
    model.OnModemState(1, 43, running);
    EXPECT_FALSE(model.Rows()[1].ticked);
    EXPECT_EQ(table.calls, Strings {"deactivate 1"});
}

// A port whose device is away stays ticked and shows it: the thread that
// lost its device hands the port to the collection, the collection's own
// word ticks a port that awaits its device (and only such a port), and
// unticking one asks nothing, as no modem runs there.
TEST_F(ModemStatusModelTest, APortWhoseDeviceIsAwayStaysTickedAndShowsIt)
{
    ModemStateContext lost;
    lost.thread = 7;
    table.threadNumbers[1] = 7;
    model.OnModemState(1, 48, lost);
    EXPECT_TRUE(model.Rows()[1].ticked);
    EXPECT_EQ(model.Rows()[1].state, CModemStatusModel::kDeviceAbsentText);
    EXPECT_EQ(table.calls, Strings {"device gone COM2"});

    table.calls.clear();
    table.awaiting = {0};
    model.OnModemState(0, 48, {});   // the collection: COM1 awaits its device
    model.OnModemState(2, 48, {});   // a late word for a port taken off since
    EXPECT_TRUE(model.Rows()[0].ticked);
    EXPECT_EQ(model.Rows()[0].state, CModemStatusModel::kDeviceAbsentText);
    EXPECT_FALSE(model.Rows()[2].ticked);
    EXPECT_EQ(model.Rows()[2].state, "-");
    EXPECT_TRUE(table.calls.empty()) << testing::PrintToString(table.calls);

    model.UserSetTick(0, false);     // COM2's modem is the only one running
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(model.Rows()[0].ticked);
    EXPECT_EQ(table.calls, Strings {"deactivate 0"});
    EXPECT_TRUE(events.empty());

    // Built while a port awaits its device: ticked, and shown absent.
    table.awaiting = {2};
    model.Build();
    EXPECT_TRUE(model.Rows()[2].ticked);
    EXPECT_EQ(model.Rows()[2].state, CModemStatusModel::kDeviceAbsentText);
}

TEST_F(ModemStatusModelTest, NotRespondingReachesTheCollectionOnce)
{
    model.OnModemNotResponding("COM2", false);
    model.OnModemNotResponding("COM3", true);
    EXPECT_EQ(table.calls, (Strings {"problem COM2 with event", "problem COM3 quiet"}));
    EXPECT_FALSE(model.IsQuiet());
}

// The device belongs to the port: an unticked port's properties open over
// the settings it would start with, and are kept for its next start.
TEST_F(ModemStatusModelTest, PortPropertiesOfAnyPortReopenWhileRefused)
{
    int shown = 0;
    std::string opened;
    const auto editor = [&](drevant::CBaseModemInfo& settings, bool) {
        if (opened.empty()) opened = settings.identifier;
        settings.identifier = "edited" + std::to_string(++shown);
        return true;
    };
    model.EditPortProperties("COM1", editor);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(opened, "stored COM1");
    EXPECT_EQ(table.calls, Strings {"store COM1 edited1"});
    EXPECT_FALSE(model.Rows()[0].ticked);

    table.calls.clear();
    shown = 0;
    table.goodAfterRefusals = 2;
    model.EditPortProperties("COM2", editor);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(table.calls, Strings {"apply COM2 edited3"});

    table.calls.clear();
    model.EditPortProperties("COM2", [](drevant::CBaseModemInfo&, bool) { return false; });  // Cancel
    EXPECT_TRUE(table.calls.empty());
}

}  // namespace
