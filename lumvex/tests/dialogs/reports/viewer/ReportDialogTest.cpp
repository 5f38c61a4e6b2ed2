// The report viewer dialog: its caption and file, what it does with a file
// it cannot show, its placement, and the PDF it exports (read back with the
// poppler tools, as a user's PDF reader would).
#include "ReportFixture.h"

#include "drevant/facade/Drevant.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace report_dialog_cases {

using namespace lumvex::reports;
using namespace report_viewer_test;

namespace {

// The dialog with what it asks the user recorded instead of shown.
class CTestReportDialog : public CReportDialog {
public:
    using CReportDialog::CReportDialog;

    std::vector<std::string> messages;
    std::optional<std::string> exportFile;
    int exportAsked = 0;

protected:
    std::optional<std::string> ChooseExportFile() override
    {
        ++exportAsked;
        return exportFile;
    }
    bool ChoosePrinter(QPrinter&) override { return false; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class ReportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        drevant::CDrevant::GetInstance().SetApplicationName("Kovra");
    }

    CTemporaryRoot m_root;
};

TEST_F(ReportDialogTest, ShowsTheKindsOwnFileUnderItsCaption)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    CTestReportDialog dialog(eSpeeding);
    EXPECT_EQ(dialog.GetCaption(), "Kovra Speeding Report");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Kovra Speeding Report");
    EXPECT_EQ(dialog.PageCount(), 1u);
    ASSERT_EQ(dialog.ShownPage().sections.size(), 2u);
    EXPECT_EQ(dialog.ShownPage().sections[0].rows[0].cells[0], "TRUCK01");
}

TEST_F(ReportDialogTest, DriverSummarySharesTheDriversFileAndShowsItsOwnLayout)
{
    WriteReportFromDump(ZentriceGolden("4036-driver-summary.txt"), ReportFilePath(eDriverSummary));
    CTestReportDialog summary(eDriverSummary);
    CTestReportDialog details(eDriverDetails);
    EXPECT_EQ(summary.GetCaption(), "Kovra Driver Summary Report");
    EXPECT_STREQ(summary.GetLayoutName(), details.GetLayoutName());
    EXPECT_EQ(summary.ShownPage().sections.front().title, "Drivers");
    EXPECT_EQ(details.ShownPage().sections.front().title, "Driver Details");
}

TEST_F(ReportDialogTest, AFileThatCannotBeShownStillOpensAndThereIsNothingToPrint)
{
    const std::string damaged = m_root.File("damaged.sqlite");
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), damaged);
    ExecuteOn(damaged, "UPDATE \"Events\" SET \"Start Time Stamp\" = 'soon'");
    for (const std::string& path : {m_root.File("no such file.sqlite"), damaged}) {
        SCOPED_TRACE(path);
        CTestReportDialog dialog(eSpeeding, nullptr, path);
        dialog.show();
        EXPECT_TRUE(dialog.ShownPage().sections.empty());
        EXPECT_NE(dialog.Document().Fault().find(path), std::string::npos);
        dialog.exportFile = m_root.File("out.pdf");
        dialog.OnExportButton();
        dialog.OnPrintButton();
        EXPECT_EQ(dialog.exportAsked, 0);
        EXPECT_EQ(dialog.messages, std::vector<std::string>(2, CReportDialog::kNothingToPrint));
        EXPECT_FALSE(std::filesystem::exists(m_root.File("out.pdf")));
    }
}

TEST_F(ReportDialogTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    CTestReportDialog dialog(eSpeeding);
    const std::string unwritable = m_root.File("no such folder/report.pdf");
    EXPECT_FALSE(dialog.ExportPdf(unwritable));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages.front(), "Cannot write " + unwritable);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(ReportDialogTest, TakesTheMainWindowsPlaceUntilAPlacementIsSaved)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    QMainWindow main;
    main.setGeometry(120, 90, 900, 640);
    main.show();
    const QRect saved(40, 50, 700, 500);
    {
        CTestReportDialog dialog(eSpeeding);
        dialog.show();
        EXPECT_EQ(dialog.geometry(), main.geometry());
        dialog.setGeometry(saved);
        dialog.hide();
    }
    CTestReportDialog again(eSpeeding);
    again.show();
    EXPECT_EQ(again.geometry(), saved);
}

TEST_F(ReportDialogTest, RunModallyAndClosedItAnswersTheCancelCode)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    std::string shownCaption;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<CReportDialog*>(window); dialog && dialog->isVisible()) {
                shownCaption = dialog->GetCaption();
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->text() == "Close")
                        button->click();
            }
        }
    });
    EXPECT_EQ(RunReportViewer(eSpeeding), platform::ui::IDCANCEL);
    EXPECT_EQ(shownCaption, "Kovra Speeding Report");
}

TEST_F(ReportDialogTest, ExportWritesAPdfWithTheHeaderOnEveryPage)
{
    constexpr int kRows = 3000;
    WritePositionReport(ReportFilePath(ePosition), kRows);
    CTestReportDialog dialog(ePosition);
    const std::string pdf = m_root.File("position.pdf");
    dialog.exportFile = pdf;
    dialog.OnExportButton();
    ASSERT_TRUE(dialog.messages.empty()) << dialog.messages.front();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    ASSERT_GE(pages.size(), 20u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Kovra Position Report"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find("Demo Haulage"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())),
                  std::string::npos);
    }
    EXPECT_NE(pages.front().find("TRUCK01"), std::string::npos);
    EXPECT_NE(pages.front().find("Street 1 "), std::string::npos);
    EXPECT_NE(pages.back().find("Street 3000"), std::string::npos);

    const std::string image = m_root.File("page");
    ASSERT_EQ(std::system(("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf + "' '" + image + "'").c_str()), 0);
    const QImage picture(QString::fromStdString(image + ".png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), picture.height());  // A4 landscape
    EXPECT_NEAR(picture.width(), 297 / 25.4 * 50, 3);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(inked, picture.width() * picture.height() / 100);

    // KOVRA_TEST_ARTIFACTS names a folder that keeps the PDF and its first
    // page to look at.
    if (const char* artifacts = std::getenv("KOVRA_TEST_ARTIFACTS")) {
        std::filesystem::create_directories(artifacts);
        const std::filesystem::path folder(artifacts);
        std::filesystem::copy_file(pdf, folder / "report-viewer-position.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(image + ".png", folder / "report-viewer-position-page1.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

}  // namespace report_dialog_cases
