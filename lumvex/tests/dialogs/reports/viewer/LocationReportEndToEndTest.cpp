// Location reports end to end, as an operator makes them: a modem thread
// polls two simulated units on a pseudo-terminal and downloads their logs
// (fixes and one journey each) into the weekly files; for each unit the
// report centre's choice runs through the report runner under the progress
// window; the viewer opens the file the runner wrote, its pages show the
// unit's journey, and its PDF holds the same rows.
//
// The main window's part is played here by a receiver of the back end's
// requests that does what the main window does: the real progress window on
// this (the user-interface) thread, and the viewer run modally.
#include "ReportFixture.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/tests/engine/EndToEndFixture.h"
#include "lumvex/dialogs/progress/ProgressThread.h"
#include "lumvex/dialogs/reports/ReportCentre.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tools/unitsim/SessionLog.h"
#include "zentrice/reports/ReportTypes.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>

namespace drevant::test {
namespace {

using lumvex::reports::CReportDialog;

// Each unit's log: fixes a minute apart from 1 January 2025 00:00 UTC and
// one journey of its own.
constexpr int kFixes = 12;
struct ScriptedUnit {
    std::uint32_t seed;
    unitsim::JourneyScript journey;
};
const ScriptedUnit kUnits[] = {{1, {2, 9}}, {2, {4, 10}}};
constexpr int kUnitCount = 2;

std::string Minute(int minute)
{
    char text[8];
    std::snprintf(text, sizeof text, "00:%02d", minute);
    return text;
}

// What the viewer showed of one report: the heading, every row of every
// page as one line of cells, its screenshot and its PDF's text.
struct ShownReport {
    std::string caption;
    std::map<std::string, std::string> heading;
    std::vector<std::string> rows;
    std::string pdfText;
    QImage shot;
};

// The main window's handling of the report runner's requests.
class MainWindowStandIn final : public platform::IDispatcher {
public:
    explicit MainWindowStandIn(std::string artifacts) : m_artifacts(std::move(artifacts)) {}

    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        switch (message.id) {
        case platform::WM_APP_SETUP_PROGRESS_WINDOW:
            m_progress = std::make_unique<lumvex::CProgressThread>();
            m_progress->SetTitle(*platform::PayloadIn<platform::WM_APP_SETUP_PROGRESS_WINDOW>(message));
            progressShown = m_progress->Start();
            break;
        case platform::WM_APP_PROGRESS_HANDLER:
            CZentrice::SetUpdateProgressBarFuncPtr(lumvex::CProgressThread::DespatcherUpdateProgressBar,
                                                   m_progress.get());
            break;
        case platform::WM_APP_REMOVE_PROGRESS_WINDOW:
            if (m_progress) {
                progressTitle = m_progress->Dialog().Title();
                progressEnd = m_progress->Dialog().Percentage();
                progressText = m_progress->Dialog().GetText();
                CZentrice::SetUpdateProgressBarFuncPtr(lumvex::CProgressThread::DespatcherUpdateProgressBar, nullptr);
                m_progress->Terminate();
                m_progress.reset();
            }
            break;
        case platform::WM_APP_SHOW_REPORT_DIALOG:
            QTimer::singleShot(0, [this] { ReadShownViewer(); });
            return lumvex::reports::RunReportViewer(static_cast<int>(message.wParam));
        default: break;
        }
        return 0;
    }

    std::vector<ShownReport> shown;
    bool progressShown = false;
    std::string progressTitle;
    std::string progressText;
    int progressEnd = -1;

private:
    // Reads the open viewer page by page, exports its PDF, takes its
    // picture, and closes it as the user would.
    void ReadShownViewer()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<CReportDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            ShownReport report;
            report.caption = dialog->GetCaption();
            for (const auto& field : dialog->Document().Heading())
                report.heading[field.label] = field.value;
            for (std::size_t page = 0; page < dialog->PageCount(); ++page) {
                dialog->ShowPage(page);
                for (const auto& section : dialog->ShownPage().sections)
                    for (const auto& row : section.rows) {
                        std::string line;
                        for (const auto& cell : row.cells)
                            line += cell + "|";
                        report.rows.push_back(line);
                    }
            }
            dialog->ShowPage(0);
            const std::string name = "location-report-" + std::to_string(shown.size() + 1);
            const std::string pdf = m_artifacts + "/" + name + ".pdf";
            if (dialog->ExportPdf(pdf))
                report.pdfText = report_viewer_test::CommandOutput("pdftotext -layout '" + pdf + "' -");
            report.shot = dialog->grab().toImage();
            report.shot.save(QString::fromStdString(m_artifacts + "/" + name + ".png"));
            shown.push_back(std::move(report));
            dialog->reject();
        }
    }

    std::string m_artifacts;
    std::unique_ptr<lumvex::CProgressThread> m_progress;
};

class LocationReportEndToEndTest : public EndToEndTest {
protected:
    LocationReportEndToEndTest() : EndToEndTest(kUnitCount)
    {
        uitest::App();
        CDrevant::GetInstance().SetApplicationName("Kovra");
        CReportObjectFactory::Register();
        platform::SetUserServices(&ui);
    }
    ~LocationReportEndToEndTest() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    static std::string UnitScriptLine(int n)
    {
        const ScriptedUnit& unit = kUnits[n];
        return "unit " + UnitNumber(n) + " seed=" + std::to_string(unit.seed) + " session=" + std::to_string(kFixes) +
               " journey=" + std::to_string(unit.journey.onMinute) + "-" + std::to_string(unit.journey.offMinute) +
               "\n";
    }

