// Positions that reach the office without a call, through the whole
// program: a TDMA base on a port of its own reporting its remotes'
// positions as report lines, and a GPS phone's position text arriving as an
// SMS in the store of the office's modem. Each peer is the unit simulator
// on a pseudo-terminal speaking what the device speaks; the office is the
// real program, offscreen, over a document that knows the units. The test
// looks where the user looks: the unit's row in the tote, its symbol on the
// main map, the SMS History and Event Viewer windows; and, once the program
// has closed (the real-time log is flushed at shut-down), the unit's
// weekly file.
//
// The cases differ only in data: the units, the port and its peer's
// script, the expected position and what else the user sees.
//
// One program per process: each case is its own ctest test.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/TDMAPositionReport.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/tests/FrameTestSupport.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace kovra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

// A loaded 2-core machine starts the program and hears the peer in seconds.
constexpr auto kLimit = 20s;
constexpr const char* kQuickLine = "pace off\nescape-guard 10\n";
constexpr const char* kBasePort = "COM8";
constexpr const char* kNoModemText = "If you wish to communicate with remote units\nplease select COM port(s) with modems";
constexpr double kDegreesSlack = 1e-5;

// A unit of the document.
struct UnitSpec {
    std::string id;
    CVehicle::E_UnitType type;
    std::string number;      // data and voice telephone number; empty for radio units
    std::string basePort;    // a base: its port
    std::string baseId;      // a remote: its base
    std::uint16_t remote = 0;
};

// One road in: the units, the peer's port and script, and what the user
// then sees of `unit`.
struct IncomingCase {
    std::string name;
    std::vector<UnitSpec> units;
    bool modem;                                  // the document keeps the modem on COM7 active
    std::string port;                            // the simulator's port
    std::function<std::string()> script;         // its script, made when the run starts
    std::string unit;                            // who the position is of
    double latitude;
    double longitude;
    std::uint16_t loggedClass;                   // the record class of its weekly file
    std::string smsShown;                        // a text the SMS History shows ("": none)
    std::string toteOutcome;                     // the tote's "Last Call Completion" then ("": none)
    std::string eventShown;                      // a text the Event Viewer shows ("": none)
};

void PrintTo(const IncomingCase& run, std::ostream* out) { *out << run.name; }

// The semi-octet address of a national number, as a GSM network delivers it.
std::string OriginatorAddress(const std::string& digits)
{
    char head[5];
    std::snprintf(head, sizeof head, "%02X81", static_cast<unsigned>(digits.size()));
    std::string address = head;
    std::string padded = digits.size() % 2 == 0 ? digits : digits + "F";
    for (std::size_t i = 0; i < padded.size(); i += 2) {
        address += padded[i + 1];
        address += padded[i];
    }
    return address;
}

// The service-centre time stamp of now (UTC, zone 0) in semi-octets.
std::string TimeStampNow()
{
    const std::string digits = CClock::GetUTCCurrentDateTime().Format("%y%m%d%H%M%S") + "00";
    std::string stamp;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        stamp += digits[i + 1];
        stamp += digits[i];
    }
    return stamp;
}

constexpr const char* kPhoneId = "PHONE1";
constexpr const char* kPhoneNumber = "07700902001";
constexpr const char* kPhoneLatitude = "N51.30.12,3";    // 51 + 30/60 + 12.3/3600
constexpr const char* kPhoneLongitude = "W000.07.30,0";  // -(7/60 + 30/3600)

// A GPS phone's position text ("!LOC"), its fix taken now.
std::string PhonePositionText()
{
    return sms_test::Layout(83, {{0, "!LOC"},
                                 {11, "1"},
                                 {16, "087"},
                                 {27, kPhoneLatitude},
                                 {39, kPhoneLongitude},
                                 {52, CClock::GetUTCCurrentDateTime().Format("%d.%m.%Y %H:%M:%S")},
                                 {72, "036"},
                                 {80, "090"}});
}

// The modem's store receives the phone's text a moment after start.
std::string PhoneSmsScript()
{
    const std::string pdu = sms_test::Deliver(OriginatorAddress(kPhoneNumber), "00", TimeStampNow(),
                                              sms_test::UserData7(PhonePositionText()));
    return std::string(kQuickLine) + "incoming 500 1 " + pdu + "\nexpect deleted 1\n";
}

// The TDMA base reports remote 12: 5130.5000 N, 00012.5000 W (the
// simulator's report fields), of type `type`.
std::function<std::string()> TdmaScript(char type)
{
    return [type] {
        return std::string("tdma-base after=300\nsend report source=12") + (type == 'E' ? " type=E" : "") + "\n";
    };
}

