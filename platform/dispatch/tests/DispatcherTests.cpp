/*
 * Runs LoopDispatcher with real threads and checks that messages are handled on the loop's own
 * thread in the order queued, that Send waits for the handler's answer, and that stopping,
 * throwing and nested sends leave no caller hanging. Handlers record what arrives under a mutex,
 * because the test thread reads it. A Send after some Posts serves as the barrier: once it
 * returns, what was queued before it has been handled, so no test sleeps. The receiver tests put
 * several handlers on one loop, each reached through its own target.
 */
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"

#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::AppMessage;
using platform::IDispatcher;
using platform::LoopDispatcher;

// A loop that records which messages it handled, on which thread.
struct RecordingLoop {
    std::mutex lock;
    std::vector<uint32_t> handled;
    std::thread::id handlerThread;
    // Stays the last member, so that the loop is built after and destroyed before the fields its
    // handler uses.
    LoopDispatcher loop {[this](const AppMessage& message) -> intptr_t {
        std::lock_guard guard(lock);
        handled.push_back(message.id);
        handlerThread = std::this_thread::get_id();
        if (const std::string* caption = platform::PayloadIn<platform::WM_APP_SETUP_PROGRESS_WINDOW>(message)) {
            return message.wParam * 2 + static_cast<intptr_t>(caption->size());
        }
        return 0;
    }};

    std::vector<uint32_t> Handled()
    {
        std::lock_guard guard(lock);
        return handled;
    }
};

TEST(DispatcherTest, SendReturnsTheHandlersResultFromTheLoopThread)
{
    RecordingLoop recording;
    // 20 doubled plus the two characters of the caption gives 42, so both the parameter and the
    // payload reached the handler.
    EXPECT_EQ(recording.loop.Send(platform::MakeMessage<platform::WM_APP_SETUP_PROGRESS_WINDOW>(std::string("ab"), 20)), 42);
    EXPECT_NE(recording.handlerThread, std::this_thread::get_id());
    EXPECT_FALSE(recording.loop.IsLoopThread());
}

TEST(DispatcherTest, PostsAndSendsAreHandledInOrder)
{
    RecordingLoop recording;
    std::vector<uint32_t> expected;
    for (uint32_t id = 1; id <= 100; ++id) {
        recording.loop.Post({id});
        expected.push_back(id);
    }
    recording.loop.Send({101});
    expected.push_back(101);
    EXPECT_EQ(recording.Handled(), expected);
}

TEST(DispatcherTest, StopHandlesWhatWasQueuedThenRefuses)
{
    RecordingLoop recording;
    recording.loop.Post({1});
    recording.loop.Post({2});
    recording.loop.Stop();
    EXPECT_EQ(recording.Handled(), (std::vector<uint32_t> {1, 2}));

    recording.loop.Post({3});
    // A running loop answers 42 to this message, so 0 is the refusal and not the handler's own
    // result.
    EXPECT_EQ(recording.loop.Send(platform::MakeMessage<platform::WM_APP_SETUP_PROGRESS_WINDOW>(std::string("ab"), 20)), 0);
    recording.loop.Stop();
    EXPECT_EQ(recording.Handled(), (std::vector<uint32_t> {1, 2}));
}

TEST(DispatcherTest, SendFromTheLoopThreadIsHandledDirectly)
{
    // Declared before it is filled because the handler refers to it; the handler runs only once a
    // message is sent, when the pointer is set.
    std::unique_ptr<LoopDispatcher> loop;
    loop = std::make_unique<LoopDispatcher>([&](const AppMessage& message) -> intptr_t {
        if (message.id == 1) {
            EXPECT_TRUE(loop->IsLoopThread());
            return loop->Send({2}) + 1;  // would deadlock if queued
        }
        return 10;
    });
    EXPECT_EQ(loop->Send({1}), 11);
}

TEST(DispatcherTest, HandlerExceptionsAnswerZeroAndTheLoopGoesOn)
{
    LoopDispatcher loop([](const AppMessage& message) -> intptr_t {
        if (message.id == 1) {
            throw std::runtime_error("handler failed");
        }
        return 5;
    });
    // The exception stays inside the loop: the sender gets 0, and the 5 for the next message shows
    // that the loop still runs.
    EXPECT_EQ(loop.Send({1}), 0);
    EXPECT_EQ(loop.Send({2}), 5);
}

TEST(DispatcherTest, StopFromTheHandlerEndsTheLoop)
{
    std::unique_ptr<LoopDispatcher> loop;
    loop = std::make_unique<LoopDispatcher>([&](const AppMessage&) -> intptr_t {
        // Stop runs on the loop thread here, so it must not wait for that thread to end; the
        // message in hand still gets its 7.
        loop->Stop();
        return 7;
    });
    EXPECT_EQ(loop->Send({1}), 7);
    EXPECT_EQ(loop->Send({1}), 0);
}

