// Calls handed from a worker to the application thread: queued ones run
// there in their order, a waited-for one returns with its effect, and one
// dropped unrun does not leave its sender waiting. scripts/tsan runs these
// under ThreadSanitizer, where they also show that the sanitizer sees the
// hand-over (the worker's data is read and freed on the other thread).
#include "platform/ui/ThreadCalls.h"

#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::ui::PostCall;
using platform::ui::SendCall;

void ProcessUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

TEST(ThreadCallsTest, CallsFromAWorkerRunOnTheObjectsThreadInOrder)
{
    uitest::App();
    QObject context;
    const auto applicationThread = std::this_thread::get_id();
    std::vector<std::string> ran;  // touched on the application thread only
    bool sentAndAnswered = false;
    std::thread worker([&] {
        for (const char* name : {"first", "second", "third"}) {
            auto text = std::make_shared<std::string>(name);  // made here, read and freed there
            PostCall(&context, [&, text] {
                EXPECT_EQ(std::this_thread::get_id(), applicationThread);
                ran.push_back(*text);
            });
        }
        int answer = 0;
        const bool sent = SendCall(&context, [&] {
            ran.push_back("sent");
            answer = 42;
        });
        sentAndAnswered = sent && answer == 42;
    });
    ProcessUntil([&] { return ran.size() == 4; });
    worker.join();
    EXPECT_TRUE(sentAndAnswered);
    EXPECT_TRUE(SendCall(&context, [&] { ran.push_back("here"); }));  // on its own thread: at once
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "sent", "here"}));
}

// Takes every queued call away from its object unrun, as Qt does with the
// calls still queued for an object that is destroyed.
class CallSwallower : public QObject {
public:
    bool swallowed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall) {
            return false;
        }
        swallowed = true;
        return true;
    }
};

TEST(ThreadCallsTest, ASendDroppedUnrunReturnsFalseInsteadOfWaiting)
{
    uitest::App();
    QObject context;
    CallSwallower swallower;
    context.installEventFilter(&swallower);
    bool ran = false;
    bool sent = true;
    std::thread worker([&] { sent = SendCall(&context, [&] { ran = true; }); });
    ProcessUntil([&] { return swallower.swallowed; });
    worker.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
}

}  // namespace
