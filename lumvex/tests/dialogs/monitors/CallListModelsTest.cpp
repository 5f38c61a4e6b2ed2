// The window-free parts of the call monitor windows: the texts of a row, the
// queue snapshot that follows the queue's reports, the history list that
// mirrors the call history, and the recorder that logs queued items on the
// relay without any window.
#include "lumvex/dialogs/monitors/CallColumns.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryRecorder.h"
#include "lumvex/dialogs/monitors/histories/HistoryList.h"
#include "lumvex/dialogs/monitors/queues/QueueSnapshot.h"

#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using monitors::NotificationColumns;
using monitors::RequestColumns;
using monitors::RowTexts;

std::shared_ptr<const CCallRequest> Request(const std::string& unit, int level = 3)
{
    auto request = std::make_shared<CCallRequest>(unit, "0770090" + unit);
    request->SetArbitraryPriority(level, COleDateTime(2024, 2, 1, 10, 0, 0), 0);
    return request;
}

drevant::TQueueReport<CCallRequest> Report(std::uint64_t sequence, std::vector<std::string> units,
                                           const void* queue = reinterpret_cast<const void*>(0x10))
{
    drevant::TQueueReport<CCallRequest> report;
    report.queue = queue;
    report.sequence = sequence;
    for (const auto& unit : units)
        report.contents.push_back(Request(unit));
    report.item = report.contents.empty() ? Request("gone") : report.contents.front();
    return report;
}

std::vector<std::string> Column(const std::vector<RowTexts>& rows, std::size_t column)
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(row.at(column));
    return texts;
}

using Strings = std::vector<std::string>;

TEST(CallColumnsTest, RequestRowShowsCurrentPriorityAndTries)
{
    const RowTexts row = RequestColumns::Texts(4, *Request("VAN7", 2));
    EXPECT_EQ(row, (RowTexts {"4", "VAN7", COleDateTime(2024, 2, 1, 10, 0, 0).Format("%x %X"), "0770090VAN7", "0", "2"}));
}

TEST(CallColumnsTest, NotificationOfUnidentifiedCallWithoutConnection)
{
    CCallNotification unknown(std::make_unique<CCallRequest>(), "COM3");
    const RowTexts row = NotificationColumns::Texts(1, unknown);
    EXPECT_EQ(row[1], "Unknown Incoming Call");
    EXPECT_EQ(row[2], "No Connect");
    EXPECT_EQ(row[5], "Unknown");
    EXPECT_EQ(row[7], "COM3");

    CCallNotification none(nullptr, "COM1");  // no request at all: the same texts
    EXPECT_EQ(NotificationColumns::Texts(1, none)[1], "Unknown Incoming Call");

    CCallNotification known(std::make_unique<CCallRequest>(*Request("LORRY")), "COM2");
    known.SetConnectTime(COleDateTime(2024, 2, 1, 10, 5, 0));
    const RowTexts knownRow = NotificationColumns::Texts(2, known);
    EXPECT_EQ(knownRow[1], "LORRY");
    EXPECT_EQ(knownRow[2], COleDateTime(2024, 2, 1, 10, 5, 0).Format("%x %X"));
}

TEST(QueueSnapshotTest, FollowsReportsInDispatchOrderAndDropsStaleOnes)
{
    monitors::TQueueSnapshot<CCallRequest> queue;
    EXPECT_TRUE(queue.Rows<RequestColumns>().empty());  // nothing until the first report

    ASSERT_TRUE(queue.Accept(Report(1, {"A", "B", "C"})));
    auto rows = queue.Rows<RequestColumns>();
    EXPECT_EQ(Column(rows, 0), (Strings {"1", "2", "3"}));
    EXPECT_EQ(Column(rows, 1), (Strings {"A", "B", "C"}));

    // A hand-out: the rest renumbered from 1.
    ASSERT_TRUE(queue.Accept(Report(3, {"B", "C"})));
    rows = queue.Rows<RequestColumns>();
    EXPECT_EQ(Column(rows, 0), (Strings {"1", "2"}));
    EXPECT_EQ(Column(rows, 1), (Strings {"B", "C"}));

    // The report of sequence 2 arrives late (another thread's): ignored, as is a repeat.
    EXPECT_FALSE(queue.Accept(Report(2, {"A", "B", "C"})));
    EXPECT_FALSE(queue.Accept(Report(3, {"X"})));
    EXPECT_EQ(Column(queue.Rows<RequestColumns>(), 1), (Strings {"B", "C"}));

    // The last hand-out empties the list.
    ASSERT_TRUE(queue.Accept(Report(4, {})));
    EXPECT_TRUE(queue.Rows<RequestColumns>().empty());

    // Another queue (a new engine) starts its own numbering.
    EXPECT_TRUE(queue.Accept(Report(1, {"N"}, reinterpret_cast<const void*>(0x20))));
    EXPECT_EQ(Column(queue.Rows<RequestColumns>(), 1), (Strings {"N"}));
}

