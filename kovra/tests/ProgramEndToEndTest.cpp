// The whole office in this process: a document saved with GSM units on a
// schedule that calls them shortly and the modem on COM7 active, then the
// program started over it with COM7 mapped to a simulated modem and units
// (unitsim on a pseudo-terminal). The scheduler calls the units on its own,
// their fixes land in their weekly files, the tote shows each call, and a
// driver's message in a download reaches the frame.
//
// The document is written before the program starts (the back end's facade
// is started once per process), by a document host that reports COM7 as
// the active modem, as the program's own host does when it saves.
//
// One program per process: each test here is its own ctest test (a second
// COrbelApp in one process is not supported). The scheduler looks for due
// units once a minute, so each run takes a little over a minute.
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/DataFiles.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/StatusPaneTexts.h"
#include "kovra/tests/FrameTestSupport.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "comms/sms/SmsTextMessage.h"
#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"
#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"
#include "lumvex/dialogs/drivermessages/pending/PendingMessagesDialog.h"
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"
#include "lumvex/views/AnimateCtrlEx.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/messages/MessageView.h"
#include "lumvex/views/overview/OverviewMapWindow.h"
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "platform/dispatch/MessagePayload.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "platform/archive/Archive.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/MessageCollection.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace scheduled_call_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

constexpr const char* kScheduleName = "Soon";
constexpr int kFixes = 12;
constexpr int kCannedRecord = 5;  // the log record that is a driver's message, 1-based
constexpr int kDatePane = 4;
// A unit called at today's slot is next called at tomorrow's, nearly a day on.
constexpr long kHoursToTomorrowsCall = 23;  // the frame's status pane with the date
// The one call of the day falls this far after the document is saved. The
// scheduler's first pass comes a minute after the program opens the
// document, so any slot before that is called at that pass: this one leaves
// a loaded machine most of a minute to start the program, at no cost in time.
constexpr int kCallAfterSeconds = 55;
// Generous: the scheduler looks for due units once a minute, and a loaded
// 2-core machine starts the program and makes a call in seconds.
constexpr auto kCallLimit = 300s;
// A quick line: no pacing, a short escape guard.

struct UnitSpec {
    std::string id;
    std::string number;
    std::string simSettings;  // extra unitsim settings of the unit
};

// The records of the unit's weekly files under the log database's permanent log.
std::vector<drevant::test::StoredRecord> WeeklyRecordsOf(const std::string& unitId)
{
    return drevant::test::WeeklyRecords(NOrbelDatabase::GetPersistentDirectory(), unitId);
}

// The sequence numbers of the unit's fixes in its weekly files, ascending.
std::vector<std::uint16_t> WeeklyFixesOf(const std::string& unitId)
{
    return drevant::test::WeeklyFixes(NOrbelDatabase::GetPersistentDirectory(), unitId);
}

// The fixes 0 to count - 1, each once, leaving out `missing` (-1: none).
std::vector<std::uint16_t> FixNumbers(int count, int missing = -1)
{
    std::vector<std::uint16_t> numbers;
    for (int number = 0; number < count; ++number) {
        if (number != missing) numbers.push_back(static_cast<std::uint16_t>(number));
    }
    return numbers;
}

// A schedule with one call a day, every day, kCallAfterSeconds from now
// (local time, as the scheduler reads it).
std::unique_ptr<CLogSchedule> ScheduleCallingSoon()
{
    auto schedule = std::make_unique<CLogSchedule>();
    schedule->SetScheduleName(kScheduleName);
    schedule->SetMaxTries(3);
    schedule->SetRetryWaitPeriod(1);
    const double soon = static_cast<double>(CClock::GetLocalDateTime()) +
                        kCallAfterSeconds * CClock::GetSecondFraction();
    const double timeOfDay = soon - std::floor(soon);
    schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), COleDateTime(timeOfDay)));
    return schedule;
}

