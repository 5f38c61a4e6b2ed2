// Calls handed from a worker to the application thread: queued ones run
// there in their order (also while one of them runs a nested event loop), a
// waited-for one returns with its effect, and one whose object is gone is
// dropped unrun. scripts/tsan runs these under
// ThreadSanitizer, where they also show that the sanitizer sees the
// hand-over (the worker's data is read and freed on the other thread).
#include "platform/ui/ThreadCalls.h"

#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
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

// A window posting to itself (the tote selecting a unit it was told of)
// sees the call after one turn of the loop, never during the post.
TEST(ThreadCallsTest, APostOnTheObjectsOwnThreadRunsOnTheLoopsNextTurn)
{
    uitest::App();
    QObject context;
    bool ran = false;
    PostCall(&context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(ThreadCallsTest, ACallWhoseObjectIsGoneBeforeItRunsIsDropped)
{
    uitest::App();
    auto context = std::make_unique<QObject>();
    QObject witness;
    bool ran = false;
    bool finished = false;
    std::thread worker([&] {
        PostCall(context.get(), [&] { ran = true; });
        PostCall(&witness, [&] { finished = true; });
    });
    worker.join();  // both are queued
    context.reset();
    ProcessUntil([&] { return finished; });
    EXPECT_FALSE(ran);
}

TEST(ThreadCallsTest, ACallRunningANestedLoopSeesTheLaterCallsRunInOrder)
{
    uitest::App();
    QObject context;
    std::vector<int> ran;
    std::thread worker([&] {
        PostCall(&context, [&] {
            ran.push_back(1);
            ProcessUntil([&] { return ran.size() == 3; });  // as a modal dialog would
        });
        PostCall(&context, [&] { ran.push_back(2); });
        PostCall(&context, [&] { ran.push_back(3); });
    });
    ProcessUntil([&] { return ran.size() == 3; });
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