const std::vector<UnitSpec> kTdmaFleet {
    {"BASE1", CVehicle::eTDMABase, "", kBasePort, "", 0},
    {"REMOTE12", CVehicle::eTDMARemote, "", "", "BASE1", 12},
};

const IncomingCase kCases[] = {
    {"GpsPhoneSmsThroughTheModem", {{kPhoneId, CVehicle::eBenefon, kPhoneNumber, "", "", 0}}, true, kPort,
     PhoneSmsScript, kPhoneId, 51.0 + 30.0 / 60 + 12.3 / 3600, -(7.0 / 60 + 30.0 / 3600), CSmsBenefonFix::kClassId,
     "Location Response", "Received Location Response SMS Message", ""},
    {"TdmaReportThroughItsBasesPort", kTdmaFleet, false, kBasePort, TdmaScript('N'), "REMOTE12",
     51.0 + 30.5 / 60, -(12.5 / 60), CTDMAPositionReportOutputNMsg::kClassId, "", "", ""},
    {"TdmaEmergencyReportRaisesAnSosEvent", kTdmaFleet, false, kBasePort, TdmaScript('E'), "REMOTE12",
     51.0 + 30.5 / 60, -(12.5 / 60), CTDMAPositionReportOutputNMsg::kClassId, "", "", "REMOTE12"},
};

// The program's one widget of the class; null when none.
template <class Widget>
Widget* FindWidget()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = dynamic_cast<Widget*>(widget)) return found;
    }
    return nullptr;
}

// Every cell's text of a tree's top-level rows.
std::vector<std::string> CellTexts(const QTreeWidget& tree)
{
    std::vector<std::string> texts;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        for (int column = 0; column < tree.columnCount(); ++column) {
            texts.push_back(tree.topLevelItem(row)->text(column).toStdString());
        }
    }
    return texts;
}

bool AnyContains(const std::vector<std::string>& texts, const std::string& part)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

class ProgramIncomingTest : public ::testing::TestWithParam<IncomingCase> {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    void TearDown() override { EndRun(m_program, m_sim); }

    // The document the program opens: the case's units, and the modem on
    // COM7 active when the case has one.
    void SaveOfficeDocument()
    {
        const IncomingCase& run = GetParam();
        SavingHost host(m_root.Folder(), false, run.modem ? std::vector<unsigned> {kPortNumber} : std::vector<unsigned> {});
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        for (const UnitSpec& spec : run.units) {
            auto unit = std::make_unique<CVehicle>(spec.id, spec.number);
            unit->SetUnitType(spec.type);
            if (!spec.number.empty()) unit->SetVoicePhoneNumber(spec.number);
            if (!spec.basePort.empty()) unit->SetBaseUnitPortId(spec.basePort);
            if (!spec.baseId.empty()) unit->SetBaseUnitId(spec.baseId);
            unit->SetRemoteUnitId(spec.remote);
            ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
        }
        document.GetResourceCollection()->NotifyVehicleCollectionChanged(document.GetVehicleCollection());
        ASSERT_TRUE(document.OnSaveDocument((m_root.Folder() / "Default.xxx").string())) << document.GetLastSaveError();
    }

