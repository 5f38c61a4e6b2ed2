// Refreshing the call request history window's list: a history of 2,000
// entries (and one of 500, to show the growth) at its size receives 10 new
// entries (its 10 oldest dropped), and
// the list is refreshed and repainted, as the window does after a burst of
// a call round. It reports its ratio to a full fill of the same entries
// (every entry's texts made, every row deleted, inserted again and the list
// sorted) into a list control of the same columns, measured in the same
// run. Run sorted by "No." (new rows at the end) and by "Unit" (new rows
// inside the list).
#include "lumvex/dialogs/monitors/CallListView.h"
#include "lumvex/dialogs/monitors/histories/HistoryList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

namespace {

using monitors::RequestColumns;
using monitors::RowTexts;

constexpr int kSmallHistory = 500;
constexpr int kLargeHistory = 2000;
constexpr int kNewEntries = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<const CCallRequest> Request(int i)
{
    auto request = std::make_shared<CCallRequest>("VAN" + std::to_string(1000 + (i * 7919) % 5000),
                                                  "077009" + std::to_string(10000 + i % 90000));
    request->SetArbitraryPriority(1 + i % 9, COleDateTime(2024, 3, 4, 8 + i % 10, i % 60, 0), 0);
    return request;
}

// The list as it was refreshed before: every row deleted and inserted, then sorted.
void FullFill(platform::ui::CListCtrl& list, const std::vector<RowTexts>& rows, int column)
{
    list.setUpdatesEnabled(false);
    list.DeleteAllItems();
    for (const RowTexts& row : rows) {
        const int item = list.InsertItem(list.GetItemCount(), row[0]);
        for (std::size_t c = 1; c < row.size(); ++c)
            list.SetItemText(item, static_cast<int>(c), row[c]);
    }
    const auto sort = RequestColumns::History()[static_cast<std::size_t>(column)].sort;
    monitors::ComparisonFor(sort).Sort(list, column, true);
    list.setUpdatesEnabled(true);
}

struct Scene {
    monitors::THistoryList<CCallRequest, RequestColumns> history;
    // The same entries with their numbers, for the full fill.
    std::deque<std::pair<int, std::shared_ptr<const CCallRequest>>> entries;
    int next = 0;
    std::unique_ptr<monitors::CCallListView> view;
    std::unique_ptr<platform::ui::CPersistentListCtrl> plain;

    std::vector<RowTexts> AllTexts() const
    {
        std::vector<RowTexts> rows;
        rows.reserve(entries.size());
        for (const auto& [number, request] : entries)
            rows.push_back(RequestColumns::Texts(number, *request));
        return rows;
    }

    Scene(int column, int size)
    {
        for (; next < size; ++next) {
            entries.emplace_back(next + 1, Request(next));
            history.Add(entries.back().second);
        }
        view = std::make_unique<monitors::CCallListView>("Layout\\BenchCallHistory", RequestColumns::History(),
                                                         nullptr);
        if (column != 0)
            view->HeaderClicked(column);
        plain = std::make_unique<platform::ui::CPersistentListCtrl>("Layout\\BenchCallHistoryPlain", false);
        monitors::InsertColumns(*plain, RequestColumns::History());
        for (QWidget* list : {static_cast<QWidget*>(&view->List()), static_cast<QWidget*>(plain.get())}) {
            list->resize(kWidth, kHeight);
            list->show();
        }
        view->Show(history.Rows());
        FullFill(*plain, AllTexts(), column);
        QApplication::processEvents();
    }
};

Scene& TheScene(int column, int size)
{
    static int argc = 1;
    static char name[] = "bench_call_history_refresh";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication& app = *new QApplication(argc, argv);  // as the scenes: never destroyed
    (void)app;
    static std::map<std::pair<int, int>, Scene*> scenes;
    Scene*& scene = scenes[{column, size}];
    if (scene == nullptr)
        scene = new Scene(column, size);
    return *scene;
}

void BM_RefreshAfterNewEntries(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    Scene& scene = TheScene(column, static_cast<int>(state.range(1)));
    double refreshMs = 0;
    double fillMs = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<const CCallRequest>> added;
        for (int i = 0; i < kNewEntries; ++i)
            added.push_back(Request(scene.next++));

        auto start = std::chrono::steady_clock::now();
        for (const auto& request : added) {
            scene.history.Add(request);
            scene.history.DropOldest();
        }
        scene.view->Show(scene.history.Rows());
        scene.view->ScrollToEnd();
        scene.view->List().viewport()->repaint();  // lays the rows out, then paints
        refreshMs += Since(start);
        QApplication::processEvents();

        for (const auto& request : added) {
            scene.entries.emplace_back(scene.entries.back().first + 1, request);
            scene.entries.pop_front();
        }
        start = std::chrono::steady_clock::now();
        FullFill(*scene.plain, scene.AllTexts(), column);
        scene.plain->scrollToBottom();
        scene.plain->viewport()->repaint();
        fillMs += Since(start);
        QApplication::processEvents();
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["refresh_ms"] = refreshMs / iterations;
    state.counters["full_fill_ms"] = fillMs / iterations;
    state.counters["ratio_to_full_fill"] = fillMs > 0 ? refreshMs / fillMs : 0;
}
BENCHMARK(BM_RefreshAfterNewEntries)
    ->ArgsProduct({{0, 1}, {kSmallHistory, kLargeHistory}})
    ->ArgNames({"sort_column", "entries"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
