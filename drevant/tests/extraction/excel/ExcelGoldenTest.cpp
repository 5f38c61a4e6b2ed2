// Golden tables of the Excel export (4018) over the seeded fleet: the local
// days 25 to 27 March 2006 in Europe/London, miles, home at 51.5 N 0.12 W.
// LibreOffice (headless) converts the workbook to CSV, one file per sheet,
// as a spreadsheet user sees the cells; each is compared with its golden
// file. Each sheet names the zones in force over its times (GMT/BST across
// the change), whatever the day the test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "drevant/tests/extraction/GoldenFiles.h"
#include "drevant/extraction/excel/ExcelExport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace {

using extraction_test::FileText;
using extraction_test::kGolden;
namespace excel = drevant::excel;

constexpr const char* kSoffice = "/usr/bin/soffice";
// Comma separated, double quotes, UTF-8, from row 1, cells as shown, every
// sheet to a file of its own.
constexpr const char* kCsvFilter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1";

// Empty when the text equals the golden file (written instead with
// KOVRA_UPDATE_GOLDEN set), else what differs.
std::string CompareSheetWithGolden(const std::string& text, const std::string& goldenPath)
{
    if (std::getenv("KOVRA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(goldenPath, std::ios::binary) << text;
        return {};
    }
    if (!std::filesystem::exists(goldenPath)) {
        return "no golden file " + goldenPath;
    }
    const std::string golden = FileText(goldenPath);
    return golden == text ? std::string() : "differs from " + goldenPath + ":\n" + text;
}

TEST(ExcelGoldenTest, SheetsAsCsv4018)
{
    if (!std::filesystem::exists(kSoffice)) {
        GTEST_SKIP() << "libreoffice-calc-nogui is not installed (scripts/setup installs it)";
    }
    logdb_test::ScopedStore store;
    report_test::ScopedReportZone zone(report_fleet::kLondon);
    platform::RecordingUserServices services;
    platform::SetUserServices(&services);
    ASSERT_TRUE(report_fleet::SeedFleet());
    logdb_test::TempFolder work;
    excel::SExcelEnvironment environment;
    environment.reportFolder = work.Path() / "Crystal Reports";
    environment.secondsBetweenFixes = 1;
    environment.home = {51.5, -0.12};
    EXPECT_TRUE(excel::ExtractToExcel("", true, logdb_test::At(2006, 3, 25), logdb_test::At(2006, 3, 27), {},
                                      {report_fleet::kTruck, report_fleet::kVan}, false, environment));
    platform::SetUserServices(nullptr);

    const auto workbook = environment.reportFolder / excel::kWorkbookName;
    const auto out = work.Path() / "csv";
    const std::string command = std::string(kSoffice) + " -env:UserInstallation=file://" +
                                (work.Path() / "profile").string() + " --headless --convert-to '" + kCsvFilter +
                                "' --outdir '" + out.string() + "' '" + workbook.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* unit : {report_fleet::kTruck, report_fleet::kVan}) {
        SCOPED_TRACE(unit);
        const auto csv = out / ("Excel Graphic-" + std::string(unit) + ".csv");
        ASSERT_TRUE(std::filesystem::exists(csv));
        const std::string text = FileText(csv);
        EXPECT_EQ(CompareSheetWithGolden(text, kGolden + "4018-excel-" + unit + ".csv"), "");
    }
}

}  // namespace