// An office run: the data root, the saved document, the simulator on COM7
// and the program started over them; closed and checked at the end.
class ProgramEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    void TearDown() override
    {
        EndRun(m_program, m_sim);
    }

    // Saves the office's document as the program's default one: the units
    // on the schedule, live, and the modem on COM7 active.
    void SaveOfficeDocument(const std::vector<UnitSpec>& units)
    {
        SavingHost host(m_root.Folder(), m_lowPriorityModem);
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        auto schedule = ScheduleCallingSoon();
        const CLogSchedule* scheduleRef = schedule.get();
        ASSERT_TRUE(document.GetLogScheduleCollection()->AddSchedule(schedule));
        for (const UnitSpec& spec : units) {
            auto unit = std::make_unique<CVehicle>(spec.id, spec.number);
            unit->SetLogScheduleName(kScheduleName);
            unit->SetAccessCode("CODE");
            ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
        }
        CResourceCollection& resources = *document.GetResourceCollection();
        resources.NotifyVehicleCollectionChanged(document.GetVehicleCollection());
        for (const UnitSpec& spec : units) {
            ASSERT_NE(resources.Find(spec.id), nullptr);
            resources.Find(spec.id)->SetResourceLiveness(true, scheduleRef);
        }
        ASSERT_TRUE(document.OnSaveDocument((m_root.Folder() / "Default.xxx").string()))
            << document.GetLastSaveError();
    }

    // The document, the simulator with the units behind COM7, and the
    // program started over them with COM7 up from the saved document.
    void StartOffice(const std::vector<UnitSpec>& units)
    {
        SaveOfficeDocument(units);
        if (HasFatalFailure()) return;
        std::string script = kQuickLine;
        for (const UnitSpec& spec : units) {
            ASSERT_TRUE(WeeklyRecordsOf(spec.id).empty());
            script += "unit " + spec.number + " seed=1 session=" + std::to_string(kFixes) + " " + spec.simSettings +
                      "\n";
        }
        m_sim = StartSimulatorIn(m_root.Folder(), kPort, script);
        ASSERT_TRUE(m_sim && m_sim->Ready());

        StartProgramHearingSounds(m_program, m_sounds);
        if (HasFatalFailure()) return;

        // The saved document brought COM7 back: no "no modem" message.
        drevant::CModemCollection* modems = drevant::CDrevant::GetInstance().GetModemCollection();
        ASSERT_NE(modems, nullptr);
        EXPECT_TRUE(modems->IsModemActive(kPort));
        for (const std::string& text : m_boxes.Texts()) ADD_FAILURE() << "message at start: " << text;
    }

    CMainFrame& Frame() { return *m_program->Frame(); }
    CResourceCollection& Resources() { return *m_program->Document()->GetResourceCollection(); }

    // Waits for the condition; on time-out says what the office and the
    // simulator did.
    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        WaitOrReport(m_root.Folder(), condition, kCallLimit, what);
    }

    // True once the unit's call has ended and its outcome is stored.
    bool CallEnded(const std::string& unitId)
    {
        COleDateTime hangup;
        NPhoneGlobals::E_OutboundCallCompletionType completion {};
        std::uint8_t tries = 0;
        return Resources().GetLatestCallInfo(unitId, hangup, completion, tries) &&
               hangup.GetStatus() == COleDateTime::valid && !Resources().Find(unitId)->IsCallInProgress();
    }

    CTemporaryDataRoot m_root {"kovra-e2e"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<COrbelApp> m_program;
    frametest::RecordingSounds* m_sounds = nullptr;
    BoxAnswerer m_boxes;
    bool m_lowPriorityModem = false;
};

