// The report viewer's costs.
//
// FirstPage: opening a Position report and building its first page, for
// 1,000 and for 100,000 rows. Rows are read a page at a time, so the big
// report's first page should cost at most about twice the small one's; the
// 100,000-row run reports that ratio ("ratio_to_1000_rows").
//
// PdfExport against PlainRead: writing a report of 3,000 rows as PDF, per
// row, beside reading the same rows' columns straight from the file; the
// export reports its ratio to the plain read ("ratio_to_plain_read").
#include "drevant/facade/Drevant.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "lumvex/tests/dialogs/reports/viewer/ReportFixture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

namespace {

using namespace lumvex::reports;

constexpr int kSmallReport = 1000;
constexpr int kLargeReport = 100000;
constexpr int kExportRows = 3000;
constexpr int kBodyLines = 40;

// One report file of each size, written once for the whole run.
const std::string& ReportOf(int rows)
{
    static report_viewer_test::CTemporaryRoot root;
    static std::map<int, std::string> files;
    auto found = files.find(rows);
    if (found == files.end()) {
        const std::string path = root.File("position-" + std::to_string(rows) + ".sqlite");
        report_viewer_test::WritePositionReport(path, rows);
        found = files.emplace(rows, path).first;
    }
    return found->second;
}

std::size_t FirstPageRows(const std::string& path)
{
    CReportDocument document(ePosition, path);
    CReportPages pages(document, kBodyLines);
    return pages.Page(0).sections.back().rows.size();
}

double SecondsPer(int repeats, const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void FirstPage(benchmark::State& state)
{
    const std::string& path = ReportOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FirstPageRows(path));
    if (state.range(0) == kLargeReport) {
        const std::string& small = ReportOf(kSmallReport);
        const double smallTime = SecondsPer(50, [&] { FirstPageRows(small); });
        const double largeTime = SecondsPer(50, [&] { FirstPageRows(path); });
        state.counters["ratio_to_1000_rows"] = largeTime / smallTime;
    }
}
BENCHMARK(FirstPage)->Arg(kSmallReport)->Arg(kLargeReport)->Unit(benchmark::kMicrosecond);

void ReadPlain(const std::string& path)
{
    CReportReader reader;
    reader.Open(path);
    reader.ReadRows("Positions", {"Unit Index", "Fix Timestamp", "Address", "Postcode", "Fix Speed Kph",
                                  "Distance From Previous Gps (Km)"},
                    std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<std::int64_t>::max(),
                    [](std::int64_t, const std::vector<SDaoValue>& values) { benchmark::DoNotOptimize(values); });
}

void PlainRead(benchmark::State& state)
{
    const std::string& path = ReportOf(kExportRows);
    for (auto _ : state)
        ReadPlain(path);
    state.counters["per_row"] = benchmark::Counter(kExportRows, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_report_viewer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void PdfExport(benchmark::State& state)
{
    App();
    drevant::CDrevant::GetInstance().SetApplicationName("Kovra");
    const std::string& path = ReportOf(kExportRows);
    const std::string pdf = path + ".pdf";
    CReportDialog dialog(ePosition, nullptr, path);
    for (auto _ : state) {
        if (!dialog.ExportPdf(pdf))
            state.SkipWithError("export failed");
    }
    state.counters["per_row"] = benchmark::Counter(kExportRows, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
    const double plain = SecondsPer(5, [&] { ReadPlain(path); });
    const double exported = SecondsPer(2, [&] { dialog.ExportPdf(pdf); });
    state.counters["ratio_to_plain_read"] = exported / plain;
}
BENCHMARK(PdfExport)->Unit(benchmark::kMillisecond);

}  // namespace
