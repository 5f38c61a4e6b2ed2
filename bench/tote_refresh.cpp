// Refreshing the tote: 1,000 and 5,000 units in 50 groups shown at
// 1280 x 800. One refresh gives every unit a call-ended report and a
// next-call time (the reports of a busy scheduler pass: two reports a unit
// touching the hang-up, completion, tries and next-call cells) and repaints
// the visible rows (the target is at most 16 ms on a 2-core machine at
// 1,000 units, and at most 1.5 times the plain Qt pass at 5,000). It
// reports its ratio to the same cell changes in a plain Qt item model and
// tree view. A full rebuild of the rows, address texts included, is
// measured too.
#include "lumvex/dialogs/tote/ToteDialogs.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "tools/windowdemo/windows/ToteDemoData.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kSmallFleet = 1000;
constexpr int kLargeFleet = 5000;
constexpr int kGroups = 50;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// What the event loop does next: the queued calls, then one paint.
void RepaintNow(QWidget* viewport)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    viewport->repaint();
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Scene {
    const int units;
    totedemo::Fleet fleet {units, kGroups};
    CToteDialogs dialogs;
    CToteCommands commands {fleet.view, dialogs};
    std::unique_ptr<CToteWindow> window;
    // The reports of one pass, made beforehand as the engine makes them.
    std::vector<platform::AppMessage> reports;

    explicit Scene(int count) : units(count)
    {
        for (int n = 0; n < units; ++n) {
            fleet.Feed(n, 4);  // a position for every unit, so rebuilds compute addresses
        }
        fleet.Rebuild();
        window = std::make_unique<CToteWindow>(fleet.view, commands);
        window->resize(kWidth, kHeight);
        window->show();
        QApplication::processEvents();
        const COleDateTime next = COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, 2, 0, 0);
        for (int n = 0; n < units; ++n) {
            const std::string unit = totedemo::UnitId(n);
            reports.push_back(drevant::CallEndedMessage(fleet.Ended(unit, n % 4 == 0 ? 2 : 13, false)));
            reports.push_back(platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(
                drevant::ResourceScheduleView {unit, true, next, "Daily"}));
        }
    }

    void Repaint() { RepaintNow(window->Grid().viewport()); }
};

Scene& TheScene(int units)
{
    static int argc = 1;
    static char name[] = "bench_tote_refresh";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication& app = *new QApplication(argc, argv);  // as the scene: never destroyed
    (void)app;
    // Kept to the end of the process: its widgets must not be destroyed
    // after the application's thread data at exit.
    static std::map<int, Scene*> scenes;
    Scene*& scene = scenes[units];
    if (scene == nullptr) scene = new Scene(units);
    return *scene;
}

// The same rows and changes in a plain Qt model and view.
struct PlainScene {
    QStandardItemModel model;
    QTreeView view;
    std::vector<QStandardItem*> rows;  // column 0 of each unit

    explicit PlainScene(int units)
    {
        model.setColumnCount(8);
        std::vector<QStandardItem*> groups;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new QStandardItem(QString("Depot %1:").arg(g + 1));
            model.appendRow(group);
            groups.push_back(group);
        }
        for (int n = 0; n < units; ++n) {
            QList<QStandardItem*> row;
            for (int c = 0; c < 8; ++c) {
                row.append(new QStandardItem(c == 0 ? QString::fromStdString(totedemo::UnitId(n)) : "-"));
            }
            groups[n % kGroups]->appendRow(row);
            rows.push_back(row[0]);
        }
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.expandAll();
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
    }

    double Pass(int pass)
    {
        const QString hangup = COleDateTime::GetCurrentTime().Format("%c").c_str();
        const QString next = QString("17/12/2026 1%1:00:00").arg(pass % 10);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t n = 0; n < rows.size(); ++n) {
            QStandardItem* parent = rows[n]->parent();
            const int r = rows[n]->row();
            parent->child(r, 4)->setText(hangup);
            parent->child(r, 5)->setText(n % 4 == 0 ? "No Carrier - No Connect" : "Call Ok");
            parent->child(r, 5)->setBackground(n % 4 == 0 ? QColor(255, 255, 150) : QColor());
            parent->child(r, 6)->setText(QString::number(pass % 9 + 1));
            parent->child(r, 7)->setText(QString());
            parent->child(r, 7)->setText(next);
        }
        RepaintNow(view.viewport());
        return Since(start);
    }
};

void BM_RefreshEveryUnit(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    Scene& scene = TheScene(units);
    static std::map<int, PlainScene*> plains;  // as the scenes: never destroyed
    PlainScene*& plainScene = plains[units];
    if (plainScene == nullptr) plainScene = new PlainScene(units);
    PlainScene& plain = *plainScene;
    double totalMs = 0;
    double reportsMs = 0;
    double plainMs = 0;
    int pass = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& report : scene.reports) {
            scene.fleet.view.OnMessage(report);
        }
        reportsMs += Since(start);
        scene.Repaint();
        totalMs += Since(start);
        plainMs += plain.Pass(pass++);
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["refresh_ms"] = totalMs / iterations;
    state.counters["of_which_reports_ms"] = reportsMs / iterations;
    state.counters["plain_qt_ms"] = plainMs / iterations;
    state.counters["ratio_to_plain_qt"] = plainMs > 0 ? totalMs / plainMs : 0;
}
BENCHMARK(BM_RefreshEveryUnit)->Arg(kSmallFleet)->Arg(kLargeFleet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRebuild(benchmark::State& state)
{
    Scene& scene = TheScene(static_cast<int>(state.range(0)));
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.fleet.Rebuild();
        scene.Repaint();
        totalMs += Since(start);
    }
    state.counters["rebuild_ms"] = totalMs / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FullRebuild)->Arg(kSmallFleet)->Arg(kLargeFleet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
