// Positions that reach the office without a call, through the whole
// program: a radio base on a port of its own relaying its remotes' fixes
// as radio frames, a TDMA base reporting its remotes' positions as report
// lines, and the texts units send to the office's modem (a GPS phone's
// position or emergency, an in-vehicle unit's event snippets, a logging
// unit's alarm with its NMEA lines) arriving as SMS in the modem's store.
// Each peer is the unit simulator on a pseudo-terminal speaking what the
// device speaks; the office is the real program, offscreen, over a document
// that knows the units (or with a TDMA base and its remote added in the
// Units dialog). The tests look where the user looks: the unit's row in the
// tote, its symbol on the main map, the SMS History, the Event Viewer and
// an event's own window (an emergency's alarm, acknowledgement and
// location); and, once the program has closed (the real-time log is
// flushed at shut-down), the unit's weekly file. The event windows are also
// shown where the system answers their headings' font with a symbol font.
//
// The table's cases differ only in data: the units, the port and its peer's
// script, the expected position and what else the user sees.
//
// One program per process: each case is its own ctest test.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/RadioMessages.h"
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
#include "kovra/tests/ModalDriving.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "kovra/tests/UnitEditorEntry.h"
#include "lumvex/dialogs/events/EventInfoWindow.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/dialogs/units/editor/pages/GeneralPage.h"
#include "lumvex/dialogs/units/editor/pages/RadioPage.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/ui/Edits.h"
#include "platform/ui/tests/FontTestSupport.h"
#include "platform/ui/tests/FontTestSupport.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace incoming_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

// A loaded 2-core machine starts the program and hears the peer in seconds.
constexpr auto kLimit = 20s;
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
    std::vector<std::string> eventShown;         // texts of one row of the Event Viewer (none: no event); its
                                                 // window opens at once
    bool alarm;                                  // the event is an emergency: the alarm sounds
    std::string answer;                          // the SMS text the unit is sent back ("": none looked for)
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

// The fix time of a GPS phone's text, so many minutes ago, as the phone
// writes it.
std::string PhoneFixTime(int minutesAgo = 0)
{
    return (CClock::GetUTCCurrentDateTime() - COleDateTimeSpan(0, 0, minutesAgo, 0)).Format("%d.%m.%Y %H:%M:%S");
}

// A GPS phone's position text ("!LOC"), battery 87 %: its fix at the
// latitude, taken so many minutes ago.
std::string PhoneLocationTextAt(const std::string& latitude, int minutesAgo)
{
    return sms_test::Layout(83, {{0, "!LOC"}, {11, "1"}, {16, "087"}, {27, latitude}, {39, kPhoneLongitude},
                                 {52, PhoneFixTime(minutesAgo)}, {72, "036"}, {80, "090"}});
}

// The same, its fix taken now at the phone's place.
std::string PhoneLocationText()
{
    return PhoneLocationTextAt(kPhoneLatitude, 0);
}

// A GPS phone's emergency with its network report ("!EGN"), its fix taken now.
std::string PhoneEmergencyText()
{
    return sms_test::Layout(64, {{0, "!EGN"}, {10, kPhoneLatitude}, {22, kPhoneLongitude}, {35, PhoneFixTime()},
                                 {57, "036"}, {61, "090"}});
}

constexpr const char* kVanId = "VAN3";
constexpr const char* kVanNumber = "07700903001";

// An in-vehicle unit's event snippets ("<EVT", its number, then each
// snippet's bytes in hexadecimal): its position now at 51.5 N 0.125 W
// (radians x 10^8: 0x055B8728 and -0x35436), 10 m/s heading 90, and a
// real-time event (0x3002).
std::string VanSnippetText()
{
    char seconds[9];
    std::snprintf(seconds, sizeof seconds, "%08lX", static_cast<unsigned long>(std::time(nullptr)));
    return std::string("<EVT_01") + kVanNumber + "_" + "0012" + seconds + "055B8728FFFCABCA000A005A" + "0108" + seconds +
           "3002";
}