TEST_F(ProgramEndToEndTest, ScheduledUnitIsCalledAndItsLogReachesTheWeeklyFiles)
{
    StartOffice({{"VAN1", "07700901001", ""}});
    if (HasFatalFailure()) return;

    // Every fix of the unit's log, once.
    WaitFor([] { return WeeklyFixesOf("VAN1") == FixNumbers(kFixes); }, "the unit's fixes reaching its weekly files");

    EXPECT_TRUE(Frame().windowTitle().contains("Default.xxx")) << Frame().windowTitle().toStdString();
    EXPECT_EQ(Frame().PaneText(kDatePane).toStdString(), DatePaneText(std::time(nullptr)));
    uitest::Shot(Frame(), "program-end-to-end");

    // The modem thread's diagnostic lines reach the diagnostic screen.
    ASSERT_TRUE(Frame().RunCommand(command::kDiagnosticScreen));
    const auto* diagnostics = qobject_cast<const QTreeView*>(Frame().View(view::kDiagnostic));
    ASSERT_NE(diagnostics, nullptr);
    WaitFor(
        [model = diagnostics->model()] {
            const int columns = model->columnCount();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, 0).data().toString() + model->index(row, columns - 1).data().toString();
                if (text.contains("COM7")) return true;
            }
            return false;
        },
        "a line of the modem on COM7 in the diagnostic view");
    EXPECT_EQ(platform::WrongPayloadCount(), 0u);
    uitest::Shot(Frame(), "program-diagnostics");

    // On this screen the main menu's copy takes the diagnostic lines, and
    // "Call Unit Now" waits for a unit the user called.
    QAction* copy = MenuItem(Frame(), {"&Edit", "&Copy To Clipboard"});
    QAction* callAgain = MenuItem(Frame(), {"&Unit", "&Call Unit Now"});
    ASSERT_TRUE(copy != nullptr && callAgain != nullptr);
    Frame().UpdateCommandStates();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(callAgain->isEnabled()) << "only the scheduler called";
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("COM7"))
        << QGuiApplication::clipboard()->text().left(200).toStdString();
}

// Reads one cell of the tote's row of a unit.
std::string ToteCell(COrbelApp& program, const std::string& unitId, int column)
{
    const auto* row = program.Tote()->View().Grid().FindVehicleInList(unitId);
    if (row == nullptr) return "<no row>";
    return column == 0 ? row->Data().label : row->Data().SubItem(column);
}

TEST_F(ProgramEndToEndTest, ToteShowsEachUnitsCallAfterTheSchedulerPolledBoth)
{
    const std::vector<UnitSpec> units {{"VAN1", "07700901001", ""}, {"VAN2", "07700901002", ""}};
    StartOffice(units);
    if (HasFatalFailure()) return;
    Frame().ShowLeftPaneView(view::kTote);

    // Each call ends, the scheduler books the next one and the tote shows it.
    const auto shownRescheduled = [&](const std::string& unitId) {
        const COleDateTime next = Resources().Find(unitId)->GetNextCallTimeFromNow();
        return CallEnded(unitId) && next.GetStatus() == COleDateTime::valid &&
               CClock::GetDifferenceInSeconds(CClock::GetLocalDateTime(), next) > kHoursToTomorrowsCall * 3600 &&
               ToteCell(*m_program, unitId, tote::s_iNextCallColumn) == next.Format("%c");
    };
    WaitFor([&] { return shownRescheduled("VAN1") && shownRescheduled("VAN2"); }, "both units' calls shown ending");
    WaitFor([] { return WeeklyFixesOf("VAN1") == FixNumbers(kFixes) && WeeklyFixesOf("VAN2") == FixNumbers(kFixes); },
            "both units' fixes reaching their weekly files");

    for (const UnitSpec& unit : units) {
        SCOPED_TRACE(unit.id);
        CResource& resource = *Resources().Find(unit.id);
        COleDateTime hangup;
        NPhoneGlobals::E_OutboundCallCompletionType completion {};
        std::uint8_t tries = 0;
        resource.GetLatestCallInfo(hangup, completion, tries);
        EXPECT_EQ(completion, CSuperToteView::s_nCallOk);
        EXPECT_EQ(ToteCell(*m_program, unit.id, tote::s_iLastCallCompletionColumn),
                  NOrbelGlobals::GetCallCompletionString(completion));
        EXPECT_EQ(ToteCell(*m_program, unit.id, tote::s_iCallStatusColumn), hangup.Format("%c"));
        // The download's last fix is the unit's position.
        CVehiclePos position;
        ASSERT_TRUE(resource.GetLatestPosition(position));
        EXPECT_NE(ToteCell(*m_program, unit.id, tote::s_iLastKnownColumn), "-");
    }
    uitest::Shot(Frame(), "program-end-to-end-tote");
}

bool Contains(const platform::GeoRect& outer, const platform::GeoRect& inner)
{
    constexpr double kSlack = 1e-6;
    return outer.west <= inner.west + kSlack && outer.east >= inner.east - kSlack &&
           outer.south <= inner.south + kSlack && outer.north >= inner.north - kSlack;
}

bool Contains(const platform::GeoRect& area, const platform::GeoPoint& point)
{
    return Contains(area, platform::GeoRect {point.longitude, point.latitude, point.longitude, point.latitude});
}