    // KOVRA_TEST_ARTIFACTS keeps the PDFs and the viewer's pictures to look
    // at; otherwise they go with the test's data root.
    std::string Artifacts() const
    {
        const char* kept = std::getenv("KOVRA_TEST_ARTIFACTS");
        const std::string folder = kept != nullptr ? kept : Root() + "artifacts";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The operator's choice in the report centre: the location report of
    // one unit over 1 January 2025; the runner gets what the centre hands
    // over, as the program's report launcher passes it.
    void CreateLocationReport(OfficeDrevant& office, const std::string& unitId)
    {
        reportcentre::CReportCentre centre({zentrice::eReportLocation}, {}, "", zentrice::eReportLocation, &document,
                                           centrePrefs);
        centre.Start();
        centre.ApplyReportType(zentrice::eReportLocation);
        centre.SetTickedUnits({unitId});
        centre.SetPeriodIndex(0);  // "1 Day"
        centre.SetAfterStart(true);
        centre.SetAnalysisDates(COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2025, 1, 1, 0, 0, 0));
        ASSERT_TRUE(centre.Create());
        COleDateTime start, end, shiftStart, shiftEnd, firstDay, lastDay;
        bool useShift = false, useFirstLast = false;
        ASSERT_TRUE(centre.GetReportDates(start, end));
        centre.GetShiftDetails(useShift, shiftStart, shiftEnd);
        centre.GetFirstDayLastDayTimes(useFirstLast, firstDay, lastDay);
        office.StartReport(centre.GetSelectedReportType(), centre.GetSelectedUnits(), start, end, firstDay, lastDay,
                           shiftStart, shiftEnd, useShift, useFirstLast, false, centre.GetDruskGeoReferencing(), 0.0,
                           centre.GetSelectedDriverDetails(), centre.GetSelectedUserPlace(),
                           static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(centre.GetIdlingDisplayMode()),
                           centre.GetReportCalculationInfo());
    }

    // The message boxes the user saw, one line each.
    std::string MessageBoxes() const
    {
        std::string boxes;
        for (const auto& call : ui.Calls())
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox)
                for (const std::string& text : call.texts)
                    boxes += text + (&text == &call.texts.back() ? "\n" : ": ");
        return boxes;
    }

    platform::RecordingUserServices ui;
    COrbelPrefs centrePrefs;  // what the centre remembers; the runner reads the program's
};

TEST_F(LocationReportEndToEndTest, EachUnitsJourneyIsOnTheViewersPagesAndInItsPdf)
{
    ASSERT_TRUE(StartModems({{CBaseModemInfo("North", "07700800011", 11, 0, true, false, true),
                              UnitScriptLine(0) + UnitScriptLine(1)}}));
    ASSERT_TRUE(RunRound()) << "in a call: " << UnitsInCall();
    EXPECT_EQ(StopModems(), 0);

    OfficeDrevant office(*arbitrator, document);
    MainWindowStandIn mainWindow(Artifacts());
    office.MainFrame().SetMainFrame(&mainWindow);
    for (int n = 0; n < kUnitCount; ++n) {
        SCOPED_TRACE(UnitId(n));
        CreateLocationReport(office, UnitId(n));
        EXPECT_EQ(MessageBoxes(), "");
        // The progress window was up for the run and ended on the steps'
        // total (0, 33, 33 and 33) with the last step's text.
        EXPECT_TRUE(mainWindow.progressShown);
        EXPECT_EQ(mainWindow.progressTitle, "Creating Vehicle Report");
        EXPECT_EQ(mainWindow.progressEnd, 99);
        EXPECT_EQ(mainWindow.progressText, "99% Complete:   Populating Report");

        ASSERT_EQ(mainWindow.shown.size(), static_cast<std::size_t>(n + 1));
        const ShownReport& report = mainWindow.shown.back();
        EXPECT_EQ(report.caption, "Kovra Location Report");
        EXPECT_EQ(report.heading.at("Vehicle"), UnitId(n));
        const unitsim::JourneyScript& journey = kUnits[n].journey;
        const auto journeyRow = std::find_if(report.rows.begin(), report.rows.end(), [](const std::string& row) {
            return row.find("|Journey|") != std::string::npos;
        });
        ASSERT_NE(journeyRow, report.rows.end());
        EXPECT_NE(journeyRow->find(Minute(journey.onMinute)), std::string::npos) << *journeyRow;
        EXPECT_NE(journeyRow->find(Minute(journey.offMinute)), std::string::npos) << *journeyRow;

        // The PDF holds the unit and its journey's times.
        EXPECT_NE(report.pdfText.find("Kovra Location Report"), std::string::npos);
        EXPECT_NE(report.pdfText.find(UnitId(n)), std::string::npos);
        EXPECT_NE(report.pdfText.find("Journey"), std::string::npos);
        EXPECT_NE(report.pdfText.find(Minute(journey.onMinute)), std::string::npos);
        EXPECT_NE(report.pdfText.find(Minute(journey.offMinute)), std::string::npos);
        EXPECT_FALSE(report.shot.isNull());
    }
    // The second unit's report is not the first one's.
    if (mainWindow.shown.size() == 2) {
        EXPECT_NE(mainWindow.shown[0].rows, mainWindow.shown[1].rows);
    }
}

}  // namespace
}  // namespace drevant::test
