// The modem collection: call-back roles, activation and its refusals, a
// thread that does not start, the properties check, the settings in the
// document byte for byte, the transfer-mode switch, the restart after a
// modem problem and the transfer-type texts. Most cases run on idle stand-in
// threads; the restart and the port-in-use report run real GSM threads on
// the simulator.
#include "drevant/engine/modem/ModemCollection.h"

#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/modem/SpecialModemThread.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"

#include "platform/threads/Event.h"
#include "platform/registry/RegistryStore.h"
#include "shared/serial/PortMap.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

namespace drevant_test {
namespace {

namespace fs = std::filesystem;
using drevant::CBaseModemInfo;
using drevant::CModemCollection;
using drevant::CModemThread;
using drevant::test::Eventually;

// A modem thread that starts at once and idles (or stays "in a call")
// until asked to end.
class StandInThread final : public drevant::CBaseGSMThread {
public:
    StandInThread(const CBaseModemInfo& info, const drevant::ModemThreadPeers& peers, bool inCall)
        : CBaseGSMThread(info, peers.queues, peers.backEnd, peers.resources, true), m_inCall(inCall)
    {
    }
    // The thread is stopped and joined here, not in the base class, because Go() is this class's
    // and reads m_inCall: it must have returned before this part of the object goes away.
    ~StandInThread() override
    {
        TerminateThread();
        Join();
    }

protected:
    // Signals the start first and sets the state afterwards, so whoever waited for the start can
    // still see the old state for a moment. Tests that depend on the state wait for it with
    // Eventually.
    void Go() override
    {
        SetStartEvent();
        m_state = m_inCall ? eReceiveDownloadMsg : eWaitForCallRequest;
        while (!IsTerminating()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_state = eNoState;
    }

private:
    bool m_inCall;
};

// What the collection handed to its thread factory, one entry per call. Tests read from it which
// modems were started, with which settings and in which mode.
struct Created {
    CBaseModemInfo settings;
    bool binary;
    unsigned mode;
};

class ModemCollectionTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_recorder.emplace();
        platform::SetUserServices(&m_user);
        // Shortens the modem threads' waits to a twentieth, so a ten-second wait takes half a
        // second. The scale is shared by all modem threads, so TearDown puts it back.
        CModemThread::SetWaitScale(0.05);
    }
    void TearDown() override
    {
        // The collection goes first: its threads use the queues, the user services and the
        // recorder, so these must outlive it. The rest is taken down behind it.
        m_collection.reset();
        platform::SetUserServices(nullptr);
        m_recorder.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    // A collection on these ports whose threads are stand-ins.
    CModemCollection& Make(std::vector<unsigned> ports = {1, 3, 7}, bool ascii = false, bool spot = false)
    {
        // Each port's device is there (stand-ins never open it), unless a
        // case says otherwise.
        for (unsigned port : ports)
            if (!platform::RegistryStore::Instance().GetString(platform::Hive::LocalMachine, "Ports",
                                                               serial_ports::PortName(static_cast<int>(port))))
                serial_ports::SetDevicePath(static_cast<int>(port), "/dev/null");
        // The new collection is built before the old one is released, so in a loop over rows both
        // exist for a moment. References from an earlier Make() are dead afterwards, while
        // m_created keeps its entries until a test clears it.
        m_collection = std::make_unique<CModemCollection>(
            Peers(), ascii, spot, std::move(ports),
            [this](const CBaseModemInfo& settings, const drevant::ModemThreadPeers& peers, bool binary,
                   unsigned mode) -> std::unique_ptr<CModemThread> {
                // Runs inside the factory, before anything is noted or built, so a test can hold
                // up a creation and see who is waiting for it.
                if (m_beforeCreate) m_beforeCreate();
                // Noted before the thread is built, so an attempt whose thread then fails to start
                // counts as well.
                m_created.push_back({settings, binary, mode});
                auto thread = std::make_unique<StandInThread>(settings, peers, m_inCall);
                if (m_failStart) thread->ResumeThread();  // a second start is refused
                return thread;
            });
        return *m_collection;
    }
    // The port runs a thread other than `before` (not one still starting).
    static bool Replaced(const CModemCollection& modems, int port, std::uint64_t before)
    {
        // Read once, so that the three comparisons speak of the same moment. Neither 0 nor
        // kThreadStarting counts as a replacement, because no new thread runs yet at that point.
        const std::uint64_t now = modems.GetModemThreadNumber(port);
        return now != 0 && now != before && now != CModemCollection::kThreadStarting;
    }
    // The queues are the fixture's own; there is no back end and there are no resources, which
    // threads that take no calls can do without.
    drevant::ModemThreadPeers Peers() { return {{&m_requests, &m_notifications, &m_realTime, nullptr}, nullptr, nullptr}; }

    std::vector<std::string> Boxes() const
    {
        return m_user.MessageBoxTexts();
    }
    std::vector<std::string> Events() const
    {
        std::vector<std::string> seen;
        // Joins what happened and the port into one text, such as "ModemNotResponding COM3", so
        // that a test compares whole lists.
        for (const auto& event : m_recorder->events.Events()) seen.push_back(event.what + " " + event.subject);
        return seen;
    }
    // Port numbers, not rows. A port that waits for its device is listed too, though IsModemActive
    // says no for it.
    std::vector<unsigned> Active() const
    {
        std::vector<unsigned> ports;
        m_collection->GetActiveModems(ports);
        return ports;
    }
    std::string ApplicationLog() const
    {
        // A log that was never written gives an empty text, so a search in it finds nothing and
        // the read does not fail.
        std::ifstream log(m_store->Root() + "Application.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

    // Optional, so that SetUp and TearDown choose the moment each is made and destroyed, not the
    // order of the members.
    std::optional<drevant::test::ScopedLogStore> m_store;
    std::optional<drevant::test::EngineServicesRecorder> m_recorder;
    platform::RecordingUserServices m_user;
    drevant::TPriorityQueue<CCallRequest> m_requests{drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications{300, 100};
    drevant::RealTimeQueue m_realTime{100, 10000};
    // Filled in the factory, which a restart runs on another thread. Tests therefore read it after
    // the new thread has shown up.
    std::vector<Created> m_created;
    std::function<void()> m_beforeCreate;  // runs on the creating thread
    bool m_inCall = false;
    bool m_failStart = false;
    // Last member, so that it would also be destroyed before the queues its threads point to.
    std::unique_ptr<CModemCollection> m_collection;
};

CBaseModemInfo Settings(const std::string& id, const std::string& number, bool outgoing, bool lowPriority,
                        bool emergency)
{
    // Port and row are left 0: activation fills them in from the port asked for, as the role test
    // checks with port 7 and row 2.
    return CBaseModemInfo(id, number, 0, 0, outgoing, lowPriority, emergency);
}

// ---- roles ----

struct RoleCase {
    const char* name;
    CBaseModemInfo first, second;
    // The settings asked for are in `second`; these three are what is left of them after the first
    // modem's roles are taken into account.
    bool outgoing, lowPriority, emergency;  // the second modem's roles once running
};

TEST_F(ModemCollectionTest, SecondModemLosesRolesAlreadyTakenAndKeepsAtLeastOne)
{
    // B asks for the emergency role alone in the first row and loses it to A; with nothing left it
    // is given outgoing calls. In the third row low priority survives, so outgoing is not added.
    const RoleCase cases[] = {
        {"emergency taken", Settings("A", "01", false, false, true), Settings("B", "02", false, false, true), true,
         false, false},
        {"low priority taken", Settings("A", "01", false, true, false), Settings("B", "02", false, true, false),
         true, false, false},
        {"emergency taken, low priority free", Settings("A", "01", false, false, true),
         Settings("B", "02", false, true, true), false, true, false},
        {"outgoing kept beside a taken role", Settings("A", "01", false, false, true),
         Settings("B", "02", true, false, true), true, false, false},
        {"no clash", Settings("A", "01", true, false, false), Settings("B", "02", false, true, true), false, true,
         true},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& modems = Make();
        // COM3 is activated first and so has the first claim. Roles go by order of activation, and
        // the modem already running keeps what it has, as the checks on `first` show.
        ASSERT_TRUE(modems.ActivateModem("COM3", c.first));
        ASSERT_TRUE(modems.ActivateModem("COM7", c.second));
        // GetModemInfo takes a row, the index in the port list: with ports 1, 3 and 7, row 1 is
        // COM3 and row 2 is COM7. GetModem takes the port.
        const CBaseModemInfo first = modems.GetModemInfo(1);
        EXPECT_EQ(first.emergencyCallBack, c.first.emergencyCallBack);
        EXPECT_EQ(first.lowPriorityCallBack, c.first.lowPriorityCallBack);
        const CBaseModemInfo second = modems.GetModemInfo(2);
        EXPECT_EQ(second.makesOutgoingCalls, c.outgoing);
        EXPECT_EQ(second.lowPriorityCallBack, c.lowPriority);
        EXPECT_EQ(second.emergencyCallBack, c.emergency);
        EXPECT_EQ(second.port, 7);
        EXPECT_EQ(second.row, 2);
        EXPECT_TRUE(second.active);
    }
}

TEST_F(ModemCollectionTest, EveryThreadKnowsTheCallBackChannelNumbers)
{
    auto& modems = Make();
    // Started before either call-back channel exists, so the numbers its thread knows later must
    // have been passed to it while it was running.
    ASSERT_TRUE(modems.ActivateModem("COM1", Settings("Out", "0100", true, false, false)));
    ASSERT_TRUE(modems.ActivateModem("COM3", Settings("Sos", "0300", false, false, true)));
    ASSERT_TRUE(modems.ActivateModem("COM7", Settings("Low", "0700", false, true, false)));
    EXPECT_EQ(modems.GetEmergencyModem(), modems.GetModem(3));
    EXPECT_EQ(modems.GetLowPriorityCallBackModem(), modems.GetModem("COM7"));
    // Both of these return a count in spite of their names: three modems run, and one of them
    // makes outgoing calls.
    EXPECT_EQ(modems.AreAnyModemsActive(), 3);
    EXPECT_EQ(modems.AreAnyOutgoingModemsActive(), 1);
    for (int port : {1, 3, 7}) {
        EXPECT_EQ(modems.GetModem(port)->GetEmergencyCallBackNumber(), "0300");
        EXPECT_EQ(modems.GetModem(port)->GetLowPriorityCallBackNumber(), "0700");
    }
    // With the emergency channel gone, the threads that remain must forget its number, or they
    // would go on giving out one that nobody answers. The low priority number is untouched.
    ASSERT_TRUE(modems.DeactivateModem("COM3"));
    EXPECT_EQ(modems.GetModem(1)->GetEmergencyCallBackNumber(), "");
    EXPECT_EQ(modems.GetModem(7)->GetLowPriorityCallBackNumber(), "0700");
}

// ---- activation ----

TEST_F(ModemCollectionTest, ActivationIsRefusedOutsideThePortTableAndOnABusyPort)
{
    auto& modems = Make();
    // Makes COM3 busy, so the first name in the list is refused for that and not for being
    // unknown. COM2 and COM255 are well formed but not in the port list; the others are no usable
    // port names.
    ASSERT_TRUE(modems.ActivateModem("COM3", CBaseModemInfo()));
    for (const char* com : {"COM3", "COM2", "COM255", "COM0", "COMX", "LPT1", "COM", ""}) {
        SCOPED_TRACE(com);
        EXPECT_FALSE(modems.ActivateModem(com, CBaseModemInfo()));
    }
    // A plain number is a row, and the three ports have rows 0 to 2.
    EXPECT_FALSE(modems.ActivateModem(5));
    EXPECT_FALSE(modems.DeactivateModem("COM1"));
    // A refusal comes before the factory is called, so the single entry is the first COM3
    // activation.
    EXPECT_EQ(m_created.size(), 1u);
    EXPECT_EQ(Active(), (std::vector<unsigned>{3}));
}

TEST_F(ModemCollectionTest, ActivationWithoutSettingsUsesTheStoredOnesOrNewOnes)
{
    auto& modems = Make();
    // Row 0 is COM1, for which nothing is stored yet. It starts with new settings: a placeholder
    // identifier, no number and outgoing calls as its one role.
    ASSERT_TRUE(modems.ActivateModem(0));
    const CBaseModemInfo fresh = m_created.back().settings;
    EXPECT_EQ(fresh.identifier, "___NOID___");
    EXPECT_EQ(fresh.ownNumber, "");
    EXPECT_EQ(fresh.GetComName(), "COM1");
    EXPECT_EQ(fresh.row, 0);
    EXPECT_TRUE(fresh.makesOutgoingCalls && !fresh.lowPriorityCallBack && !fresh.emergencyCallBack);

    ASSERT_TRUE(modems.ActivateModem("COM7", Settings("North", "0777", false, true, false)));
    ASSERT_TRUE(modems.DeactivateModem(2));
    // An inactive port has no current settings by row, yet its stored ones can still be had by
    // port, marked inactive.
    EXPECT_EQ(modems.GetModemInfo(2), CBaseModemInfo::NoSettings());
    CBaseModemInfo stored;
    ASSERT_TRUE(modems.GetStoredModemInfo(7, stored));
    EXPECT_FALSE(stored.active);

    // Activation by row alone takes the stored settings back, and the roles return with them;
    // active is set again by the start.
    ASSERT_TRUE(modems.ActivateModem(2));
    const CBaseModemInfo again = modems.GetModemInfo(2);
    EXPECT_EQ(again.identifier, "North");
    EXPECT_EQ(again.ownNumber, "0777");
    EXPECT_TRUE(again.lowPriorityCallBack && !again.makesOutgoingCalls);
    EXPECT_TRUE(again.active);
}

TEST_F(ModemCollectionTest, ThreadThatDoesNotStartIsReportedAndThePortStaysInactive)
{
    auto& modems = Make();
    // The factory now starts each thread itself, so the start made by the collection is refused.
    m_failStart = true;
    EXPECT_FALSE(modems.ActivateModem("COM3", Settings("East", "0333", true, false, true)));
    EXPECT_FALSE(modems.IsModemActive("COM3"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Modem Startup Error - Thread not started"});
    EXPECT_EQ(m_user.Calls().back().texts.at(0), "Thread Error");
    EXPECT_EQ(Events(), std::vector<std::string>{"ModemNotResponding COM3"});
    EXPECT_NE(ApplicationLog().find("CModemCollection::ActivateModem() Modem Startup Error - Thread not started"),
              std::string::npos);
    CBaseModemInfo stored;
    // A failed start still stores the settings that were asked for, marked inactive, so the user
    // need not enter them again.
    ASSERT_TRUE(modems.GetStoredModemInfo(3, stored));
    EXPECT_EQ(stored.identifier, "East");
    EXPECT_FALSE(stored.active);

    // The program goes on: the port can be tried again, others start.
    m_failStart = false;
    EXPECT_TRUE(modems.ActivateModem("COM7", CBaseModemInfo()));
    // Row 1 is COM3, the port that failed. It starts with the stored "East", while COM7 above was
    // given settings of its own.
    EXPECT_TRUE(modems.ActivateModem(1));
    EXPECT_EQ(modems.GetModemInfo(1).identifier, "East");
    EXPECT_TRUE(modems.GetModemInfo(1).emergencyCallBack);
}

// ---- properties check ----

struct PropertiesCase {
    const char* name;
    // Picks which modem's thread is handed to the check: COM3's when true, COM7's otherwise. A
    // modem is not compared with itself.
    bool editFirst;  // the settings edited are the first modem's own
    CBaseModemInfo edited;
    std::vector<std::string> boxes;
};

TEST_F(ModemCollectionTest, PropertiesCheckWarnsOncePerConflict)
{
    const std::string emergency = CModemCollection::kEmergencyConflictText;
    const std::string lowPriority = CModemCollection::kLowPriorityConflictText;
    const std::string identifier = CModemCollection::kIdentifierConflictText;
    const std::string number = CModemCollection::kNumberConflictText;
    // The wording is written out so that a change to a text the user sees fails here; the rows
    // below compare with the constants.
    EXPECT_EQ(emergency, "One modem is already set up to accept emergency incoming calls.\n"
                         "Only one emergency channel is permitted.");
    EXPECT_EQ(lowPriority, "One modem is already set up to accept low priority incoming calls.\n"
                           "Only one low priority channel is permitted.");

    auto& modems = Make();
    // Alpha holds both call-back roles and a number, so an edit of Bravo can clash with it in all
    // four ways. Bravo has no number, which the last row needs.
    ASSERT_TRUE(modems.ActivateModem("COM3", Settings("Alpha", "07700900001", false, true, true)));
    ASSERT_TRUE(modems.ActivateModem("COM7", Settings("Bravo", "", true, false, false)));
    // Conflicts are reported one box each and in a fixed order: emergency, low priority,
    // identifier, number. In the last row both numbers are empty, and two empty numbers count as
    // not set, not as equal.
    const PropertiesCase cases[] = {
        {"no conflict", false, Settings("Bravo", "", true, false, false), {}},
        {"emergency", false, Settings("Bravo", "", false, false, true), {emergency}},
        {"low priority", false, Settings("Bravo", "", false, true, false), {lowPriority}},
        {"identifier", false, Settings("Alpha", "", true, false, false), {identifier}},
        {"number", false, Settings("Bravo", "07700900001", true, false, false), {number}},
        {"all four", false, Settings("Alpha", "07700900001", false, true, true),
         {emergency, lowPriority, identifier, number}},
        {"own settings unchanged", true, Settings("Alpha", "07700900001", false, true, true), {}},
        {"empty numbers do not clash", true, Settings("Alpha", "", false, true, true), {}},
    };
    for (const PropertiesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes of the row before would otherwise be counted again.
        m_user.Clear();
        const CModemThread* thread = modems.GetModem(c.editFirst ? 3 : 7);
        // The check passes exactly when it shows no box.
        EXPECT_EQ(modems.CheckForGoodProperties(thread, c.edited), c.boxes.empty());
        EXPECT_EQ(Boxes(), c.boxes);
        for (const auto& call : m_user.Calls()) EXPECT_EQ(call.icon, platform::MessageIcon::Warning);
    }
}

// ---- the document ----

struct StoredModem {
    std::string id, number;
    // Port and row take one byte each in the document, and so does each flag.
    std::uint8_t port, row;
    bool outgoing, lowPriority, emergency, active;
};

// The settings as the document holds them, encoded by hand.
std::vector<std::uint8_t> DocumentBytes(const std::vector<StoredModem>& modems)
{
    std::vector<std::uint8_t> bytes;
    // Low byte first: 0x8001 is written as 01 80.
    auto word = [&](std::uint16_t value) { bytes.insert(bytes.end(), {std::uint8_t(value), std::uint8_t(value >> 8)}); };
    auto text = [&](const std::string& value) {
        // One length byte, then the characters without a terminator. This form suits short texts
        // such as those used here.
        bytes.push_back(static_cast<std::uint8_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    };
    word(static_cast<std::uint16_t>(modems.size()));
    word(0);
    for (std::size_t index = 0; index < modems.size(); ++index) {
        // The archive names a class once. The first object carries the new-class tag 0xFFFF, the
        // schema, the length of the name (14) and the name; later ones refer back with 0x8000 plus
        // the class's index 1.
        if (index == 0) {
            word(0xFFFF);
            word(1);
            word(14);
            const std::string name = "CBaseModemInfo";
            bytes.insert(bytes.end(), name.begin(), name.end());
        } else {
            word(0x8001);
        }
        const StoredModem& m = modems[index];
        text(m.id);
        text(m.number);
        bytes.insert(bytes.end(), {m.port, m.row, std::uint8_t(m.outgoing), std::uint8_t(m.lowPriority),
                                   std::uint8_t(m.emergency), std::uint8_t(m.active)});
    }
    return bytes;
}

// An archive made without bytes is written to and one made from bytes is read from, so Store and
// Load go through the same PersistModems. Both accept a null collection.
std::vector<std::uint8_t> Store(CModemCollection* modems)
{
    CArchive ar;
    CModemCollection::PersistModems(ar, modems);
    return ar.GetBytes();
}

void Load(CModemCollection* modems, std::vector<std::uint8_t> bytes)
{
    CArchive ar(std::move(bytes));
    CModemCollection::PersistModems(ar, modems);
}

TEST_F(ModemCollectionTest, SettingsRoundTripThroughTheDocumentDroppingPortsTheMachineLacks)
{
    // Rows as another machine numbered them; COM9 is not on this one.
    const auto document = DocumentBytes({
        {"Office GSM", "07700900001", 7, 0, true, false, true, true},
        {"Gone", "07700900009", 9, 4, true, false, false, true},
        {"Spare", "", 3, 5, false, true, false, false},
    });
    auto& modems = Make({1, 3, 7});
    Load(&modems, document);

    ASSERT_EQ(m_created.size(), 1u);  // only the active modem of a port this machine has
    EXPECT_EQ(Active(), (std::vector<unsigned>{7}));
    const CBaseModemInfo running = modems.GetModemInfo(2);
    EXPECT_EQ(running.identifier, "Office GSM");
    EXPECT_EQ(running.ownNumber, "07700900001");
    // The row in the document was 0, but COM7 is third in this machine's list. Rows are worked out
    // anew from the ports; COM3 likewise goes from 5 to 1.
    EXPECT_EQ(running.row, 2);
    EXPECT_TRUE(running.emergencyCallBack && running.makesOutgoingCalls);
    CBaseModemInfo stored;
    // COM9 is dropped altogether and not kept as an inactive port, so the document written next no
    // longer has it.
    EXPECT_FALSE(modems.GetStoredModemInfo(9, stored));
    ASSERT_TRUE(modems.GetStoredModemInfo(3, stored));
    EXPECT_EQ(stored.row, 1);

    // The modems keep the order in which they were read, 7 before 3, and are not sorted by port.
    // The unstarted "Spare" is written as well.
    const auto expected = DocumentBytes({
        {"Office GSM", "07700900001", 7, 2, true, false, true, true},
        {"Spare", "", 3, 1, false, true, false, false},
    });
    // Taken now because the next Make() destroys the collection that `modems` refers to.
    const auto written = Store(&modems);
    EXPECT_EQ(written, expected);

    // Read back on a machine with the same ports, the bytes are the same.
    auto& other = Make({1, 3, 7});
    Load(&other, written);
    EXPECT_EQ(Store(&other), written);
}

// The states the window was told of for a row, in order.
std::vector<int> StatesTold(const std::vector<platform::AppMessage>& messages, int row)
{
    // lParam carries two values: the row above bit 16 and the state in the low 16 bits. Both must
    // be taken apart before either is compared.
    std::vector<int> states;
    for (const auto& message : messages)
        if (message.id == drevant::kMsgModemState && (message.lParam >> 16) == row)
            states.push_back(static_cast<int>(message.lParam & 0xFFFF));
    return states;
}

// A USB modem away at one start: its port keeps its name, settings and
// "active", is told to the window as absent, gets no thread (so no call),
// and its modem starts with those settings once the device is back.
TEST_F(ModemCollectionTest, APortWhoseDeviceIsAwayKeepsItsSettingsAndStartsWhenItIsBack)
{
    const fs::path device = m_dir / "usb-modem";
    // Set before Make(), which gives a port a device of its own only where none is known yet. The
    // path names nothing so far, so the device counts as away.
    ASSERT_TRUE(serial_ports::SetDevicePath(3, device.string()));
    const auto document = DocumentBytes({{"Office", "07700900003", 3, 1, true, true, false, true}});
    auto& modems = Make({1, 3, 7});
    Load(&modems, document);
    EXPECT_TRUE(m_created.empty());
    EXPECT_TRUE(modems.IsAwaitingDevice(3));
    EXPECT_FALSE(modems.IsModemActive("COM3"));
    // The port reports itself as starting and not as free, so it stays reserved for its modem
    // during the wait.
    EXPECT_EQ(modems.GetModemThreadNumber(3), CModemCollection::kThreadStarting);
    EXPECT_EQ(Active(), (std::vector<unsigned>{3}));
    // Saving during the wait must keep "active": otherwise one start without the device would
    // switch the modem off for good.
    EXPECT_EQ(Store(&modems), document);
    EXPECT_EQ(StatesTold(m_recorder->window.Messages(), 1), std::vector<int>{CModemThread::kDeviceAbsent});

    // The path now leads somewhere, and that is what the collection looks for. Nothing is called
    // to tell it, so the test waits until it has noticed by itself.
    fs::create_symlink("/dev/null", device);
    ASSERT_TRUE(Eventually([&] { return modems.IsModemActive("COM3"); }, std::chrono::milliseconds(20000)));
    EXPECT_FALSE(modems.IsAwaitingDevice(3));
    const CBaseModemInfo running = modems.GetModemInfo(1);
    EXPECT_EQ(running.identifier, "Office");
    EXPECT_EQ(running.ownNumber, "07700900003");
    EXPECT_TRUE(running.makesOutgoingCalls && running.lowPriorityCallBack && !running.emergencyCallBack);
}

// Taking off a port that awaits its device ends the wait: nothing ran, so
// nothing is reported taken off, and the port is stored inactive.
TEST_F(ModemCollectionTest, TakingOffAPortThatAwaitsItsDeviceEndsTheWait)
{
    ASSERT_TRUE(serial_ports::SetDevicePath(3, (m_dir / "usb-modem").string()));
    auto& modems = Make({1, 3, 7});
    // Activation succeeds although no thread is made: the request is accepted and held until the
    // device appears.
    ASSERT_TRUE(modems.ActivateModem("COM3", Settings("Office", "07700900003", true, false, false)));
    EXPECT_TRUE(modems.IsAwaitingDevice(3));
    // False because no running modem was taken off; the wait ended all the same, as the next
    // checks show.
    EXPECT_FALSE(modems.DeactivateModem("COM3"));
    EXPECT_FALSE(modems.IsAwaitingDevice(3));
    EXPECT_TRUE(Active().empty());
    CBaseModemInfo stored;
    ASSERT_TRUE(modems.GetStoredModemInfo(3, stored));
    EXPECT_FALSE(stored.active);
    EXPECT_EQ(stored.ownNumber, "07700900003");
    EXPECT_TRUE(m_created.empty());
}

TEST_F(ModemCollectionTest, DamagedSettingsStartNoModem)
{
    auto document = DocumentBytes({{"Office GSM", "0770", 7, 2, true, false, false, true},
                                   {"Spare", "", 3, 1, true, false, false, true}});
    // Cuts off the last three flags of the second modem. The first is complete and marked active,
    // but it must not start either: settings are read to the end before a thread is made.
    document.resize(document.size() - 3);
    auto& modems = Make();
    EXPECT_THROW(Load(&modems, document), CArchiveException);
    EXPECT_TRUE(m_created.empty());
    // Without a collection the settings are still read past.
    EXPECT_NO_THROW(Load(nullptr, DocumentBytes({{"A", "", 7, 2, true, false, false, true}})));
    // Without a collection an empty list is written, so the document still has its part for the
    // modems and can be read back.
    EXPECT_EQ(Store(nullptr), DocumentBytes({}));
}

// ---- transfer mode and special modes ----

TEST_F(ModemCollectionTest, SwitchingTransferModeRestartsTheSamePortsWithTheirSettings)
{
    auto& idle = Make({1, 3, 7});
    // With no modem running the switch changes the mode and makes no thread.
    idle.SetTransferModeToASCII(true);
    EXPECT_EQ(idle.IsTransferModeASCII(), 1);
    EXPECT_TRUE(m_created.empty());

    auto& modems = Make({1, 3, 7});
    ASSERT_TRUE(modems.ActivateModem("COM3", Settings("North", "0333", false, false, true)));
    ASSERT_TRUE(modems.ActivateModem("COM7", Settings("South", "0777", true, false, false)));
    // Leaves out the two first starts, so that the entries below are the restarts.
    m_created.clear();
    modems.SetTransferModeToASCII(true);
    ASSERT_EQ(m_created.size(), 2u);
    // The mode is handed over when a thread is made, which is why a switch has to replace the
    // running ones. Ports, identifiers and roles must come through it unchanged.
    for (const Created& created : m_created) EXPECT_FALSE(created.binary);
    EXPECT_EQ(Active(), (std::vector<unsigned>{3, 7}));
    EXPECT_EQ(modems.GetModemInfo(1).identifier, "North");
    EXPECT_TRUE(modems.GetModemInfo(1).emergencyCallBack);
    EXPECT_EQ(modems.GetModemInfo(2).identifier, "South");
    const auto ids = m_recorder->window.Ids();
    // The window is told that the modems went down, since the switch takes them off before it
    // starts them again.
    EXPECT_NE(std::find(ids.begin(), ids.end(), drevant::kMsgModemsDeactivated), ids.end());

    m_created.clear();
    // Asking for the mode already in force must not restart anything, as a restart would break off
    // the modems' work for no gain.
    modems.SetTransferModeToASCII(true);  // no change
    EXPECT_TRUE(m_created.empty());
    modems.SetTransferModeToASCII(false);
    ASSERT_EQ(m_created.size(), 2u);
    EXPECT_TRUE(m_created[0].binary);
}

TEST_F(ModemCollectionTest, TransferTypeTextsAndTheModeOfNewThreads)
{
    struct Case {
        bool ascii, spot;
        unsigned special;  // set after construction; 99: leave as constructed
        const char* text;
    };
    const Case cases[] = {
        {false, false, 99, "Binary"}, {true, false, 99, "ASCII"},  {false, true, 99, "Binary: 4"},
        {true, true, 99, "ASCII: 4"}, {false, true, 0, "Binary"},  {true, false, 7, "ASCII: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto& modems = Make({3}, c.ascii, c.spot);
        // Set after Make() because constructing a collection with spot on makes the value 4; the
        // fifth row then sets it to 0, and the text goes back to plain "Binary".
        if (c.special != 99) CModemCollection::s_uiSpecialConditions = c.special;
        EXPECT_EQ(modems.GetTransferType(), c.text);
        ASSERT_TRUE(modems.ActivateModem(0));
        // New threads get the value in force when they are made: 4 from spot, 0 without it, or the
        // one set by the row.
        EXPECT_EQ(m_created.back().mode, c.special != 99 ? c.special : (c.spot ? 4u : 0u));
        EXPECT_EQ(m_created.back().binary, !c.ascii);
    }
    // The value is static and would outlive this test, so it is put back for the tests that
    // follow.
    CModemCollection::ForceNewModemThreadsToNormalDataCallMode();

    const CBaseModemInfo settings("X", "", 7, 0, true, false, false);
    // Calls the real factory directly: mode 4 gives a special thread and mode 0 an ordinary GSM
    // one. Neither is started, so no port is opened.
    auto special = CModemCollection::CreateModemThread(settings, Peers(), true, 4);
    auto* spot = dynamic_cast<drevant::CSpecialModemThread*>(special.get());
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetMode(), 4u);
    auto normal = CModemCollection::CreateModemThread(settings, Peers(), true, 0);
    EXPECT_EQ(dynamic_cast<drevant::CSpecialModemThread*>(normal.get()), nullptr);
    EXPECT_NE(dynamic_cast<drevant::CBaseGSMThread*>(normal.get()), nullptr);
}

// ---- modem problems ----

TEST_F(ModemCollectionTest, ModemProblemReplacesOnlyAnIdleThread)
{
    struct Case {
        const char* name;
        bool inCall, raiseEvent;
        bool replaced;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"idle, event asked", false, true, true, {"ModemNotResponding COM7"}},
        {"idle, no event", false, false, true, {}},
        {"in a call", true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old collection has to go before the recorder its threads report to. The new recorder
        // then starts the row with an empty list of events.
        m_collection.reset();
        m_recorder.reset();
        m_recorder.emplace();
        // Set before the modem is activated, because the factory copies it into the thread and a
        // later change would not reach it.
        m_inCall = c.inCall;
        auto& modems = Make();
        ASSERT_TRUE(modems.ActivateModem("COM7", Settings("West", "0777", false, false, true)));
        const int state = c.inCall ? CModemThread::eReceiveDownloadMsg : CModemThread::eWaitForCallRequest;
        // A problem notice is judged by the state the thread is in at that moment, so the state
        // has to be reached first; right after the start it may not be.
        ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->GetStateNumber() == state; }));
        m_created.clear();
        const std::uint64_t before = modems.GetModemThreadNumber(7);
        modems.NotifyModemProblem("COM7", c.raiseEvent);
        // COM3 is a known port without a modem. The counts below must not include it.
        modems.NotifyModemProblem("COM3", c.raiseEvent);  // no modem there: nothing
        if (c.replaced) {
            ASSERT_TRUE(Eventually([&] { return Replaced(modems, 7, before); }));
        }
        // A thread in a call is left alone, and no event is raised for it even when one was asked
        // for. For that row there is nothing to wait for, so the counts are read at once.
        EXPECT_EQ(m_created.size(), c.replaced ? 1u : 0u);
        EXPECT_EQ(Events(), c.events);
        ASSERT_TRUE(modems.IsModemActive("COM7"));
        EXPECT_EQ(modems.GetModemInfo(2).identifier, "West");
        EXPECT_TRUE(modems.GetModemInfo(2).emergencyCallBack);
        if (c.replaced) {
            EXPECT_EQ(m_created.back().settings.identifier, "West");
        }
    }
}

// The window that hears of the problem hands the restart over and goes on:
// the new thread is made while the window's thread is already back, and the
// port is not offered to anybody else meanwhile.
TEST_F(ModemCollectionTest, ARestartRunsWhileTheWindowGoesOn)
{
    auto& modems = Make();
    ASSERT_TRUE(modems.ActivateModem("COM7", Settings("West", "0777", false, false, true)));
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->IsModemWaitingForCallRequest(); }));
    platform::Event windowBack {true, false};
    std::atomic<bool> madeAfterTheWindowWasBack {false};
    // Set after the first activation, so it holds up the restart alone. If NotifyModemProblem made
    // the thread itself, it could not return while this waits; the event would never be set and
    // the flag would stay false after 20 seconds.
    m_beforeCreate = [&] {
        madeAfterTheWindowWasBack = windowBack.Wait(std::chrono::seconds(20)) == platform::WaitResult::Signalled;
    };
    const std::uint64_t before = modems.GetModemThreadNumber(7);
    modems.NotifyModemProblem("COM7", false);
    windowBack.Set();
    ASSERT_TRUE(Eventually([&] { return Replaced(modems, 7, before); }));
    // Final by now: the flag is written before the new thread exists, and Replaced has seen that
    // thread.
    EXPECT_TRUE(madeAfterTheWindowWasBack);
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

// ---- real threads on the simulator ----

// A real modem unplugged while it idles: its thread ends by itself saying
// the device is absent (no question for the user is due), the window hands
// the port back, the port awaits its device, and the modem comes back with
// its settings on the device's return. Unticking a modem that is still
// starting ends it at once, without its time-outs.
TEST_F(ModemCollectionTest, RealModemUnpluggedWhileRunningIsTakenBackWhenItReturns)
{
    Start("pace off\nescape-guard 10\n");
    m_collection = std::make_unique<CModemCollection>(Peers(), false, false, std::vector<unsigned>{7},
                                                      CModemCollection::CreateModemThread);
    auto& modems = *m_collection;
    // Stores the settings beforehand, so that ActivateModem(0), which is given none, starts with
    // them.
    modems.PreservePortProperties(CBaseModemInfo("Desk", "07700900007", 7, 0, true, true, false));
    ASSERT_TRUE(modems.ActivateModem(0));
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->IsModemWaitingForCallRequest(); },
                           std::chrono::milliseconds(20000)));

