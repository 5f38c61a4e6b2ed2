// How worker threads and models reach the user-interface thread: the
// replacement for posting and sending application window messages to the
// main window.
//
// Post queues a message and returns at once. Send blocks until the UI thread
// has handled the message and returns the handler's result; a Send from the
// UI thread itself is handled directly, so it cannot deadlock. The Qt main
// window implements IDispatcher with calls queued to, or waited for on, the
// main thread (platform/ui/ThreadCalls.h); LoopDispatcher is the headless one for tests and a back end without a UI.
//
// A user-interface thread serves several receivers (windows): each has a
// target of its own (IUserInterfaceThread::AddReceiver), an IDispatcher that
// hands its messages to that receiver's handler on the thread.
//
// Invariants:
// - Messages posted or sent from one thread are handled in that order.
// - A receiver's target, once destroyed, delivers nothing more: what was
//   still queued for it is dropped and a send answers 0 (as for a window
//   that is gone). Destroying it waits for its handler running on another
//   thread. A target must not outlive its thread object.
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
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <thread>

namespace platform {

namespace detail {
struct PayloadAccess;
}

// A window message: its number, two scalar parameters and, for the numbers
// that carry one, a payload. The payload is private: only the typed
// functions of MessagePayload.h attach and read it (through PayloadAccess,
// whose door is open to them alone), so each number travels with its one
// bound type.
class AppMessage {
public:
    AppMessage(uint32_t id = 0, intptr_t wParam = 0, intptr_t lParam = 0) : id(id), wParam(wParam), lParam(lParam) {}

    uint32_t id;
    intptr_t wParam;
    intptr_t lParam;

private:
    friend struct detail::PayloadAccess;
    std::any m_payload;  // std::any needs it copyable, so owned objects are shared (shared_ptr)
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

// A user-interface thread that delivers to several receivers.
class IUserInterfaceThread {
public:
    using Handler = std::function<intptr_t(const AppMessage&)>;

    virtual ~IUserInterfaceThread();
    // A target delivering to `handler` on this thread.
    virtual std::unique_ptr<IDispatcher> AddReceiver(Handler handler) = 0;
    // Handles what is waiting and returns; on this thread, by a task that
    // waits for something and must keep the windows answering meanwhile.
    virtual void ProcessPending() = 0;
    virtual bool IsCurrentThread() const = 0;
};

// One receiver's handler as its target delivers to it: Deliver runs the
// handler (an exception answers 0) unless Close was called, and Close waits
// for a delivery running on another thread. Delivery and Close may nest on
// one thread (a handler may process pending messages or close itself).
class ReceiverHandler {
public:
    explicit ReceiverHandler(IUserInterfaceThread::Handler handler) : m_handler(std::move(handler)) {}
    intptr_t Deliver(const AppMessage& message);
    void Close();

private:
    IUserInterfaceThread::Handler m_handler;
    std::recursive_mutex m_lock;
    bool m_open = true;
};

// A message loop on a thread of its own, handing every message to its
// handler, or to a receiver's handler for the receivers' targets. An
// exception escaping a handler answers 0. Stop() lets the loop
// handle what was queued before it, then ends the thread; afterwards Post
// discards the message and Send returns 0 at once (as when a window is gone).
// The handler may call Stop() but must not destroy its dispatcher. When no
// thread can be created the dispatcher starts stopped.
class LoopDispatcher : public IDispatcher, public IUserInterfaceThread {
public:
    explicit LoopDispatcher(Handler handler = {});  // starts the loop
    ~LoopDispatcher() override;                      // stops it
    LoopDispatcher(const LoopDispatcher&) = delete;
    LoopDispatcher& operator=(const LoopDispatcher&) = delete;

    void Post(AppMessage message) override;
    intptr_t Send(AppMessage message) override;
    // Ends the loop; waits for it unless called from the loop's own handler.
    void Stop();
    bool IsLoopThread() const { return std::this_thread::get_id() == m_loopId.load(); }

    std::unique_ptr<IDispatcher> AddReceiver(Handler handler) override;
    void ProcessPending() override;
    bool IsCurrentThread() const override { return IsLoopThread(); }

private:
    class ReceiverTarget;

    struct Queued {
        AppMessage message;
        std::optional<std::promise<intptr_t>> reply;  // set for a Send
        std::shared_ptr<ReceiverHandler> receiver;    // null: the loop's own handler
    };

    intptr_t SendQueued(AppMessage message, std::shared_ptr<ReceiverHandler> receiver);
    // The next queued item, if any, without waiting.
    std::optional<Queued> TakeNext();
    void HandleQueued(Queued& item);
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
