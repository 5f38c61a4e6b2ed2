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
#include <sstream>
#include <map>
#include <algorithm>

namespace report_dialog_cases {

using namespace lumvex::reports;
using namespace report_viewer_test;

namespace {

// The dialog with what it asks the user recorded instead of shown.
class CTestReportDialog : public CReportDialog {
public:
    using CReportDialog::CReportDialog;

    // Keeps the texts in the order the dialog raised them, so an empty vector also shows that it
    // stayed silent.
    std::vector<std::string> messages;
    // Left empty, it plays a user who cancels the export question.
    std::optional<std::string> exportFile;
    EExportFormat exportFormat = EExportFormat::ePdf;
    // Lets a test tell an export that stopped before the question from one the user cancelled at
    // it.
    int exportAsked = 0;

protected:
    std::optional<SExportChoice> ChooseExport() override
    {
        // Counted before exportFile is looked at, so a cancelled question counts as asked too.
        ++exportAsked;
        if (!exportFile) return std::nullopt;
        return SExportChoice {*exportFile, exportFormat};
    }
    // Answers false without touching the printer, so no test opens a print dialog or prints.
    bool ChoosePrinter(QPrinter&) override { return false; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class ReportDialogTest : public ::testing::Test {
protected:
    // Qt cannot build a widget before a QApplication exists, so the application comes first. The
    // name set here is the first word of every caption the tests expect, as in "Kovra Speeding
    // Report".
    void SetUp() override
    {
        uitest::App();
        drevant::CDrevant::GetInstance().SetApplicationName("Kovra");
    }

    // GoogleTest builds a new fixture object for each test, so each test gets a root of its own.
    // ReportFilePath resolves beneath this root while it exists, which is why reports written
    // there are found by dialogs that are given no path.
    CTemporaryRoot m_root;
};

TEST_F(ReportDialogTest, ShowsTheKindsOwnFileUnderItsCaption)
{
    // The dialog below gets only the kind, so the report has to lie where ReportFilePath puts that
    // kind before the dialog is built.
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
    // Written once, under the summary's path. The details dialog finds it as well, because both
    // kinds resolve to the same file.
    WriteReportFromDump(ZentriceGolden("4036-driver-summary.txt"), ReportFilePath(eDriverSummary));
    CTestReportDialog summary(eDriverSummary);
    CTestReportDialog details(eDriverDetails);
    EXPECT_EQ(summary.GetCaption(), "Kovra Driver Summary Report");
    // The layout name is the same for both kinds, so only the title of the first section tells the
    // two layouts apart.
    EXPECT_STREQ(summary.GetLayoutName(), details.GetLayoutName());
    EXPECT_EQ(summary.ShownPage().sections.front().title, "Drivers");
    EXPECT_EQ(details.ShownPage().sections.front().title, "Driver Details");
}

TEST_F(ReportDialogTest, AFileThatCannotBeShownStillOpensAndThereIsNothingToPrint)
{
    const std::string damaged = m_root.File("damaged.sqlite");
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), damaged);
    // The file remains a readable database with all its tables; only the values of one date column
    // are wrong. This reaches the fault for bad values, where the other path reaches the one for a
    // missing file.
    ExecuteOn(damaged, "UPDATE \"Events\" SET \"Start Time Stamp\" = 'soon'");
    for (const std::string& path : {m_root.File("no such file.sqlite"), damaged}) {
        SCOPED_TRACE(path);
        CTestReportDialog dialog(eSpeeding, nullptr, path);
        dialog.show();
        EXPECT_TRUE(dialog.ShownPage().sections.empty());
        EXPECT_NE(dialog.Document().Fault().find(path), std::string::npos);
        // With a file ready to hand out, an export that got as far as the question would go on and
        // write it. The zero count and the absent out.pdf below therefore show that it stopped
        // earlier.
        dialog.exportFile = m_root.File("out.pdf");
        dialog.OnExportButton();
        dialog.OnPrintButton();
        EXPECT_EQ(dialog.exportAsked, 0);
        // One message comes from the export button and one from the print button, both with the
        // same text.
        EXPECT_EQ(dialog.messages, std::vector<std::string>(2, CReportDialog::kNothingToPrint));
        EXPECT_FALSE(std::filesystem::exists(m_root.File("out.pdf")));
    }
}

TEST_F(ReportDialogTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    CTestReportDialog dialog(eSpeeding);
    // The parent folder is never created, so the file cannot be opened for writing.
    const std::string unwritable = m_root.File("no such folder/report.pdf");
    // Calls the PDF export directly, past ChooseExport, so the one message below can only come
    // from the failed write.
    EXPECT_FALSE(dialog.ExportPdf(unwritable));
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages.front(), "Cannot write " + unwritable);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(ReportDialogTest, TakesTheMainWindowsPlaceUntilAPlacementIsSaved)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    // The dialog is given no parent, so it has to find this window by itself.
    QMainWindow main;
    main.setGeometry(120, 90, 900, 640);
    main.show();
    // Differs from the main window in both position and size, so the last check cannot pass by
    // taking the main window's place again.
    const QRect saved(40, 50, 700, 500);
    {
        // The scope destroys the first dialog before the second is built, so the second can know
        // the rectangle only from what was saved.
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
    // RunReportViewer does not return until the dialog is closed, so the closing has to be queued
    // beforehand. The zero timer fires once the modal event loop runs; without it the test would
    // hang.
    QTimer::singleShot(0, [&] {
        // The dialog is created inside RunReportViewer and no pointer to it comes out, so it is
        // looked up among the top-level windows. The visibility check passes over dialogs that are
        // not on screen.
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
    // Enough rows to fill the twenty or more pages demanded below.
    constexpr int kRows = 3000;
    WritePositionReport(ReportFilePath(ePosition), kRows);
    CTestReportDialog dialog(ePosition);
    const std::string pdf = m_root.File("position.pdf");
    dialog.exportFile = pdf;
    // exportFormat still has its default, PDF, so this takes the whole path from the button
    // through the question to the file.
    dialog.OnExportButton();
    // The streamed part is evaluated only when the assertion fails, that is when a message exists,
    // so front() is not called on an empty vector.
    ASSERT_TRUE(dialog.messages.empty()) << dialog.messages.front();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, so the text between feeds is one page and
    // whatever follows the last feed is dropped. "a\fb\f" gives the pages "a" and "b".
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    ASSERT_GE(pages.size(), 20u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Kovra Position Report"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find("Demo Haulage"), std::string::npos) << "page " << p + 1;
        // The total is the number of pages found in the PDF itself: with 80 pages, the third must
        // hold "Page 3 of 80".
        EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())),
                  std::string::npos);
    }
    EXPECT_NE(pages.front().find("TRUCK01"), std::string::npos);
    // The space after the number keeps "Street 10" from passing for "Street 1".
    EXPECT_NE(pages.front().find("Street 1 "), std::string::npos);
    EXPECT_NE(pages.back().find("Street 3000"), std::string::npos);