constexpr const char* kLiteId = "LITE1";
constexpr const char* kLiteNumber = "07700904001";

// An NMEA 0183 sentence: "$", the body, "*", the XOR of the body's bytes
// in two hexadecimal digits.
std::string NmeaSentence(const std::string& body)
{
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum & 0xFF);
    return "$" + body + "*" + checksum;
}

// A logging unit's alarm SMS: the alarm line, then its fix now at
// 51.5 N 0.125 W ("GPRMC", 19.4 knots, course 90) and its pins ("GPIOP").
std::string LiteAlarmText()
{
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    return "ALARM AUTO-GEO-ALARM\r\n" +
           NmeaSentence("GPRMC," + now.Format("%H%M%S") + ".00,A,5130.0000,N,00007.5000,W,019.4,090.0," +
                        now.Format("%d%m%y") + ",,") +
           "\r\n" + NmeaSentence("GPIOP,00000001,00000000,0.00,0.00,12.6") + "\r\n";
}

// The modem's store receives a unit's text, sent from its number, a moment
// after start; the office reads it and deletes it from the store.
std::function<std::string()> UnitSmsScript(const char* number, std::string (*text)())
{
    return [number, text] {
        const std::string pdu =
            sms_test::Deliver(OriginatorAddress(number), "00", TimeStampNow(), sms_test::UserData7(text()));
        return std::string(kQuickLine) + "incoming 500 1 " + pdu + "\nexpect deleted 1\n";
    };
}

// The TDMA base reports remote 12: 5130.5000 N, 00012.5000 W (the
// simulator's report fields), of type `type`.
std::function<std::string()> TdmaScript(char type)
{
    return [type] {
        return std::string("tdma-base after=300\nsend report source=12") + (type == 'E' ? " type=E" : "") + "\n";
    };
}

// The radio base sends its own fix, then remote 1's: 51.52 N 0.15 W (the
// simulator's remote place).
std::string RadioScript()
{
    return "radio-base after=300\nsend base-fix\nsend remote-fix unit=1\nexpect host-init\n";
}

const std::vector<UnitSpec> kPhoneFleet {{kPhoneId, CVehicle::eBenefon, kPhoneNumber, "", "", 0}};
constexpr double kPhoneLatitudeDegrees = 51.0 + 30.0 / 60 + 12.3 / 3600;
constexpr double kPhoneLongitudeDegrees = -(7.0 / 60 + 30.0 / 3600);

const std::vector<UnitSpec> kVanFleet {{kVanId, CVehicle::eOwnPrimary, kVanNumber, "", "", 0}};

const std::vector<UnitSpec> kLiteFleet {{kLiteId, CVehicle::eSteppPrimary, kLiteNumber, "", "", 0}};

const std::vector<UnitSpec> kRadioFleet {
    {"BASE2", CVehicle::eFMBase, "", kBasePort, "", 0},
    {"RADIO1", CVehicle::eFMRemote, "", "", "BASE2", 1},
};

const std::vector<UnitSpec> kTdmaFleet {
    {"BASE1", CVehicle::eTDMABase, "", kBasePort, "", 0},
    {"REMOTE12", CVehicle::eTDMARemote, "", "", "BASE1", 12},
};

