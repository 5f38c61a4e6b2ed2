// Reports made through the program's own menus, end to end: the program
// runs offscreen over a document with one unit; the unit's log (fixes a
// minute apart from 1 January 2025 00:00 UTC and one journey) is downloaded
// from the unit simulator on a pseudo-terminal into the weekly files. Then
// the user opens Tools > Reports and, in the report centre that comes back
// after each report, makes the unit's location report, its position report
// and its Excel workbook over that day, asks for a day without a log, and
// then closes the centre.
//
// Each report runs through the real halves: the centre hands the choice to
// the back end's report runner, which asks the main frame for the progress
// window and the wait cursor and then for the viewer. The figures checked
// are worked out from the simulated log itself (its fixes' places and its
// journey's minutes), not from what the report code computes; the workbook
// is read by LibreOffice, a real spreadsheet reader.
//
// One program per process, as every end-to-end run; no scheduler wait: the
// unit is called at once. The run takes seconds plus the spreadsheet
// reader's start.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/extraction/excel/ExcelExport.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "lumvex/dialogs/progress/ProgressThread.h"
#include "lumvex/dialogs/reports/ReportCentreDialog.h"
#include "lumvex/dialogs/reports/UnitTickTree.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "tools/unitsim/SessionLog.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "platform/paths/DataPaths.h"
#include "zentrice/reports/ReportTypes.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace report_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;
using lumvex::reports::CReportDialog;
using reportcentre::CReportCentreDialog;

constexpr const char* kUnit = "VAN1";
constexpr const char* kUnitNumber = "07700901001";
constexpr std::uint32_t kSeed = 1;
constexpr int kFixes = 12;
constexpr unitsim::JourneyScript kJourney {2, 9};  // ignition on at 00:02, off at 00:09
constexpr auto kLimit = 120s;                      // generous for a loaded 2-core machine
constexpr const char* kSoffice = "/usr/bin/soffice";
// Comma separated, double quotes, UTF-8, cells as shown, every sheet to a file of its own.
constexpr const char* kCsvFilter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1";
// The viewer shows distances to two places: half a hundredth either way,
// and as much again for the unit's own rounding of what it measured.
constexpr double kShownDistanceTolerance = 0.01;

// "HH:MM" of a minute of the simulated log's first hour.
std::string Minute(int minute)
{
    char text[8];
    std::snprintf(text, sizeof text, "00:%02d", minute);
    return text;
}

// What the simulated log is, from its own script: where each fix is and
// how far the unit went between two of them (the great-circle distance,
// as the office measures a leg).
struct LogFacts {
    unitsim::SessionLog log {kSeed, kFixes, {kJourney}};

    double LegsMiles(int fromMinute, int toMinute) const
    {
        double km = 0.0;
        for (int minute = fromMinute + 1; minute <= toMinute; ++minute) {
            const auto from = log.FixPosition(minute - 1);
            const auto to = log.FixPosition(minute);
            km += NOrbelMetrics::GetDistanceKm(from.longitude, from.latitude, to.longitude, to.latitude,
                                               NOrbelMetrics::eDistanceHaversine);
        }
        return NOrbelMetrics::ConvertKmToImperialMiles(km);
    }
    // How far the fix is from the office's home, in miles to one place.
    std::string MilesFromHome(int minute, double homeLatitude, double homeLongitude) const
    {
        const auto at = log.FixPosition(minute);
        const double km = NOrbelMetrics::GetDistanceKm(homeLongitude, homeLatitude, at.longitude, at.latitude,
                                                       NOrbelMetrics::eDistanceHaversine);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", NOrbelMetrics::ConvertKmToImperialMiles(km));
        return text;
    }
    // The fix's speed in whole miles an hour, the nearest as every report
    // shows it: the unit stores hundredths of a metre a second.
    long SpeedMph(int minute) const
    {
        const double stored = std::lround(log.FixPosition(minute).speedMetresPerSecond * 100.0) / 100.0;
        return std::lround(NOrbelMetrics::MetresPerSecondToMph(stored));
    }
};

// What the user saw of one report in the viewer: the caption, the heading,
// each section's rows (cells by column header) over every page.
struct ShownReport {
    std::string caption;
    std::map<std::string, std::string> heading;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> sections;
    bool waitCursorShown = false;  // the wait cursor still up while the viewer showed
    bool progressUp = false;       // a progress window still up then
};