    EXPECT_EQ(StopSim(), 0);  // unplugged: its line and the link to it are gone
    // The thread has ended but its object is still in place, so it can be asked why. The port is
    // handed back only when NotifyDeviceGone is called.
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->HasLostDevice(); }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(Eventually([&] {
        const auto states = StatesTold(m_recorder->window.Messages(), 0);
        // The last state told is what the window acts on; earlier ones come from the modem's
        // normal start.
        return !states.empty() && states.back() == CModemThread::kDeviceAbsent;
    }));
    modems.NotifyDeviceGone("COM7");  // as the window does on that state
    ASSERT_TRUE(Eventually([&] { return modems.IsAwaitingDevice(7); }, std::chrono::milliseconds(20000)));
    EXPECT_FALSE(modems.IsModemActive("COM7"));

    Start("pace off\nescape-guard 10\n");  // plugged in again
    ASSERT_TRUE(Eventually([&] { return modems.IsModemActive("COM7"); }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->IsModemWaitingForCallRequest(); },
                           std::chrono::milliseconds(20000)));
    // The return has to bring back the number and the role, not merely some modem on the port.
    const CBaseModemInfo running = modems.GetModemInfo(0);
    EXPECT_EQ(running.ownNumber, "07700900007");
    EXPECT_TRUE(running.lowPriorityCallBack);
    ASSERT_TRUE(modems.DeactivateModem("COM7"));
    EXPECT_EQ(StopSim(), 0);

    // A silent line: the modem would wait out every command of its start,
    // ten seconds each at a real modem's waits.
    CModemThread::SetWaitScale(1.0);
    Start("pace off\nsilent\n");
    ASSERT_TRUE(modems.ActivateModem(0));
    // The thread must be in the middle of its start, waiting for an answer that does not come,
    // when it is taken off.
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->GetStateNumber() == CModemThread::eInitialiseModem; }));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(modems.DeactivateModem("COM7"));
    // Five seconds is less than a single ten-second command wait, so staying below it shows that
    // the wait was broken off.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ModemCollectionTest, RealModemRestartsAfterAProblemAndReportsItsPortInUse)
{
    Start("pace off\nescape-guard 10\n");
    std::atomic<int> created {0};
    // Wraps the real factory to count the threads made. The counter is atomic because a restart
    // runs the factory on another thread.
    m_collection = std::make_unique<CModemCollection>(
        Peers(), false, false, std::vector<unsigned>{7},
        [&](const CBaseModemInfo& settings, const drevant::ModemThreadPeers& peers, bool binary, unsigned mode) {
            ++created;
            return CModemCollection::CreateModemThread(settings, peers, binary, mode);
        });
    auto& modems = *m_collection;
    modems.PreservePortProperties(CBaseModemInfo("Desk", "0111", 7, 0, false, false, true));
    ASSERT_TRUE(modems.ActivateModem(0));
    ASSERT_NE(dynamic_cast<drevant::CBaseGSMThread*>(modems.GetModem(7)), nullptr);
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->IsModemWaitingForCallRequest(); },
                           std::chrono::milliseconds(20000)));
    // The modem holds the emergency role itself, so the number it knows for that channel is its
    // own.
    EXPECT_EQ(modems.GetModem(7)->GetEmergencyCallBackNumber(), "0111");
    // Storing the running thread's settings keeps the port's state.
    modems.PreserveAllPortProperties();
    CBaseModemInfo stored;
    ASSERT_TRUE(modems.GetStoredModemInfo(7, stored));
    // The port is open, and storing the settings must record that and not reset it.
    EXPECT_TRUE(stored.inUse);

    modems.NotifyModemProblem("COM7", true);
    // The count alone is too early: it rises before the new thread is made, so the port has to be
    // active as well.
    ASSERT_TRUE(Eventually([&] { return created == 2 && modems.IsModemActive("COM7"); },
                           std::chrono::milliseconds(20000)));
    EXPECT_EQ(Events(), std::vector<std::string>{"ModemNotResponding COM7"});
    ASSERT_TRUE(Eventually([&] { return modems.GetModem(7)->IsModemWaitingForCallRequest(); },
                           std::chrono::milliseconds(20000)));
    EXPECT_EQ(modems.GetModemInfo(0).identifier, "Desk");

    // Takes the modem off before the messages are read, so that the last closing is among them.
    ASSERT_TRUE(modems.DeactivateModem("COM7"));
    EXPECT_FALSE(modems.IsModemActive("COM7"));

    // Each opening and closing of the port was reported with the settings.
    std::vector<bool> inUse;
    for (const auto& message : m_recorder->window.Messages()) {
        // Gives null for other kinds of message, which are passed over.
        const auto* settings = platform::PayloadIn<drevant::kMsgModemPortInUse>(message);
        if (settings == nullptr) continue;
        EXPECT_EQ(settings->identifier, "Desk");
        inUse.push_back(settings->inUse);
    }
    // Two openings and two closings in turn: the first start, the end of the thread that was
    // replaced, its successor's start, and the deactivation. Two openings in a row would mean that
    // the new thread took the port before the old one had let it go.
    EXPECT_EQ(inUse, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace drevant_test