    const std::string image = m_root.File("page");
    // Only the first page is drawn, at 50 dots per inch. With -singlefile the name gets no page
    // number, so the picture is the given name plus ".png".
    ASSERT_EQ(std::system(("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf + "' '" + image + "'").c_str()), 0);
    const QImage picture(QString::fromStdString(image + ".png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), picture.height());  // A4 landscape
    // The long side of A4 is 297 mm, and 297 / 25.4 * 50 is about 585 pixels. The margin of 3
    // allows for rounding.
    EXPECT_NEAR(picture.width(), 297 / 25.4 * 50, 3);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += qGray(picture.pixel(x, y)) < 128;
    // More than one pixel in a hundred must be darker than mid-grey, which a blank page fails. At
    // about 585 by 413 pixels that is some 2,400.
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



// The rows of a CSV file as Python's csv module reads them, one line of
// cells joined by "|" per row, without empty cells at its end.
std::vector<std::string> CsvRows(const std::string& path)
{
    // The script sits in single quotes for the shell, so it uses only double quotes inside.
    // Opening with newline="" leaves line ends to the csv module. A row of "Vehicle", "TRUCK01"
    // and two empty cells comes back as "Vehicle|TRUCK01".
    const std::string text = CommandOutput(
        "python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")): "
        "print(\"|\".join(r).rstrip(\"|\"))' '" + path + "'");
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

// Each stored cell of a workbook's first sheet as "<ref> <type> <number format>":
// type n for a number, s for a string.
std::map<std::string, std::string> WorkbookCells(const std::string& path)
{
    // A cell's s attribute is an index into the cellXfs list, whose entry names a number format
    // id, which numFmts maps to its code. Splitting at "<cellXfs" skips the cellStyleXfs entries,
    // which would shift the index. A cell without a t attribute is a number, and a format with no
    // code of its own gives "-". The dots in the patterns stand for the attribute quotes.
    const std::string text = CommandOutput(
        "python3 -c 'import zipfile,re,sys\n"
        "z=zipfile.ZipFile(sys.argv[1]); st=z.read(\"xl/styles.xml\").decode()\n"
        "fmts=dict(re.findall(r\"<numFmt numFmtId=.(\\d+). formatCode=.([^\\\"]*).\", st))\n"
        "xfs=re.findall(r\"<xf [^>]*numFmtId=.(\\d+).\", st.split(\"<cellXfs\")[1])\n"
        "for ref,attrs in re.findall(r\"<c r=.([A-Z]+[0-9]+).([^>]*)>\", z.read(\"xl/worksheets/sheet1.xml\").decode()):\n"
        " t=re.search(r\"t=.(\\w+).\", attrs); s=re.search(r\"s=.(\\d+).\", attrs)\n"
        " print(ref, t.group(1) if t else \"n\", fmts.get(xfs[int(s.group(1))], \"-\") if s else \"-\")' '" +
        path + "'");
    std::map<std::string, std::string> cells;
    std::istringstream lines(text);
    // Reading ref stops at the space, which stays at the front of rest and is cut off by
    // substr(1). "B9 n dd/mm/yyyy" gives the key "B9" and the value "n dd/mm/yyyy".
    for (std::string ref, rest; lines >> ref && std::getline(lines, rest);) cells[ref] = rest.substr(1);
    return cells;
}

// Joins with the separator CsvRows uses, so the two can be compared. It keeps empty cells at the
// end, which CsvRows drops, so they match only for rows whose last cell is filled.
std::string Joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? "|" : "") + cells[i];
    return line;
}

// The export in each format the user may choose, read back by outside
// readers: the CSV by Python's csv module, the workbook by LibreOffice (as
// its cells show) and by its own XML (a date is a number in a date format).
// Both hold the caption, the heading and every section's headers and rows
// as the viewer shows them.
TEST_F(ReportDialogTest, ExportsAWorkbookAndACsvThatOutsideReadersReadAsTheViewerShows)
{
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), ReportFilePath(eSpeeding));
    CTestReportDialog dialog(eSpeeding);
    const SPageSection& events = dialog.ShownPage().sections.at(1);
    ASSERT_FALSE(events.rows.empty());
    std::size_t dateColumn = 0;
    // The size is tested first, so at() is not reached past the last column. Without a date column
    // the loop ends at the size and the assertion below stops the test.
    while (dateColumn < events.headers.size() &&
           dialog.Document().Sections().at(1).columns.at(dateColumn).value != EValue::eDate)
        ++dateColumn;
    ASSERT_LT(dateColumn, events.headers.size());

    struct Case {
        EExportFormat format;
        const char* file;
    };
    for (const Case& c : {Case {EExportFormat::eCsv, "speeding.csv"}, Case {EExportFormat::eWorkbook, "speeding.xlsx"}}) {
        SCOPED_TRACE(c.file);
        dialog.exportFile = m_root.File(c.file);
        dialog.exportFormat = c.format;
        dialog.OnExportButton();
        ASSERT_TRUE(dialog.messages.empty()) << dialog.messages.front();
        std::string csv = *dialog.exportFile;
        if (c.format == EExportFormat::eWorkbook) {
            // LibreOffice's CSV of the sheet, each cell as it shows.
            const std::string out = m_root.File("converted");
            // A profile folder inside the temporary root keeps the conversion apart from the
            // user's own office settings and from an instance already running.
            CommandOutput("soffice -env:UserInstallation=file://" + m_root.File("office-profile") +
                          " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true' "
                          "--outdir '" + out + "' '" + csv + "' 2>&1");
            // The converter keeps the base name of the workbook and changes only the extension.
            csv = out + "/speeding.csv";
        }
        const std::vector<std::string> rows = CsvRows(csv);
        ASSERT_GT(rows.size(), 4u);
        EXPECT_EQ(rows[0], "Kovra Speeding Report");
        EXPECT_EQ(rows[1], dialog.Document().Heading().at(0).label + "|" + dialog.Document().Heading().at(0).value);
        // Searched for by content, because its row depends on how many heading fields and rows of
        // the first section come before it.
        const auto headers = std::find(rows.begin(), rows.end(), Joined(events.headers));
        ASSERT_NE(headers, rows.end());
        ASSERT_NE(headers + 1, rows.end());
        // A copy, because the workbook case rewrites its date cells.
        std::vector<std::string> shown = events.rows[0].cells;
        if (c.format == EExportFormat::eWorkbook) {
            // The dates as the workbook's date format shows them.
            const std::vector<std::string> dates = dialog.Document().Rows(1, 0, 1).at(0).dates;
            for (std::size_t column = 0; column < dates.size(); ++column) {
                const std::string& stored = dates[column];
                if (stored.empty()) continue;
                // Turns year-month-day around and keeps the time with its leading space:
                // "2006-03-25 07:10:00" becomes "25/03/2006 07:10:00".
                shown[column] = stored.substr(8, 2) + "/" + stored.substr(5, 2) + "/" + stored.substr(0, 4) +
                                stored.substr(10);
            }
            // The difference counts from zero and sheet rows count from one, and the wanted row is
            // the one below the headers, hence 2: headers at index 7 give sheet row 9.
            const auto row = std::to_string(headers - rows.begin() + 2);
            // Builds a single column letter, which holds for the first 26 columns only.
            const std::string dateCell = std::string(1, static_cast<char>('A' + dateColumn)) + row;
            EXPECT_EQ(WorkbookCells(*dialog.exportFile)[dateCell], "n dd/mm/yyyy hh:mm:ss");
        }
        EXPECT_EQ(*(headers + 1), Joined(shown));
    }
}

}  // namespace

}  // namespace report_dialog_cases