const IncomingCase kCases[] = {
    {"GpsPhoneSmsThroughTheModem", kPhoneFleet, true, kPort, UnitSmsScript(kPhoneNumber, PhoneLocationText), kPhoneId,
     kPhoneLatitudeDegrees, kPhoneLongitudeDegrees, CSmsBenefonFix::kClassId, "Location Response",
     "Received Location Response SMS Message", {}, false, ""},
    {"GpsPhoneEmergencySmsIsAcknowledged", kPhoneFleet, true, kPort, UnitSmsScript(kPhoneNumber, PhoneEmergencyText), kPhoneId,
     kPhoneLatitudeDegrees, kPhoneLongitudeDegrees, CSmsBenefonEmergencyFix::kClassId, "Emergency Alert",
     "Emergency SMS Received", {"SOS", kPhoneId}, true, "?EGN"},
    {"UnitsEventSnippetSmsThroughTheModem", kVanFleet, true, kPort, UnitSmsScript(kVanNumber, VanSnippetText), kVanId, 51.5, -0.125,
     CSmsSnippet::kClassId, "General Purpose Snippet SMS", "SMS Received Ok", {}, false, ""},
    {"LoggingUnitsAlarmSmsThroughTheModem", kLiteFleet, true, kPort, UnitSmsScript(kLiteNumber, LiteAlarmText), kLiteId,
     51.5, -0.125, CFalcomSteppAlarm::kClassId, "Ardo Lite Alarm SMS", "Received Alarm Event SMS Message",
     {"Geofence Warning", kLiteId}, false, ""},
    {"RadioRemoteFixThroughItsBasesPort", kRadioFleet, false, kBasePort, RadioScript, "RADIO1", 51.52, -0.15,
     CRadioRemoteFix::kClassId, "", "", {}, false, ""},
    {"TdmaReportThroughItsBasesPort", kTdmaFleet, false, kBasePort, TdmaScript('N'), "REMOTE12",
     51.0 + 30.5 / 60, -(12.5 / 60), CTDMAPositionReportOutputNMsg::kClassId, "", "", {}, false, ""},
    {"TdmaEmergencyReportRaisesAnSosEvent", kTdmaFleet, false, kBasePort, TdmaScript('E'), "REMOTE12",
     51.0 + 30.5 / 60, -(12.5 / 60), CTDMAPositionReportOutputNMsg::kClassId, "", "", {"SOS", "REMOTE12"}, true, ""},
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

// Each top-level row of a list as its cells' texts, joined by " | ".
std::vector<std::string> RowTexts(const QAbstractItemModel& model)
{
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
        rows.push_back(cells.join(" | ").toStdString());
    }
    return rows;
}

// Whether one row holds every part.
bool AnyRowHas(const std::vector<std::string>& rows, const std::vector<std::string>& parts)
{
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) { return row.find(part) != std::string::npos; });
    });
}

// Where a position should show and be logged.
struct Arrival {
    std::string unit;
    double latitude;
    double longitude;
    std::uint16_t loggedClass;  // the record class of the unit's weekly file
};