bool SameArea(const platform::GeoRect& a, const platform::GeoRect& b)
{
    return Contains(a, b) && Contains(b, a);
}

// True when a map's view is the one chosen for the area: all of it shows,
// and it fills the view across or up and down.
bool ShowsJust(const platform::GeoRect& view, const platform::GeoRect& area)
{
    constexpr double kSlack = 1e-6;
    return Contains(view, area) && (std::abs((view.east - view.west) - (area.east - area.west)) < kSlack ||
                                    std::abs((view.north - view.south) - (area.north - area.south)) < kSlack);
}

// The maps follow the office's work through the real windows, driven by
// their own controls: a called unit's position reaches its symbol on the
// main map (the symbol made when the document opened, its ids kept by the
// unit's resource); the replay's "Go to" brings the unit into the main
// map's view, which the overview outlines and pans to; an area dragged on
// the overview becomes the main map's view; and the replay's "Track" of
// the unit's day draws the trail on the main map, and "Play" moves the
// track vehicle to the last fix.
TEST_F(ProgramEndToEndTest, TheMapsFollowAUnitsPositionTheOverviewAndTheReplay)
{
    const UnitSpec van {"VAN1", "07700901001", ""};
    StartOffice({van});
    if (HasFatalFailure()) return;
    auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
    auto* overview = dynamic_cast<overview::COverviewMapWindow*>(Frame().View(view::kOverview));
    auto* column = dynamic_cast<QScrollArea*>(Frame().View(view::kTrack));
    auto* replay = column != nullptr ? dynamic_cast<replay::CTrackVehicleView*>(column->widget()) : nullptr;
    ASSERT_TRUE(map != nullptr && overview != nullptr && replay != nullptr);
    Frame().ShowLeftPaneView(view::kMainMap);
    CResource& resource = *Resources().Find(van.id);
    const auto at = [](const platform::GeoPoint& point, const CVehiclePos& position) {
        return std::abs(point.longitude - position.GetLongitude()) < 1e-9 &&
               std::abs(point.latitude - position.GetLatitude()) < 1e-9;
    };

    // The call's fixes: the unit's symbol stands at its latest position.
    CVehiclePos latest;
    WaitFor([&] { return CallEnded(van.id) && WeeklyFixesOf(van.id) == FixNumbers(kFixes); }, "the unit's call");
    ASSERT_TRUE(resource.GetLatestPosition(latest) && latest.IsPositionValid());
    ASSERT_NE(resource.GetVehicleSymbolId(), 0) << "the map made the unit's symbol and the resource kept its id";
    WaitFor(
        [&] {
            const platform::MapFeature* symbol = map->View().GetSymbolFeature(resource.GetVehicleSymbolId());
            return symbol != nullptr && at(symbol->Point(), latest);
        },
        "the unit's symbol at its latest position");
    const platform::GeoPoint unitAt {latest.GetLongitude(), latest.GetLatitude()};

    // The replay's "Go to": the unit lay beyond the main map's view, which
    // now shows it; the overview outlines that view and pans to it.
    replay->TargetPage().SetSelectedVehicle(van.id);
    ASSERT_NE(ButtonOf(replay->TargetPage(), "Go to"), nullptr);
    ASSERT_FALSE(Contains(map->MapControl().GetBounds(), unitAt)) << "the sample maps lie elsewhere";
    ButtonOf(replay->TargetPage(), "Go to")->click();
    WaitFor(
        [&] {
            const auto outline = overview->View().RectangleBounds();
            return Contains(map->MapControl().GetBounds(), unitAt) && outline &&
                   SameArea(*outline, map->MapControl().GetBounds()) &&
                   Contains(overview->MapControl().GetBounds(), unitAt);
        },
        "the main map showing the unit, outlined on the overview");
    uitest::Shot(Frame(), "program-end-to-end-map-unit");

    // An area dragged around the unit on the overview becomes the main
    // map's view; the main map's view comes back to the overview as its outline.
    CMapX& overviewControl = overview->MapControl();
    const QPoint from = overviewControl.ConvertToScreen({unitAt.longitude - 0.1, unitAt.latitude + 0.07}).toPoint();
    const QPoint to = overviewControl.ConvertToScreen({unitAt.longitude + 0.1, unitAt.latitude - 0.07}).toPoint();
    const platform::GeoPoint corner1 = overviewControl.ConvertToMap(from.x(), from.y());
    const platform::GeoPoint corner2 = overviewControl.ConvertToMap(to.x(), to.y());
    const platform::GeoRect area {std::min(corner1.longitude, corner2.longitude), std::min(corner1.latitude, corner2.latitude),
                                  std::max(corner1.longitude, corner2.longitude), std::max(corner1.latitude, corner2.latitude)};
    ASSERT_GE(area.east - area.west, overview::kMinimumArea);
    ASSERT_GE(area.north - area.south, overview::kMinimumArea) << "a smaller drag sends the minimum square";
    QTest::mousePress(&overviewControl, Qt::LeftButton, {}, from);
    QTest::mouseRelease(&overviewControl, Qt::LeftButton, {}, to);
    WaitFor([&] { return ShowsJust(map->MapControl().GetBounds(), area); }, "the main map showing the overview's area");
    WaitFor(
        [&] {
            const auto outline = overview->View().RectangleBounds();
            return outline && SameArea(*outline, map->MapControl().GetBounds());
        },
        "the overview outlining the main map's view");
    uitest::Shot(*overview, "program-end-to-end-overview");

    // The replay of the unit's day: the track drawn on the main map, then
    // played to its end.
    const COleDateTime day = latest.GetLocalDateOnly();
    replay->TargetPage().PeriodList()->setCurrentIndex(0);  // "1 Day"
    replay->TargetPage().TrackDatePicker()->setDate(QDate(day.GetYear(), day.GetMonth(), day.GetDay()));
    const std::size_t boxesBefore = m_boxes.Texts().size();
    ASSERT_NE(ButtonOf(*replay, "Track"), nullptr);
    ButtonOf(*replay, "Track")->click();
    ASSERT_EQ(m_boxes.Texts().size(), boxesBefore) << ::testing::PrintToString(m_boxes.Texts());
    EXPECT_TRUE(map->View().HasTrail());
    EXPECT_EQ(replay->Track().GetMessageCount(), static_cast<unsigned long>(kFixes));
    uitest::Shot(Frame(), "program-end-to-end-replay-trail");
    QTest::mouseClick(replay->DisplayedUnitPage().PlayButton(), Qt::LeftButton);
    WaitFor(
        [&] {
            const platform::MapFeature* vehicle = map->View().GetSymbolFeature(map->View().GetTrackSymbolId());
            return replay->DisplayedUnitPage().IsStopped() && vehicle != nullptr && at(vehicle->Point(), latest);
        },
        "the track vehicle played to the last fix");
    uitest::Shot(*column, "program-end-to-end-replay");

    // No window message was dropped in the whole run, start-up included.
    EXPECT_EQ(platform::WrongPayloadCount(), 0u) << "every message carried its own type";
    EXPECT_EQ(ReadText(m_root.Folder() / "Kovra.log").find("dropped:"), std::string::npos);
}