    void StartOffice()
    {
        const IncomingCase& run = GetParam();
        SaveOfficeDocument();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), run.unit).empty());
        const fs::path simFolder = m_root.Folder() / "sim-run";
        fs::create_directories(simFolder);
        unitsim::UnitSimOptions options;
        options.port = run.port;
        options.transcript = simFolder / "transcript.txt";
        m_sim = unitsim::StartUnitSim(simFolder, run.script(), options);
        ASSERT_TRUE(m_sim && m_sim->Ready());

        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        m_program->UseSounds(std::make_unique<frametest::RecordingSounds>());
        ASSERT_EQ(m_program->Start(), std::nullopt);
        // Without a modem the user is told so at start; nothing else.
        const std::vector<std::string> expected =
            run.modem ? std::vector<std::string> {} : std::vector<std::string> {kNoModemText};
        EXPECT_EQ(m_boxes.Texts(), expected);
    }

    CMainFrame& Frame() { return *m_program->Frame(); }
    CResourceCollection& Resources() { return *m_program->Document()->GetResourceCollection(); }

    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        EXPECT_TRUE(PumpUntil(condition, kLimit))
            << what << " did not happen\n"
            << ReadText(m_root.Folder() / "Kovra.log") << "\nsimulator:\n"
            << ReadText(m_root.Folder() / "sim-run" / "transcript.txt");
    }

    bool At(const CVehiclePos& position) const
    {
        const IncomingCase& run = GetParam();
        return std::abs(position.GetLatitude() - run.latitude) < kDegreesSlack &&
               std::abs(position.GetLongitude() - run.longitude) < kDegreesSlack;
    }

    // The texts of the modeless window the View menu's item opens.
    template <class Window>
    std::vector<std::string> WindowTexts(const QString& item)
    {
        QAction* action = MenuItem(Frame(), {"&View", item});
        if (action == nullptr) return {"<no menu item>"};
        action->trigger();
        const Window* window = FindWidget<Window>();
        return window != nullptr ? CellTexts(*window->List()) : std::vector<std::string> {"<no window>"};
    }

    // Closes the program as an unattended close does: the real-time log
    // reaches the weekly files on the way out.
    void CloseProgram()
    {
        EXPECT_TRUE(m_program->CloseUnattended());
        m_program->Exit();
        m_program.reset();
    }

    CTemporaryDataRoot m_root {"kovra-incoming"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<COrbelApp> m_program;
    BoxAnswerer m_boxes;
};

TEST_P(ProgramIncomingTest, ThePositionReachesTheToteTheMapAndTheWeeklyFile)
{
    const IncomingCase& run = GetParam();
    StartOffice();
    if (HasFatalFailure()) return;
    Frame().ShowLeftPaneView(view::kTote);
    const auto resource = Resources().Find(run.unit);
    ASSERT_NE(resource, nullptr);

    // The unit's position, as the peer sent it, is its latest.
    CVehiclePos latest;
    WaitFor([&] { return resource->GetLatestPosition(latest) && At(latest); }, "the unit's position arriving");
    EXPECT_TRUE(latest.IsPositionValid());

    // The tote's row shows where it was last known.
    const auto toteCell = [&](int column) {
        const auto* row = m_program->Tote()->View().Grid().FindVehicleInList(run.unit);
        return row != nullptr ? row->Data().SubItem(column) : std::string("<no row>");
    };
    WaitFor([&] { const std::string text = toteCell(tote::s_iLastKnownColumn); return !text.empty() && text != "-" && text != "<no row>"; },
            "the tote showing the unit's last known place");
    if (!run.toteOutcome.empty()) {
        WaitFor([&] { return toteCell(tote::s_iLastCallCompletionColumn) == run.toteOutcome; },
                "the tote showing the SMS as the unit's last contact");
    }
    uitest::Shot(Frame(), ("program-incoming-tote-" + run.name).c_str());

    // Its symbol stands there on the main map.
    auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
    ASSERT_NE(map, nullptr);
    WaitFor(
        [&] {
            const platform::MapFeature* symbol = map->View().GetSymbolFeature(resource->GetVehicleSymbolId());
            return symbol != nullptr && std::abs(symbol->Point().latitude - run.latitude) < kDegreesSlack &&
                   std::abs(symbol->Point().longitude - run.longitude) < kDegreesSlack;
        },
        "the unit's symbol at its position on the main map");

    // The SMS History and the Event Viewer show what came in.
    if (!run.smsShown.empty()) {
        std::vector<std::string> texts;
        WaitFor([&] { return AnyContains(texts = WindowTexts<lumvex::sms::SmsHistoryDialog>("SMS History"), run.smsShown); },
                "the SMS in the SMS History");
        EXPECT_TRUE(AnyContains(texts, run.smsShown) && AnyContains(texts, run.unit)) << testing::PrintToString(texts);
    }
    if (!run.eventShown.empty()) {
        std::vector<std::string> texts;
        WaitFor([&] { return AnyContains(texts = WindowTexts<lumvex::events::EventViewerDialog>("E&vent Viewer"), run.eventShown); },
                "the event in the Event Viewer");
        EXPECT_TRUE(AnyContains(texts, run.eventShown)) << testing::PrintToString(texts);
        uitest::Shot(*FindWidget<lumvex::events::EventViewerDialog>(), ("program-incoming-events-" + run.name).c_str());
    }
    EXPECT_EQ(platform::WrongPayloadCount(), 0u);

    // The record is in the unit's weekly file once the program has closed.
    CloseProgram();
    const auto records = drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), run.unit);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const drevant::test::StoredRecord& record) { return record.classId == run.loggedClass; }))
        << records.size() << " records";
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgramIncomingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IncomingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kovra