// An office run: the data root, a saved document, the simulator on a port
// and the program started over them; closed and checked at the end.
class IncomingOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    void TearDown() override { EndRun(m_program, m_sim); }

    // The document the program opens: the units, and the modem on COM7
    // active when asked.
    void SaveOfficeDocument(const std::vector<UnitSpec>& units, bool modem)
    {
        SavingHost host(m_root.Folder(), false, modem ? std::vector<unsigned> {kPortNumber} : std::vector<unsigned> {});
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        for (const UnitSpec& spec : units) {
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

    // The simulator on the port, then the program over the saved document.
    // Without a modem the user is told so at start; nothing else.
    void StartOffice(const std::string& port, const std::string& script, bool modem)
    {
        m_sim = StartSimulatorIn(m_root.Folder(), port, script);
        ASSERT_TRUE(m_sim && m_sim->Ready());

        StartProgramHearingSounds(m_program, m_sounds);
        if (HasFatalFailure()) return;
        const std::vector<std::string> expected = modem ? std::vector<std::string> {} : std::vector<std::string> {kNoModemText};
        EXPECT_EQ(m_boxes.Texts(), expected);
    }

    CMainFrame& Frame() { return *m_program->Frame(); }
    CResourceCollection& Resources() { return *m_program->Document()->GetResourceCollection(); }

    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        WaitOrReport(m_root.Folder(), condition, kLimit, what);
    }

    // The unit's position arrives, and the tote's row and the main map's
    // symbol show it; the tote is pictured as <shot>.
    void ExpectPositionShown(const Arrival& arrival, const std::string& shot)
    {
        const auto at = [&](double latitude, double longitude) {
            return std::abs(latitude - arrival.latitude) < kDegreesSlack &&
                   std::abs(longitude - arrival.longitude) < kDegreesSlack;
        };
        Frame().ShowLeftPaneView(view::kTote);
        WaitFor([&] { return Resources().Find(arrival.unit) != nullptr; }, "the unit's resource");
        const auto resource = Resources().Find(arrival.unit);
        ASSERT_NE(resource, nullptr);

        CVehiclePos latest;
        WaitFor([&] { return resource->GetLatestPosition(latest) && at(latest.GetLatitude(), latest.GetLongitude()); },
                "the unit's position arriving");
        EXPECT_TRUE(latest.IsPositionValid());

        WaitFor([&] {
            const std::string text = ToteCell(arrival.unit, tote::s_iLastKnownColumn);
            return !text.empty() && text != "-" && text != "<no row>";
        }, "the tote showing the unit's last known place");
        uitest::Shot(Frame(), ("program-incoming-tote-" + shot).c_str());

        auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
        ASSERT_NE(map, nullptr);
        WaitFor([&] {
            const platform::MapFeature* symbol = map->View().GetSymbolFeature(resource->GetVehicleSymbolId());
            return symbol != nullptr && at(symbol->Point().latitude, symbol->Point().longitude);
        }, "the unit's symbol at its position on the main map");
    }

    // Closes the program as an unattended close does: the real-time log
    // reaches the weekly files on the way out.
    void CloseProgram()
    {
        EXPECT_TRUE(m_program->CloseUnattended());
        m_program->Exit();
        m_program.reset();
    }

    // Closes the program; the unit's weekly file then holds a record of the class.
    void ExpectLoggedAfterClose(const Arrival& arrival)
    {
        CloseProgram();
        const auto records = drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), arrival.unit);
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const drevant::test::StoredRecord& record) { return record.classId == arrival.loggedClass; }))
            << records.size() << " records";
    }

    std::string ToteCell(const std::string& unit, int column)
    {
        const auto* row = m_program->Tote()->View().Grid().FindVehicleInList(unit);
        return row != nullptr ? row->Data().SubItem(column) : std::string("<no row>");
    }

    // The rows of the modeless window the View menu's item opens.
    template <class Window>
    std::vector<std::string> WindowRows(const QString& item)
    {
        QAction* action = MenuItem(Frame(), {"&View", item});
        if (action == nullptr) return {"<no menu item>"};
        action->trigger();
        const Window* window = FindWidget<Window>();
        return window != nullptr ? RowTexts(*window->List()->model()) : std::vector<std::string> {"<no window>"};
    }

    CTemporaryDataRoot m_root {"kovra-incoming"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<COrbelApp> m_program;
    frametest::RecordingSounds* m_sounds = nullptr;
    BoxAnswerer m_boxes;
};

class ProgramIncomingTest : public IncomingOffice, public ::testing::WithParamInterface<IncomingCase> {};
class ProgramIncomingSetUpTest : public IncomingOffice {};