TEST_F(ProgramEndToEndTest, DriversMessageInADownloadAlertsTheFrame)
{
    // The unit's log holds a driver's canned message among its fixes; the
    // preferences ask for the frame to come forward (their default).
    StartOffice({{"VAN1", "07700901001", "canned=" + std::to_string(kCannedRecord)}});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Frame().MailBox()->IsPlaying());
    Frame().showMinimized();

    WaitFor([&] { return Frame().MailBox()->IsPlaying(); }, "the mailbox animation starting");
    EXPECT_TRUE(Resources().AreThereAnyUnreadInCabMsgs());
    EXPECT_EQ(m_sounds->Count("play incoming once"), 1) << testing::PrintToString(m_sounds->log);
    EXPECT_FALSE(Frame().isMinimized());
    uitest::Shot(Frame(), "program-end-to-end-driver-message");
    EXPECT_EQ(ToteCell(*m_program, "VAN1", tote::s_iInboxColumn), "");
}

// ---- driver messages and SMS, through the menus and dialogs ----

// Chooses the menu item, running `inDialog` on the modal dialog it opens.
void ChooseInDialog(CMainFrame& frame, const std::vector<QString>& path, std::function<void(QWidget*)> inDialog)
{
    QAction* item = MenuItem(frame, path);
    ASSERT_NE(item, nullptr) << path.back().toStdString();
    uitest::WhenModal(std::move(inDialog));
    item->trigger();
}

