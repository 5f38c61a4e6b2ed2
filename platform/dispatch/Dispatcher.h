// How worker threads and models reach the user-interface thread: the
// replacement for posting and sending application window messages to the
// main window.
//
// Post queues a message and returns at once. Send blocks until the UI thread
// has handled the message and returns the handler's result; a Send from the
// UI thread itself is handled directly, so it cannot deadlock. The Qt main
// window implements IDispatcher with queued and blocking-queued invocations;
// LoopDispatcher is the headless one for tests and a back end without a UI.
//
// Invariants:
// - Messages posted or sent from one thread are handled in that order.
// - MainWindowDispatcher() is null while there is no main window; callers
//   then treat a send as answered with 0.
// - Never send while holding a lock the UI thread may need.
#pragma once

#include <any>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

struct AppMessage {
    uint32_t id = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::any payload {};  // a typed value; std::any needs it copyable, so share owned objects (shared_ptr)
};

class IDispatcher {
public:
    virtual ~IDispatcher();
    virtual void Post(AppMessage message) = 0;
    virtual intptr_t Send(AppMessage message) = 0;
};

// The process's main-window dispatcher; null when there is no window.
IDispatcher* MainWindowDispatcher();
void SetMainWindowDispatcher(IDispatcher* dispatcher);

// A message loop on a thread of its own, handing every message to one
// handler. An exception escaping the handler answers 0. Stop() lets the loop
// handle what was queued before it, then ends the thread; afterwards Post
// discards the message and Send returns 0 at once (as when a window is gone).
// The handler may call Stop() but must not destroy its dispatcher. When no
// thread can be created the dispatcher starts stopped.
class LoopDispatcher : public IDispatcher {
public:
    using Handler = std::function<intptr_t(const AppMessage&)>;

    explicit LoopDispatcher(Handler handler);  // starts the loop
    ~LoopDispatcher() override;                // stops it
    LoopDispatcher(const LoopDispatcher&) = delete;
    LoopDispatcher& operator=(const LoopDispatcher&) = delete;

    void Post(AppMessage message) override;
    intptr_t Send(AppMessage message) override;
    // Ends the loop; waits for it unless called from the loop's own handler.
    void Stop();
    bool IsLoopThread() const { return std::this_thread::get_id() == m_loopId.load(); }

private:
    struct Queued {
        AppMessage message;
        std::optional<std::promise<intptr_t>> reply;  // set for a Send
    };

    // False once stopping: the message was not queued.
    bool Enqueue(Queued item);
    void Loop();
    intptr_t Handle(const AppMessage& message);

    Handler m_handler;
    std::mutex m_lock;
    std::condition_variable m_queued;
    std::deque<Queued> m_queue;
    bool m_stopping = false;
    std::mutex m_joinLock;
    std::thread m_thread;
    std::atomic<std::thread::id> m_loopId {};
};

}  // namespace platform