TEST_P(ProgramIncomingTest, ThePositionReachesTheToteTheMapAndTheWeeklyFile)
{
    const IncomingCase& run = GetParam();
    const Arrival arrival {run.unit, run.latitude, run.longitude, run.loggedClass};
    SaveOfficeDocument(run.units, run.modem);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), run.unit).empty());
    StartOffice(run.port, run.script(), run.modem);
    if (HasFatalFailure()) return;
    ExpectPositionShown(arrival, run.name);
    if (HasFatalFailure()) return;

    if (!run.toteOutcome.empty()) {
        WaitFor([&] { return ToteCell(run.unit, tote::s_iLastCallCompletionColumn) == run.toteOutcome; },
                "the tote showing the SMS as the unit's last contact");
    }
    // The SMS History and the Event Viewer show what came in.
    if (!run.smsShown.empty()) {
        const std::vector<std::string> parts {run.unit, run.smsShown};
        std::vector<std::string> rows;
        WaitFor([&] { return AnyRowHas(rows = WindowRows<lumvex::sms::SmsHistoryDialog>("SMS History"), parts); },
                "the SMS in the SMS History");
        EXPECT_TRUE(AnyRowHas(rows, parts)) << testing::PrintToString(rows);
        uitest::Shot(*FindWidget<lumvex::sms::SmsHistoryDialog>(), ("program-incoming-sms-" + run.name).c_str());
    }
    // The event's window opens at once, before anyone opens the Event
    // Viewer; an emergency also sounds the alarm.
    if (!run.eventShown.empty()) {
        WaitFor([&] {
            const auto* info = FindWidget<lumvex::events::EventInfoWindow>();
            return info != nullptr && info->isVisible();
        }, "the event's window opening");
        uitest::Shot(*FindWidget<lumvex::events::EventInfoWindow>(), ("program-incoming-event-" + run.name).c_str());
    }
    EXPECT_EQ(m_sounds->Count("play alarm looping"), run.alarm ? 1 : 0) << testing::PrintToString(m_sounds->log);
    // The operator asks the emergency's window where it happened: told so,
    // the main map centres on the place. Then acknowledges: the alarm stops.
    if (run.alarm) {
        auto& info = *FindWidget<lumvex::events::EventInfoWindow>();
        QPushButton* location = ButtonOf(info, "Location...");
        ASSERT_TRUE(location != nullptr && location->isEnabled());
        const std::size_t boxes = m_boxes.Texts().size();
        location->click();
        ASSERT_EQ(m_boxes.Texts().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Texts().back(), "The location where the emergency occurred will be marked 'X'.\n"
                                          "Closing all event windows will clear the mark.");
        auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
        ASSERT_NE(map, nullptr);
        WaitFor([&] {
            return std::abs(map->MapControl().GetCenterY() - run.latitude) < kDegreesSlack &&
                   std::abs(map->MapControl().GetCenterX() - run.longitude) < kDegreesSlack;
        }, "the main map centred on the emergency");
        uitest::Shot(Frame(), ("program-incoming-location-" + run.name).c_str());

        QPushButton* acknowledge = ButtonOf(info, "Acknowledge");
        ASSERT_NE(acknowledge, nullptr);
        acknowledge->click();
        WaitFor([&] { return m_sounds->Count("stop alarm") == 1; }, "the alarm stopping");
    }
    if (!run.eventShown.empty()) {
        std::vector<std::string> rows;
        WaitFor([&] { return AnyRowHas(rows = WindowRows<lumvex::events::EventViewerDialog>("E&vent Viewer"), run.eventShown); },
                "the event in the Event Viewer");
        EXPECT_TRUE(AnyRowHas(rows, run.eventShown)) << testing::PrintToString(rows);
        EXPECT_FALSE(AnyRowHas(rows, {"Not Ack'ed"})) << testing::PrintToString(rows);
        uitest::Shot(*FindWidget<lumvex::events::EventViewerDialog>(), ("program-incoming-events-" + run.name).c_str());
    }
    if (!run.answer.empty()) {
        const auto unit = std::find_if(run.units.begin(), run.units.end(), [&](const UnitSpec& spec) { return spec.id == run.unit; });
        ASSERT_NE(unit, run.units.end());
        const std::string sent = "SMS to " + unit->number + ": " + run.answer;
        WaitFor([&] { return ReadText(m_root.Folder() / "sim-run" / "transcript.txt").find(sent) != std::string::npos; },
                "the unit's answer leaving the modem");
    }
    EXPECT_EQ(platform::WrongPayloadCount(), 0u);
    ExpectLoggedAfterClose(arrival);
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgramIncomingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IncomingCase>& info) { return info.param.name; });

// ---- the event windows where the system answers the headings' font with symbols ----