// What the user saw of one progress window: its caption, and at its end
// its last text and whether the wait cursor was showing.
struct ShownProgress {
    std::string caption;
    std::string lastText;
    bool waitCursorAtEnd = false;
};

// A message box as it came up: its text, and whether a progress window and
// the wait cursor were still showing then.
struct ShownBox {
    std::string text;
    bool progressUp = false;
    bool waitCursor = false;
};

bool ProgressWindowUp()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<lumvex::CProgressDialog*>(window) != nullptr && window->isVisible()) return true;
    }
    return false;
}

bool WaitCursorShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Notes every report progress window of the program as it shows and goes,
// and what was on the screen when each message box came up.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { QApplication::instance()->installEventFilter(this); }
    ~ProgressWatch() override { QApplication::instance()->removeEventFilter(this); }
    const std::vector<ShownProgress>& Shown() const { return m_shown; }
    const std::vector<ShownBox>& Boxes() const { return m_boxes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box != nullptr && event->type() == QEvent::Show) {
            m_boxes.push_back({box->text().toStdString(), ProgressWindowUp(), WaitCursorShown()});
            return false;
        }
        auto* progress = dynamic_cast<lumvex::CProgressDialog*>(watched);
        if (progress == nullptr) return false;
        if (event->type() == QEvent::Show) {
            m_shown.push_back({progress->windowTitle().toStdString(), {}, false});
        } else if (event->type() == QEvent::Hide && !m_shown.empty()) {
            m_shown.back().lastText = progress->GetText();
            m_shown.back().waitCursorAtEnd = WaitCursorShown();
        }
        return false;
    }

private:
    std::vector<ShownProgress> m_shown;
    std::vector<ShownBox> m_boxes;
};

// Takes the desktop's "open this file" for files, as the spreadsheet
// program would be handed the workbook.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<std::string> paths;

public slots:
    void Open(const QUrl& url) { paths.push_back(url.toLocalFile().toStdString()); }
};

// What the user exports a report to from its viewer: the file type chosen
// in the export dialog, and the file.
struct ExportAsked {
    const char* filter;
    fs::path file;
};

// A report the user asks for: its type, over the unit, from a day for the
// period of the centre's list (0 "1 Day", 2 "5 Days"), and what the user
// exports from its viewer.
struct ReportAsked {
    int type;
    QDate day;
    int period = 0;
    std::vector<ExportAsked> exports = {};
};