// The composer as a user fills it in: the unit ticked, the text typed,
// "Urgent (use SMS)" as asked (in-cab only), then Send.
std::function<void(QWidget*)> Compose(const std::string& unit, const std::string& text, bool urgent)
{
    return [=](QWidget* modal) {
        auto* composer = dynamic_cast<drivermessages::CSendInCabMessageDialog*>(modal);
        ASSERT_NE(composer, nullptr) << modal->metaObject()->className();
        composer->Tree().SetTickedItems({unit});
        composer->Edit().setPlainText(QString::fromStdString(text));
        if (composer->DeliverBySms().isVisibleTo(composer)) composer->DeliverBySms().setChecked(urgent);
        for (QAbstractButton* button : composer->findChild<QDialogButtonBox*>()->buttons()) {
            if (button->text() == "Send") button->click();
        }
    };
}

// The texts of a tree's rows, children included.
std::vector<std::string> RowTexts(const QTreeWidget& tree, int column)
{
    std::vector<std::string> texts;
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        texts.push_back(item->text(column).toStdString());
        for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) visit(tree.topLevelItem(i));
    return texts;
}

// The program's one widget of the class (the windows have no meta-object
// of their own, so they are told apart by their C++ type); null when none.
template <class Widget>
Widget* FindWidget()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = dynamic_cast<Widget*>(widget)) return found;
    }
    return nullptr;
}

bool AnyContains(const std::vector<std::string>& texts, const std::string& part)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