TEST(HistoryListTest, NumbersAfterTrimmingLoadingAndClearing)
{
    monitors::THistoryList<CCallRequest, RequestColumns> list;
    for (const char* unit : {"A", "B", "C", "D"})
        list.Add(Request(unit));
    ASSERT_TRUE(list.DropOldest());  // the history dropped A
    auto rows = list.Rows();
    EXPECT_EQ(Column(rows, 0), (Strings {"2", "3", "4"}));
    EXPECT_EQ(Column(rows, 1), (Strings {"B", "C", "D"}));

    list.Load({Request("C"), Request("D")});  // trimmed by a lower size: renumbered from 1
    EXPECT_EQ(Column(list.Rows(), 0), (Strings {"1", "2"}));

    list.Clear();
    EXPECT_FALSE(list.DropOldest());
    list.Add(Request("E"));
    EXPECT_EQ(Column(list.Rows(), 0), (Strings {"1"}));
}

// Records what a history window would be told.
template <class T>
struct ListenerLog : monitors::THistoryListener<T> {
    std::vector<std::string> calls;
    void HistoryLoaded(const typename monitors::THistoryListener<T>::Log& log) override
    {
        calls.push_back("loaded " + std::to_string(log.size()));
    }
    void HistoryAdded(std::shared_ptr<const T>, bool dropped) override
    {
        calls.push_back(dropped ? "added, dropped oldest" : "added");
    }
    void HistoryCleared() override { calls.push_back("cleared"); }
};

class RecorderTest : public ::testing::Test {
protected:
    platform::AppMessage Queued(drevant::TQueueReport<CCallRequest> report)
    {
        return platform::MakeMessage<platform::WM_APP_CALL_REQUEST_QUEUED>(
            std::make_shared<const drevant::TQueueReport<CCallRequest>>(std::move(report)));
    }

    platform::LoopDispatcher ui;
    drevant::CWindowMessageRelay relay;
    CCallHistory history;
};

TEST_F(RecorderTest, LogsEveryQueuedRequestWithoutAnyWindow)
{
    monitors::CCallHistoryRecorder recorder(ui, relay, &history);
    history.SetMaxRequestLogSize(3);
    for (std::uint64_t i = 1; i <= 4; ++i)
        relay.Send(Queued(Report(i, {std::string(1, static_cast<char>('A' + i - 1))})));
    relay.Send(Queued(Report(2, {"late"})));  // older than what was recorded: not logged twice

    const auto log = history.GetRequestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.front()->GetResourceName(), "B");
    EXPECT_EQ(log.back()->GetResourceName(), "D");
}

// A document replaces its history when it opens a file or starts anew; the
// program's recorder outlives both, so it logs into whichever history the
// document holds at the time, never into the one it held at start.
TEST_F(RecorderTest, LogsIntoTheHistoryTheDocumentHoldsNow)
{
    auto held = std::make_unique<CCallHistory>();
    monitors::CCallHistoryRecorder recorder(ui, relay, [&held] { return held.get(); });
    relay.Send(Queued(Report(1, {"A"})));
    held = std::make_unique<CCallHistory>();  // the document opened a file
    relay.Send(Queued(Report(2, {"B"})));

    const auto log = held->GetRequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front()->GetResourceName(), "B");
    EXPECT_EQ(recorder.History(), held.get());
}

TEST_F(RecorderTest, TellsTheAttachedWindowWhatTheHistoryDid)
{
    monitors::CCallHistoryRecorder recorder(ui, relay, &history);
    ListenerLog<CCallRequest> window;
    recorder.SetRequestListener(&window);
    history.SetMaxRequestLogSize(2);
    for (std::uint64_t i = 1; i <= 3; ++i)
        relay.Send(Queued(Report(i, {"U" + std::to_string(i)})));

    relay.Send(platform::MakeMessage<platform::WM_APP_REQUEST_LOG_CLEARED>());
    EXPECT_TRUE(history.GetRequestLog().empty());

    for (std::uint64_t i = 4; i <= 6; ++i)
        relay.Send(Queued(Report(i, {"U" + std::to_string(i)})));
    // The history's own update (a lower size trimmed it) reloads the window.
    relay.Send(platform::MakeMessage<platform::WM_APP_REQUEST_LOG_UPDATED>(history.GetRequestLog()));
    recorder.SetRequestListener(nullptr);

    EXPECT_EQ(window.calls, (Strings {"added", "added", "added, dropped oldest", "cleared", "added", "added",
                                      "added, dropped oldest", "loaded 2"}));
}

}  // namespace