// The user at the report centre: each time the centre comes up it makes
// the next report of the list or, with none left, is closed; each viewer
// that opens is read, pictured and closed. Any other window is left to
// whoever answers it, until the time limit: then the user closes whatever
// dialog holds the program (the run fails, but ends).
class ReportCentreUser {
public:
    explicit ReportCentreUser(std::vector<ReportAsked> reports)
        : m_reports(std::move(reports)), m_giveUpAt(std::chrono::steady_clock::now() + kLimit)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Act(); });
        m_timer.start();
    }
    const std::vector<ShownReport>& Viewed() const { return m_viewed; }
    int CentresSeen() const { return m_centres; }
    bool Closed() const { return m_closed; }
    std::vector<std::string> centreFaults;  // what a centre refused

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* centre = dynamic_cast<CReportCentreDialog*>(modal)) {
            ++m_centres;
            if (m_next < m_reports.size()) {
                MakeReport(*centre, m_reports[m_next++]);
            } else {
                m_closed = true;
                centre->GetControls().close->click();
            }
        } else if (auto* files = qobject_cast<QFileDialog*>(modal); files != nullptr && m_exporting) {
            ChooseExport(*files);
        } else if (auto* viewer = dynamic_cast<CReportDialog*>(modal); viewer != nullptr && !m_exporting) {
            if (!ExportNext(*viewer)) Read(*viewer);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal);
                   dialog != nullptr && dynamic_cast<lumvex::CProgressDialog*>(dialog) == nullptr &&
                   std::chrono::steady_clock::now() > m_giveUpAt) {
            centreFaults.push_back("left open: " + dialog->windowTitle().toStdString());
            dialog->reject();
        }
    }

    void MakeReport(CReportCentreDialog& centre, const ReportAsked& asked)
    {
        const int type = asked.type;
        const CReportCentreDialog::Controls& controls = centre.GetControls();
        const QString text = QString::fromStdString(zentrice::ReportTypeText(type).value_or("?"));
        const QList<QListWidgetItem*> rows = controls.types->findItems(text, Qt::MatchExactly);
        if (rows.size() != 1) {
            centreFaults.push_back("report type not offered: " + text.toStdString());
            controls.close->click();
            return;
        }
        controls.types->setCurrentItem(rows.front());
        controls.startDate->setDate(asked.day);
        controls.period->setCurrentIndex(asked.period);
        controls.after->setChecked(true);
        controls.tree->SetAllCheckMarks(false);
        const QList<QTreeWidgetItem*> units =
            controls.tree->findItems(kUnit, Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (units.size() != 1) {
            centreFaults.push_back("the unit is not in the centre's tree once");
            controls.close->click();
            return;
        }
        units.front()->setCheckState(0, Qt::Checked);
        uitest::Shot(centre, ("report-centre-" + text.toStdString()).c_str());
        controls.create->click();
    }

    // Presses Export for the report's next export, if any is left: the
    // export dialog comes up (modal) and is answered by ChooseExport; the
    // viewer is left alone until then.
    bool ExportNext(CReportDialog& viewer)
    {
        const std::vector<ExportAsked>& exports = m_reports[m_next - 1].exports;
        if (m_exported >= exports.size()) return false;
        m_exporting = &exports[m_exported++];
        for (QPushButton* button : viewer.findChildren<QPushButton*>()) {
            if (button->text() == "Export") {
                // Clicked from an event of its own: the export dialog's
                // loop then runs this user's timer again.
                QTimer::singleShot(0, button, &QPushButton::click);
                return true;
            }
        }
        centreFaults.push_back("the viewer has no Export button");
        m_exporting = nullptr;
        return false;
    }

    // The export dialog: the file type and the file, as the user picks them.
    void ChooseExport(QFileDialog& files)
    {
        const ExportAsked& asked = *m_exporting;
        if (!files.nameFilters().contains(asked.filter)) {
            centreFaults.push_back(std::string("file type not offered: ") + asked.filter);
            files.reject();
            return;
        }
        files.selectNameFilter(asked.filter);
        emit files.filterSelected(asked.filter);
        // The name typed in, as the user does after choosing the type
        // (the type's choice renames what was there).
        if (auto* name = files.findChild<QLineEdit*>("fileNameEdit"))
            name->setText(QString::fromStdString(asked.file.string()));
        else
            files.selectFile(QString::fromStdString(asked.file.string()));
        uitest::Shot(files, ("report-viewer-export-" + asked.file.extension().string().substr(1)).c_str());
        static_cast<QDialog&>(files).accept();  // "Save"
        m_exporting = nullptr;
    }

    void Read(CReportDialog& viewer)
    {
        m_exported = 0;
        ShownReport report;
        report.caption = viewer.GetCaption();
        report.waitCursorShown = WaitCursorShown();
        report.progressUp = ProgressWindowUp();
        for (const auto& field : viewer.Document().Heading()) report.heading[field.label] = field.value;
        for (std::size_t page = 0; page < viewer.PageCount(); ++page) {
            viewer.ShowPage(page);
            for (const auto& section : viewer.ShownPage().sections) {
                for (const auto& row : section.rows) {
                    std::map<std::string, std::string> cells;
                    for (std::size_t column = 0; column < row.cells.size() && column < section.headers.size();
                         ++column) {
                        cells[section.headers[column]] = row.cells[column];
                    }
                    report.sections[section.title].push_back(std::move(cells));
                }
            }
        }
        viewer.ShowPage(0);
        uitest::Shot(viewer, ("report-viewer-" + std::to_string(m_viewed.size() + 1)).c_str());
        m_viewed.push_back(std::move(report));
        viewer.reject();  // "Close"
    }

    QTimer m_timer;
    std::vector<ReportAsked> m_reports;
    const std::chrono::steady_clock::time_point m_giveUpAt;
    std::size_t m_next = 0;
    std::size_t m_exported = 0;                  // exports made from the viewer up now
    const ExportAsked* m_exporting = nullptr;    // the export whose dialog is awaited
    std::vector<ShownReport> m_viewed;
    int m_centres = 0;
    bool m_closed = false;
};

class ProgramReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    void TearDown() override { EndRun(m_program, m_sim); }

    // The default document with the unit and the modem on COM7 active.
    void SaveDocumentWithTheUnit() { SaveDocumentWithUnit(m_root.Folder(), kUnit, kUnitNumber); }

    // The unit's log: `settings` of the simulator's unit line, by default
    // the fixes from 1 January 2025 and the one journey.
    void StartSimulatorAndProgram(std::string settings = "session=" + std::to_string(kFixes) + " journey=" +
                                                         std::to_string(kJourney.onMinute) + "-" +
                                                         std::to_string(kJourney.offMinute))
    {
        const std::string unit =
            std::string("unit ") + kUnitNumber + " seed=" + std::to_string(kSeed) + " " + settings + "\n";
        m_sim = StartSimulatorIn(m_root.Folder(), kPort, kQuickLine + unit);
        ASSERT_TRUE(m_sim && m_sim->Ready());
        m_boxes = std::make_unique<BoxAnswerer>(TestName());
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
    }

    // The unit's whole log in its weekly files, by a call made at once.
    void DownloadTheUnitsLog(int fixes = kFixes)
    {
        const std::string unit = kUnit;
        drevant::CDrevant::GetInstance().CallVehicleNow(&unit, nullptr);
        CResourceCollection& resources = *m_program->Document()->GetResourceCollection();
        WaitFor(
            [&] {
                return drevant::test::WeeklyFixes(NOrbelDatabase::GetPersistentDirectory(), kUnit).size() ==
                           static_cast<std::size_t>(fixes) &&
                       !resources.Find(kUnit)->IsCallInProgress();
            },
            "the unit's log reaching its weekly files");
    }

    // Chooses Tools > Reports... as the user does.
    void ChooseToolsReports()
    {
        for (QAction* top : m_program->Frame()->menuBar()->actions()) {
            if (top->text().remove('&') != "Tools" || top->menu() == nullptr) continue;
            emit top->menu()->aboutToShow();
            for (QAction* item : top->menu()->actions()) {
                if (item->text().section('\t', 0, 0).remove('&') == "Reports...") {
                    ASSERT_TRUE(item->isEnabled());
                    item->trigger();
                    return;
                }
            }
        }
        FAIL() << "no Tools > Reports...";
    }

    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        WaitOrReport(m_root.Folder(), condition, kLimit, what);
    }

    // The workbook's sheets as a spreadsheet user reads them: LibreOffice
    // converts each to CSV; the rows of the unit's sheet, cells split.
    std::vector<std::vector<std::string>> SheetRows(const fs::path& workbook)
    {
        const fs::path out = m_root.Folder() / "csv";
        const std::string command = std::string(kSoffice) + " -env:UserInstallation=file://" +
                                    (m_root.Folder() / "office-profile").string() + " --headless --convert-to '" +
                                    kCsvFilter + "' --outdir '" + out.string() + "' '" + workbook.string() +
                                    "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const fs::path sheet = out / (workbook.stem().string() + "-" + kUnit + ".csv");
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(ReadText(sheet));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
            rows.push_back(std::move(cells));
        }
        EXPECT_FALSE(rows.empty()) << "no sheet " << sheet;
        return rows;
    }

    CTemporaryDataRoot m_root {"kovra-reports"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<BoxAnswerer> m_boxes;
    std::unique_ptr<COrbelApp> m_program;
};

double Number(const std::string& shown) { return shown.empty() ? -1.0 : std::stod(shown); }