// Answers "Impact", the font of the event windows' headings, with the
// Dingbats before the program's application starts, as a stock Debian does.
struct ImpactAsDingbats {
    bool configured = uitest::AnswerWithSymbolFonts({{"Impact", uitest::kDingbats}});
};

class ProgramEventsUnderSymbolFontsTest : public ImpactAsDingbats, public IncomingOffice {};

// A GPS phone's emergency and a logging unit's geofence alarm arrive by SMS:
// each opens its window at once, and each heading ("Emergency:",
// "Warning:") is drawn in the Latin letters of a font that writes text.
TEST_F(ProgramEventsUnderSymbolFontsTest, TheEventWindowsHeadingsAreLatinLetters)
{
    if (!configured) GTEST_SKIP() << "needs a process of its own, whose application has not started (ctest runs it so)";
    std::vector<UnitSpec> units = kPhoneFleet;
    units.insert(units.end(), kLiteFleet.begin(), kLiteFleet.end());
    SaveOfficeDocument(units, true);
    if (HasFatalFailure()) return;
    const auto sms = [](const char* number, const std::string& text) {
        return sms_test::Deliver(OriginatorAddress(number), "00", TimeStampNow(), sms_test::UserData7(text));
    };
    StartOffice(kPort,
                std::string(kQuickLine) + "incoming 500 1 " + sms(kPhoneNumber, PhoneEmergencyText()) +
                    "\nincoming 600 2 " + sms(kLiteNumber, LiteAlarmText()) + "\n",
                true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(QFontInfo(QFont("Impact")).family(), uitest::kDingbats)
        << "the Dingbats of fonts-urw-base35 are missing (scripts/setup installs them)";

    const auto windowHeaded = [](const char* heading) -> lumvex::events::EventInfoWindow* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<lumvex::events::EventInfoWindow*>(widget);
            if (window != nullptr && window->isVisible() &&
                window->findChild<QTextEdit*>()->document()->begin().text() == heading)
                return window;
        }
        return nullptr;
    };
    for (const auto& [heading, picture] : {std::pair {"Emergency:", "program-event-symbol-fonts-emergency"},
                                           std::pair {"Warning:", "program-event-symbol-fonts-warning"}}) {
        SCOPED_TRACE(heading);
        WaitFor([&] { return windowHeaded(heading) != nullptr; }, std::string("the window headed ") + heading);
        lumvex::events::EventInfoWindow* window = windowHeaded(heading);
        if (window == nullptr) continue;
        uitest::KeepPicture(window->grab().toImage(), picture);
        QTextDocument& text = *window->findChild<QTextEdit*>()->document();
        uitest::ExpectDrawnInLatinLetters(text, text.begin());
    }
}

// ---- a TDMA base and its remote made in the Units dialog ----

// One unit of a TDMA base's fleet as a user enters it in the unit editor:
// its identifier, "Radio" on the general page, then on the radio page
// either "Base Unit" with its serial port or "Remote Unit" with its base
// and its number at the base.
std::function<void(CEditUnitZelkPrefsDialog&)> EnterRadioUnit(const UnitSpec& spec)
{
    return [spec](CEditUnitZelkPrefsDialog& editor) {
        using namespace uniteditor;
        programtest::EnterUnitIdentifier(editor, spec.id).RadioChoice()->click();
        auto& radio = dynamic_cast<CEditUnitRadioCommsSubDialog&>(editor.Page(eRadioPage));
        editor.ShowPage(&radio);
        if (!spec.basePort.empty()) {
            radio.BaseUnitButton()->click();
            radio.PortList()->setCurrentText(QString::fromStdString(spec.basePort));
        } else {
            radio.RemoteUnitButton()->click();
            radio.BaseUnitList()->setCurrentText(QString::fromStdString(spec.baseId));
            static_cast<platform::ui::CGorvNumericEdit*>(radio.RemoteIdEdit())->SetText(std::to_string(spec.remote));
        }
        editor.accept();
    };
}