TEST(DispatcherTest, SendersOnManyThreadsAllGetTheirAnswers)
{
    LoopDispatcher loop([](const AppMessage& message) -> intptr_t { return message.wParam; });
    std::vector<std::thread> senders;
    std::atomic<int> right {0};
    for (int t = 0; t < 8; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Thread 3 sends 3000 to 3049, so an answer handed to the wrong sender does not
                // match. Each match adds 1: 8 threads times 50 sends make 400.
                right += loop.Send({1, t * 1000 + i}) == t * 1000 + i;
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(right, 400);
}

TEST(DispatcherTest, MainWindowDispatcherIsSetAndCleared)
{
    EXPECT_EQ(platform::MainWindowDispatcher(), nullptr);
    LoopDispatcher loop([](const AppMessage&) -> intptr_t { return 1; });
    platform::SetMainWindowDispatcher(&loop);
    IDispatcher* dispatcher = platform::MainWindowDispatcher();
    ASSERT_EQ(dispatcher, &loop);
    EXPECT_EQ(dispatcher->Send(platform::MakeMessage<platform::WM_APP_HIDE_SPOT_SYMBOL>()), 1);
    // The pointer is process-wide and loop is local, so it has to be cleared before loop is
    // destroyed.
    platform::SetMainWindowDispatcher(nullptr);
    EXPECT_EQ(platform::MainWindowDispatcher(), nullptr);
}

}  // namespace

namespace {

// Two receivers on one user-interface thread, each with its own target.
struct TwoReceivers {
    std::mutex lock;
    std::vector<std::pair<char, uint32_t>> handled;
    // Built before the two targets that are made from it, and after lock and handled, which Note
    // uses on the loop thread.
    LoopDispatcher loop;
    std::unique_ptr<IDispatcher> first = loop.AddReceiver([this](const AppMessage& m) { return Note('a', m); });
    std::unique_ptr<IDispatcher> second = loop.AddReceiver([this](const AppMessage& m) { return Note('b', m); });

    intptr_t Note(char who, const AppMessage& message)
    {
        EXPECT_TRUE(loop.IsLoopThread());
        std::lock_guard guard(lock);
        handled.emplace_back(who, message.id);
        return who == 'a' ? 1 : 2;
    }
    std::vector<std::pair<char, uint32_t>> Handled()
    {
        std::lock_guard guard(lock);
        return handled;
    }
};

TEST(DispatcherReceiverTest, EachTargetDeliversToItsOwnReceiverOnTheLoopThread)
{
    TwoReceivers ui;
    ui.first->Post({10});
    EXPECT_EQ(ui.second->Send({11}), 2);
    EXPECT_EQ(ui.first->Send({12}), 1);
    EXPECT_EQ(ui.Handled(), (std::vector<std::pair<char, uint32_t>>{{'a', 10}, {'b', 11}, {'a', 12}}));
}

TEST(DispatcherReceiverTest, AClosedReceiverGetsNothingMoreAndItsSendAnswersZero)
{
    TwoReceivers ui;
    IDispatcher& second = *ui.second;
    // Hold the loop so that a post is still queued when the target goes.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto holder = ui.loop.AddReceiver([released](const AppMessage&) {
        released.wait();
        return intptr_t {0};
    });
    holder->Post({1});
    second.Post({20});
    // Message 20 is queued behind the one that holder waits in, so it cannot have been handled yet
    // when its target goes.
    ui.second.reset();
    release.set_value();
    // Queued after 20, so by the time this returns 20 would have been recorded if it were still
    // delivered.
    EXPECT_EQ(ui.first->Send({21}), 1);
    EXPECT_EQ(ui.Handled(), (std::vector<std::pair<char, uint32_t>>{{'a', 21}}));
}

TEST(DispatcherReceiverTest, ProcessPendingHandlesQueuedMessagesFromInsideAHandler)
{
    // A handler that waits for a worker's send keeps the loop answering by
    // processing what is pending; without it the two would wait on each other.
    LoopDispatcher loop;
    std::unique_ptr<IDispatcher> answering = loop.AddReceiver([](const AppMessage& m) { return m.wParam + 1; });
    std::atomic<intptr_t> workerAnswer {0};
    std::unique_ptr<IDispatcher> waiting = loop.AddReceiver([&](const AppMessage&) -> intptr_t {
        std::thread worker([&] { workerAnswer = answering->Send({5, 41}); });
        // 0 stands for no answer yet, which works because the answer awaited is 41 + 1 = 42.
        while (workerAnswer.load() == 0) {
            loop.ProcessPending();
            std::this_thread::yield();
        }
        worker.join();
        return workerAnswer.load();
    });
    EXPECT_EQ(waiting->Send({1}), 42);
}

}  // namespace