// What a command writes to its standard output.
std::string CommandText(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

TEST_F(ProgramReportsTest, ReportsMadeFromToolsReportsShowTheDownloadedLog)
{
    ASSERT_TRUE(fs::exists(kSoffice)) << "the spreadsheet reader (libreoffice-calc-nogui, scripts/setup) is missing";
    SaveDocumentWithTheUnit();
    StartSimulatorAndProgram();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(m_boxes->Texts().empty()) << testing::PrintToString(m_boxes->Texts());
    DownloadTheUnitsLog();
    if (HasFailure()) return;

    const LogFacts facts;
    ProgressWatch progress;
    OpenedFiles opened;
    const QDate logDay(2025, 1, 1);
    ReportCentreUser user({{zentrice::eReportLocation, logDay},
                           {zentrice::eReportPosition, logDay},
                           {zentrice::eReportExcelGraphic, logDay},
                           {zentrice::eReportLocation, logDay.addDays(1)}});
    const std::size_t boxesBefore = m_boxes->Texts().size();
    ChooseToolsReports();
    if (HasFatalFailure()) return;

    // The centre came back after each report and was closed after the last.
    EXPECT_TRUE(user.Closed());
    EXPECT_EQ(user.CentresSeen(), 5);
    EXPECT_EQ(user.centreFaults, std::vector<std::string> {});
    EXPECT_FALSE(WaitCursorShown()) << "the wait cursor stayed";

    // Each framework report had its progress window, with the wait cursor
    // on until it went; the day without a log stopped at its first step.
    ASSERT_EQ(progress.Shown().size(), 3u);
    for (const ShownProgress& shown : progress.Shown()) EXPECT_TRUE(shown.waitCursorAtEnd) << shown.caption;
    EXPECT_EQ(progress.Shown()[0].caption, "Creating Vehicle Report");
    EXPECT_EQ(progress.Shown()[1].caption, "Creating Position Report");
    EXPECT_EQ(progress.Shown()[2].caption, "Creating Vehicle Report");
    for (std::size_t made : {0u, 1u}) {
        EXPECT_NE(progress.Shown()[made].lastText.find("Populating Report"), std::string::npos)
            << progress.Shown()[made].lastText;
    }
    EXPECT_NE(progress.Shown()[2].lastText.find(std::string("Collating Data for ") + kUnit), std::string::npos)
        << progress.Shown()[2].lastText;

    // The one box of the whole session says the day had no log, once the
    // progress window and the wait cursor had gone.
    const std::vector<std::string> boxes = m_boxes->Texts();
    EXPECT_EQ(std::vector<std::string>(boxes.begin() + static_cast<long>(boxesBefore), boxes.end()),
              std::vector<std::string> {"Sorry, there is not data logged for the vehicle for this period"});
    ASSERT_EQ(progress.Boxes().size(), 1u);
    EXPECT_FALSE(progress.Boxes()[0].progressUp);
    EXPECT_FALSE(progress.Boxes()[0].waitCursor);

    ASSERT_EQ(user.Viewed().size(), 2u);
    for (const ShownReport& report : user.Viewed()) {
        SCOPED_TRACE(report.caption);
        EXPECT_FALSE(report.waitCursorShown);
        EXPECT_FALSE(report.progressUp);
    }

    // The location report: the unit's one journey, from its ignition-on
    // minute to its ignition-off one, over the legs between its fixes.
    const ShownReport& location = user.Viewed()[0];
    EXPECT_EQ(location.caption, drevant::CDrevant::GetInstance().GetApplicationName() + " Location Report");
    EXPECT_EQ(location.heading.at("Vehicle"), kUnit);
    // It stood at its ignition-on fix and moved from the next one until its
    // last fix before ignition-off.
    EXPECT_EQ(location.heading.at("Moving Time"), "0:0" + std::to_string(kJourney.offMinute - kJourney.onMinute - 1) + ":00");
    const auto& activity = location.sections.at("Activity");
    std::vector<std::map<std::string, std::string>> journeys;
    for (const auto& row : activity) {
        if (row.at("Type") == "Journey") journeys.push_back(row);
    }
    ASSERT_EQ(journeys.size(), 1u) << testing::PrintToString(activity);
    EXPECT_NE(journeys[0].at("Start").find(Minute(kJourney.onMinute)), std::string::npos) << journeys[0].at("Start");
    EXPECT_NE(journeys[0].at("End").find(Minute(kJourney.offMinute)), std::string::npos) << journeys[0].at("End");
    EXPECT_EQ(journeys[0].at("Time"), "0:07:00");
    EXPECT_NEAR(Number(journeys[0].at("Distance")), facts.LegsMiles(kJourney.onMinute, kJourney.offMinute),
                kShownDistanceTolerance);

    // The position report: every fix of the day, the first at 00:00 and the
    // last at 00:11, and the distance along all of them.
    const ShownReport& positions = user.Viewed()[1];
    EXPECT_EQ(positions.caption, drevant::CDrevant::GetInstance().GetApplicationName() + " Position Report");
    // Its period is the one day entered, not a moment of it.
    EXPECT_EQ(positions.heading.at("Analysis End"), positions.heading.at("Analysis Start"));
    const auto& units = positions.sections.at("Units");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].at("Unit"), kUnit);
    EXPECT_EQ(units[0].at("Fixes"), std::to_string(kFixes));
    EXPECT_NE(units[0].at("First Fix").find(Minute(0)), std::string::npos) << units[0].at("First Fix");
    EXPECT_NE(units[0].at("Last Fix").find(Minute(kFixes - 1)), std::string::npos) << units[0].at("Last Fix");
    EXPECT_NEAR(Number(units[0].at("Distance")), facts.LegsMiles(0, kFixes - 1), kShownDistanceTolerance);
    // A row per fix, each with the leg the unit logged since the one before.
    int minute = 0;
    for (const auto& row : positions.sections.at("Positions")) {
        if (row.at("Fix Time").empty()) continue;
        SCOPED_TRACE(minute);
        EXPECT_NE(row.at("Fix Time").find(Minute(minute)), std::string::npos) << row.at("Fix Time");
        EXPECT_NEAR(Number(row.at("Distance")), minute > 0 ? facts.LegsMiles(minute - 1, minute) : 0.0,
                    kShownDistanceTolerance);
        ++minute;
    }
    EXPECT_EQ(minute, kFixes);

    // The Excel export: the workbook handed to the user holds the unit's
    // sheet with a row per fix, its time, its speed and how far from home.
    ASSERT_EQ(opened.paths.size(), 1u);
    const fs::path workbook = opened.paths.front();
    double homeLatitude = 0.0;
    double homeLongitude = 0.0;
    m_program->Document()->GetHomeLocation(homeLatitude, homeLongitude);
    EXPECT_EQ(workbook.filename(), drevant::excel::kWorkbookName);
    const auto rows = SheetRows(workbook);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(2 + kFixes)) << testing::PrintToString(rows);
    EXPECT_EQ(rows[0].at(0).rfind(std::string("Vehicle: ") + kUnit + " from ", 0), 0u) << rows[0].at(0);
    EXPECT_EQ(rows[1], (std::vector<std::string> {"Date/Time UTC (Universal Time)", "Speed (mph)", "Miles from Home"}));
    for (int minute = 0; minute < kFixes; ++minute) {
        SCOPED_TRACE(minute);
        const std::vector<std::string>& row = rows[static_cast<std::size_t>(2 + minute)];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[0], "01 Jan " + Minute(minute));
        EXPECT_EQ(row[1], std::to_string(facts.SpeedMph(minute)));
        EXPECT_EQ(row[2], facts.MilesFromHome(minute, homeLatitude, homeLongitude));
    }

    EXPECT_EQ(ReadText(m_root.Folder() / "Kovra.log").find("dropped:"), std::string::npos);
}