// Group > Units...: each unit added in the editor, in order.
void AddUnitsInTheDialog(CMainFrame& frame, const std::vector<UnitSpec>& units)
{
    kovra_test::WhenModalIs<CVehicleCollectionDialog>([units](CVehicleCollectionDialog& dialog) {
        for (const UnitSpec& spec : units) {
            kovra_test::WhenModalIs<CEditUnitZelkPrefsDialog>(EnterRadioUnit(spec));
            dialog.GetControls().add->click();
        }
        dialog.GetControls().close->click();
    });
    QAction* item = frame.Action(command::kUnits);
    ASSERT_NE(item, nullptr);
    frame.UpdateCommandStates();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
}

// A user with a TDMA base reporting on COM8 adds the base and its remote in
// the Units dialog of a fresh document: the office opens the base's port
// and hears the remote's reports from then on.
TEST_F(ProgramIncomingSetUpTest, ATdmaBaseAddedInTheUnitsDialogIsHeardAtOnce)
{
    const Arrival arrival {"REMOTE12", 51.0 + 30.5 / 60, -(12.5 / 60), CTDMAPositionReportOutputNMsg::kClassId};
    SaveOfficeDocument({}, false);
    if (HasFatalFailure()) return;
    // A base reports its remotes all the time.
    StartOffice(kBasePort, "tdma-base after=300 every=500\nsend report source=12\n", false);
    if (HasFatalFailure()) return;

    AddUnitsInTheDialog(Frame(), kTdmaFleet);
    if (HasFatalFailure()) return;
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string> {kNoModemText});
    const CVehicleCollection& units = *m_program->Document()->GetVehicleCollection();
    const std::unique_ptr<CVehicle> base = units.GetVehicleCopyWithId("BASE1");
    const std::unique_ptr<CVehicle> remote = units.GetVehicleCopyWithId("REMOTE12");
    ASSERT_TRUE(base && remote);
    EXPECT_TRUE(base->IsATDMABaseUnit());
    EXPECT_EQ(base->GetBaseUnitPortId(), kBasePort);
    EXPECT_TRUE(remote->IsATDMARemoteUnit());
    EXPECT_EQ(remote->GetBaseUnitId(), "BASE1");
    EXPECT_EQ(remote->GetRemoteUnitId(), 12);

    ExpectPositionShown(arrival, "dialog");
    if (HasFatalFailure()) return;
    ExpectLoggedAfterClose(arrival);
}


// Two position texts of the phone arrive out of order (SMS may): the older
// fix, arriving second, leaves the unit where the newer one put it, in the
// tote and on the map alike; both are logged.
TEST_F(ProgramIncomingSetUpTest, AnOlderFixArrivingLaterLeavesTheUnitAtTheNewerOne)
{
    SaveOfficeDocument(kPhoneFleet, true);
    if (HasFatalFailure()) return;
    const std::string address = OriginatorAddress(kPhoneNumber);
    const std::string newer = sms_test::Deliver(address, "00", TimeStampNow(), sms_test::UserData7(PhoneLocationText()));
    const std::string older = sms_test::Deliver(address, "00", TimeStampNow(),
                                                sms_test::UserData7(PhoneLocationTextAt("N52.00.00,0", 10)));
    StartOffice(kPort, std::string(kQuickLine) + "incoming 500 1 " + newer + "\nincoming 500 2 " + older +
                           "\nexpect deleted 1\nexpect deleted 2\n", true);
    if (HasFatalFailure()) return;

    const CSmsHistory& history = *m_program->Document()->GetSmsHistory();
    WaitFor([&] { return history.GetCount() == 2; }, "both SMS arriving");
    // The tote has weighed the older fix (and says it refused it).
    WaitFor([&] { return ReadText(m_root.Folder() / "Kovra.log").find("NOT later than old Fix time for PHONE1") != std::string::npos; },
            "the older fix reaching the tote");
    const Arrival arrival {kPhoneId, kPhoneLatitudeDegrees, kPhoneLongitudeDegrees, CSmsBenefonFix::kClassId};
    ExpectPositionShown(arrival, "out-of-order");
    if (HasFatalFailure()) return;
    CloseProgram();
    const auto records = drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), kPhoneId);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const drevant::test::StoredRecord& record) { return record.classId == CSmsBenefonFix::kClassId; }),
              2);
}