TEST_F(ProgramEndToEndTest, DriverMessagesAndSmsSentFromTheMenusLeaveTheOffice)
{
    const std::string unit = "VAN1";
    const std::string number = "07700901001";
    const std::string urgentText = "Urgent: ring the office";
    const std::string uploadText = "Collect at depot 4";
    const std::string smsText = "Please call the office";
    const std::string question = "Are you sure you wish to delete all completed messages?";
    m_lowPriorityModem = true;
    // The unit's log holds a driver's message: an incoming one, unread
    // until someone reads it, so not a completed message.
    StartOffice({{unit, number, "canned=" + std::to_string(kCannedRecord)}});
    if (HasFatalFailure()) return;
    const unsigned long wrongBefore = platform::WrongPayloadCount();
    const fs::path transcript = m_root.Folder() / "sim-run" / "transcript.txt";
    const auto simulatorGot = [&](const std::string& line) { return ReadText(transcript).find(line) != std::string::npos; };
    const QString messaging = "Me&ssaging";

    // An in-cab text for the next data call: pending, and the tote's outbox shows it.
    ChooseInDialog(Frame(), {messaging, "&Send In-Cab Message..."}, Compose(unit, uploadText, false));
    if (HasFatalFailure()) return;
    WaitFor([&] { return !Resources().Find(unit)->GetIdsOfPendingUploadMessages().empty(); },
            "the in-cab text waiting for the unit");
    std::vector<std::string> pending;
    ChooseInDialog(Frame(), {messaging, "P&ending Messages..."}, [&](QWidget* modal) {
        auto* dialog = dynamic_cast<drivermessages::CPendingMessagesDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        pending = RowTexts(dialog->MessageTree(), 0);
        dialog->reject();
    });
    EXPECT_TRUE(AnyContains(pending, uploadText)) << testing::PrintToString(pending);
    const auto outbox = [&] {
        const auto* row = m_program->Tote()->View().Grid().FindVehicleInList(unit);
        if (row == nullptr) return -1;
        const auto& images = row->Data().cellImages;
        const auto image = images.find(tote::s_iOutboxColumn);
        return image != images.end() ? image->second : tote::s_iBlankImage;
    };
    EXPECT_EQ(outbox(), tote::s_iRedEnvelopeImage);

    // An urgent in-cab text and a free-text SMS leave by SMS at once.
    ChooseInDialog(Frame(), {messaging, "&Send In-Cab Message..."}, Compose(unit, urgentText, true));
    ChooseInDialog(Frame(), {messaging, "Send SMS Message..."}, Compose(unit, smsText, false));
    if (HasFatalFailure()) return;
    WaitFor([&] { return simulatorGot("SMS to " + number + ": >CAB_") && simulatorGot("_" + urgentText + "\n"); },
            "the urgent in-cab text reaching the modem");
    WaitFor([&] { return simulatorGot("SMS to " + number + ": " + smsText + "\n"); },
            "the free-text SMS reaching the modem");

    // The SMS history and the message view show the free-text SMS.
    const CSmsHistory& smsHistory = *m_program->Document()->GetSmsHistory();
    WaitFor([&] {
        for (int i = 0; i < smsHistory.GetCount(); ++i) {
            if (smsHistory.GetTextMessage(i)->GetDecodedAsText() == smsText) return true;
        }
        return false;
    }, "the free-text SMS in the SMS history");
    QAction* smsHistoryItem = MenuItem(Frame(), {"&View", "SMS History"});
    ASSERT_NE(smsHistoryItem, nullptr);
    smsHistoryItem->trigger();
    const auto* smsWindow = FindWidget<lumvex::sms::SmsHistoryDialog>();
    ASSERT_NE(smsWindow, nullptr);
    const auto smsWindowTexts = [&] {
        std::vector<std::string> texts;
        for (int column = 0; column < smsWindow->List()->columnCount(); ++column) {
            const auto cells = RowTexts(*smsWindow->List(), column);
            texts.insert(texts.end(), cells.begin(), cells.end());
        }
        return texts;
    };
    EXPECT_TRUE(PumpUntil([&] { return AnyContains(smsWindowTexts(), smsText); }, 10s))
        << testing::PrintToString(smsWindowTexts());
    Frame().ShowLeftPaneView(view::kMessage);
    auto* messageView = FindWidget<messageview::CMessageView>();
    ASSERT_NE(messageView, nullptr);
    const auto viewTexts = [&] { return RowTexts(messageView->Grid(), messageview::kColMessage); };
    EXPECT_TRUE(AnyContains(viewTexts(), smsText)) << testing::PrintToString(viewTexts());
    EXPECT_TRUE(AnyContains(viewTexts(), urgentText)) << testing::PrintToString(viewTexts());

    // The unit's next call takes the pending text; the driver's message comes in.
    WaitFor([&] { return simulatorGot("unit " + number + " took upload item") && simulatorGot(uploadText) && CallEnded(unit); },
            "the pending in-cab text delivered at the unit's call");
    WaitFor([&] { return outbox() == tote::s_iBlankImage; }, "the tote's outbox emptying");
    WaitFor([&] { return Resources().AreThereAnyUnreadInCabMsgs(); }, "the driver's message arriving");
    // The office has no text for the driver's preset: the view shows the
    // words the unit sent (the simulator's driver sends "ON WAY").
    WaitFor([&] { return AnyContains(viewTexts(), "ON WAY"); }, "the unit's words in the message view");
    COnScreenMessageHistory& history = *m_program->Document()->GetOnScreenMessageHistory();
    const int before = history.GetCount();
    uitest::Shot(Frame(), "program-end-to-end-messages");

    // Delete All Messages asks, then removes the completed (outgoing) messages
    // and keeps the unread incoming one.
    const std::size_t boxesBefore = m_boxes.Texts().size();
    QAction* deleteAll = MenuItem(Frame(), {messaging, "Delete All Messages"});
    ASSERT_NE(deleteAll, nullptr);
    deleteAll->trigger();
    ASSERT_EQ(m_boxes.Texts().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes.Texts().back(), question);
    EXPECT_LT(history.GetCount(), before);
    bool onlyUnreadIncoming = history.GetCount() >= 1;
    history.ForEachMessage([&](COnScreenMessage& message) { onlyUnreadIncoming &= message.IsIncoming() && !message.IsRead(); });
    EXPECT_TRUE(onlyUnreadIncoming);
    EXPECT_FALSE(AnyContains(viewTexts(), smsText)) << testing::PrintToString(viewTexts());
    uitest::Shot(Frame(), "program-end-to-end-messages-deleted");

    // No window message was dropped on the way.
    EXPECT_EQ(platform::WrongPayloadCount(), wrongBefore);
    EXPECT_EQ(ReadText(m_root.Folder() / "Kovra.log").find("dropped:"), std::string::npos);
}

}  // namespace scheduled_call_cases
}  // namespace
}  // namespace kovra