// The days of the spring clock change through the real program: a unit
// without ignition wiring logs a fix a minute from local midnight on 29
// March 2026 (clocks forward at 01:00 UTC) for 150 minutes. The location
// report says the unit logged no ignition over the day alone as within five
// days round it; the position report lists every fix either way; from its
// viewer the user exports it as PDF, as a workbook and as CSV, each read
// back by an outside reader. The Excel Graphic workbook, with no program on
// this desktop to open it, is told with its place.
TEST_F(ProgramReportsTest, ClockChangeDayReportsAndExportsThroughTheMenus)
{
    constexpr int kDayFixes = 150;
    const report_test::ScopedReportZone london(report_fleet::kLondon);
    SaveDocumentWithTheUnit();
    StartSimulatorAndProgram("session=" + std::to_string(kDayFixes) + " log-start=2026-03-29T00:00");
    if (HasFatalFailure()) return;
    DownloadTheUnitsLog(kDayFixes);
    if (HasFailure()) return;
    // Reports in local time, as the Preferences' time zone choice sets it:
    // the day then has 23 hours.
    OrbelPrefs.UseLocalTimeZoneForExtraction = 1;

    const QDate day(2026, 3, 29);
    const QDate fiveDaysRound = day.addDays(-2);
    constexpr int kOneDay = 0, kFiveDays = 2;
    const fs::path out = m_root.Folder() / "exports";
    fs::create_directories(out);
    ReportCentreUser user({{zentrice::eReportLocation, day, kOneDay},
                           {zentrice::eReportLocation, fiveDaysRound, kFiveDays},
                           {zentrice::eReportPosition, day, kOneDay,
                            {{"PDF Files (*.pdf)", out / "position.pdf"},
                             {"Excel Workbooks (*.xlsx)", out / "position.xlsx"},
                             {"CSV Files (*.csv)", out / "position.csv"}}},
                           {zentrice::eReportPosition, fiveDaysRound, kFiveDays},
                           {zentrice::eReportExcelGraphic, day, kOneDay}});
    const std::size_t boxesBefore = m_boxes->Texts().size();
    ChooseToolsReports();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(user.Closed());
    EXPECT_EQ(user.centreFaults, std::vector<std::string> {});

    const std::vector<std::string> all = m_boxes->Texts();
    const std::vector<std::string> boxes(all.begin() + static_cast<long>(boxesBefore), all.end());
    const std::string noIgnition = "Sorry, there are no ignition messages logged for the vehicle for this period";
    ASSERT_EQ(boxes.size(), 3u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], noIgnition);  // the day alone
    EXPECT_EQ(boxes[1], noIgnition);  // the day within five
    const fs::path workbook = platform::DataPath("Crystal Reports") / drevant::excel::kWorkbookName;
    EXPECT_NE(boxes[2].find("\n" + workbook.string() + "\n"), std::string::npos) << boxes[2];
    EXPECT_TRUE(fs::exists(workbook));

    ASSERT_EQ(user.Viewed().size(), 2u);
    for (const ShownReport& positions : user.Viewed()) {
        const auto& units = positions.sections.at("Units");
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].at("Fixes"), std::to_string(kDayFixes));
    }

    // The exports of the day's position report, read back.
    EXPECT_NE(CommandText("pdftotext '" + (out / "position.pdf").string() + "' -").find("Position Report"),
              std::string::npos);
    const auto csvRows = [](const fs::path& csv) {
        return CommandText("python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=\"\", "
                           "encoding=\"utf-8\")): print(\"|\".join(r).rstrip(\"|\"))' '" + csv.string() + "'");
    };
    std::string files;
    for (const auto& entry : fs::directory_iterator(out)) files += entry.path().filename().string() + " ";
    ASSERT_TRUE(fs::exists(out / "position.csv")) << files;
    const std::string csv = csvRows(out / "position.csv");
    EXPECT_NE(csv.substr(0, csv.find('\n')).find(" Position Report"), std::string::npos) << csv;
    // The Units row: the unit, its first and last fix, distance, fixes.
    EXPECT_NE(csv.find("|" + std::to_string(kDayFixes) + "\n"), std::string::npos) << csv;
    const fs::path converted = m_root.Folder() / "converted";
    EXPECT_EQ(std::system((std::string(kSoffice) + " -env:UserInstallation=file://" +
                           (m_root.Folder() / "office-profile").string() + " --headless --convert-to '" + kCsvFilter +
                           "' --outdir '" + converted.string() + "' '" + (out / "position.xlsx").string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string convertedFiles;
    for (const auto& entry : fs::directory_iterator(converted)) convertedFiles += entry.path().string() + " ";
    const std::string sheet = csvRows(converted / "position-Report.csv");
    EXPECT_NE(sheet.find("|" + std::to_string(kDayFixes) + "\n"), std::string::npos) << convertedFiles << sheet;
    // The first fix as a date of the workbook: 29/03/2026 00:00 GMT.
    EXPECT_NE(sheet.find("29/03/2026 00:00:00"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("29/03/2026 03:29:00"), std::string::npos) << sheet;  // the last, 02:29 UTC, in BST
}

}  // namespace report_cases
}  // namespace
}  // namespace kovra

#include "ProgramReportsEndToEndTest.moc"