// A TDMA base reporting a remote the fleet does not know (source 13): the
// office logs it under "Unknown Vehicle", and the known remote is unmoved.
TEST_F(ProgramIncomingSetUpTest, AReportOfAnUnknownRemoteIsLoggedUnderUnknownVehicle)
{
    SaveOfficeDocument(kTdmaFleet, false);
    if (HasFatalFailure()) return;
    StartOffice(kBasePort, "tdma-base after=300\nsend report source=13\nsend report source=0\n", false);
    if (HasFatalFailure()) return;
    // The base's own report (source 0, logged under the base) comes after the stranger's.
    const auto base = Resources().Find("BASE1");
    ASSERT_NE(base, nullptr);
    CVehiclePos position;
    WaitFor([&] { return base->GetLatestPosition(position) && position.IsPositionValid(); }, "the base's own report");
    EXPECT_FALSE(Resources().Find("REMOTE12")->GetLatestPosition(position) && position.IsPositionValid());
    CloseProgram();
    const auto reports = [](const std::string& unit) {
        const auto records = drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), unit);
        return std::count_if(records.begin(), records.end(), [](const drevant::test::StoredRecord& record) {
            return record.classId == CTDMAPositionReportOutputNMsg::kClassId;
        });
    };
    EXPECT_EQ(reports("Unknown Vehicle"), 1);
    EXPECT_EQ(reports("BASE1"), 1);
    EXPECT_EQ(reports("REMOTE12"), 0);
}

// A position SMS from a number no unit has: the office still empties the
// modem's store, shows the SMS in the SMS History under its number and on
// the diagnostic screen as from "<Unknown Vehicle>", but logs nothing.
TEST_F(ProgramIncomingSetUpTest, AnSmsFromAnUnknownNumberIsShownButNotLogged)
{
    SaveOfficeDocument(kPhoneFleet, true);
    if (HasFatalFailure()) return;
    const std::string stranger = "07700999999";
    const std::string pdu = sms_test::Deliver(OriginatorAddress(stranger), "00", TimeStampNow(),
                                              sms_test::UserData7(PhoneLocationText()));
    StartOffice(kPort, std::string(kQuickLine) + "incoming 500 1 " + pdu + "\nexpect deleted 1\n", true);
    if (HasFatalFailure()) return;

    // Shown under its number.
    const std::vector<std::string> parts {stranger, "Location Response"};
    std::vector<std::string> rows;
    WaitFor([&] { return AnyRowHas(rows = WindowRows<lumvex::sms::SmsHistoryDialog>("SMS History"), parts); },
            "the SMS in the SMS History");
    EXPECT_TRUE(AnyRowHas(rows, parts)) << testing::PrintToString(rows);
    // The diagnostic screen names no unit for it.
    ASSERT_TRUE(Frame().RunCommand(command::kDiagnosticScreen));
    const auto* diagnostics = qobject_cast<const QTreeView*>(Frame().View(view::kDiagnostic));
    ASSERT_NE(diagnostics, nullptr);
    const std::vector<std::string> line {"COM7 ReceivedSMSMessage:", "From: <Unknown Vehicle> (" + stranger + ")"};
    WaitFor([&] { return AnyRowHas(RowTexts(*diagnostics->model()), line); }, "the SMS's line on the diagnostic screen");
    CVehiclePos position;
    EXPECT_FALSE(Resources().Find(kPhoneId)->GetLatestPosition(position) && position.IsPositionValid());
    CloseProgram();
    EXPECT_TRUE(drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), kPhoneId).empty());
}

}  // namespace incoming_cases
}  // namespace
}  // namespace kovra
