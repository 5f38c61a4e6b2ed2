#include "platform/ui/ThreadCalls.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::ui {

namespace {

struct QueuedCall {
    QPointer<QObject> context;  // read on the main thread only
    std::function<void()> call;
};

class CallQueue;

// The queue of the running application, made on its main thread as the
// application starts and gone with it; null outside that time.
std::mutex g_queueLock;
CallQueue* g_queue = nullptr;

// The main thread's queue. A sender appends under the lock and writes the
// eventfd; the main thread, woken by its notifier, queues runs of the calls
// to itself (so they run from Qt's own posted events, nested event loops
// included) and takes them one at a time, in order, under the lock.
class CallQueue final : public QObject {
public:
    CallQueue(QObject* parent, int wake) : QObject(parent), m_wake(wake), m_notifier(wake, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { OnWake(); });
    }
    // Calls still queued are dropped unrun.
    ~CallQueue() override
    {
        {
            std::lock_guard lock(g_queueLock);
            g_queue = nullptr;
        }
        m_notifier.setEnabled(false);
        ::close(m_wake);
    }

    void Add(QueuedCall call)
    {
        {
            std::lock_guard lock(m_lock);
            m_calls.push_back(std::move(call));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);  // fails only when it overflows
    }

private:
    void OnWake()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = ::read(m_wake, &count, sizeof count);
        ScheduleRun();
    }

    void ScheduleRun()
    {
        QMetaObject::invokeMethod(this, [this] { RunNext(); }, Qt::QueuedConnection);
    }

    // Runs the first call; a run of the next is queued before, so a call
    // that waits in a nested event loop does not hold up the later ones.
    void RunNext()
    {
        std::optional<QueuedCall> next;
        {
            std::lock_guard lock(m_lock);
            if (m_calls.empty()) {
                return;
            }
            next = std::move(m_calls.front());
            m_calls.pop_front();
            if (!m_calls.empty()) {
                ScheduleRun();
            }
        }
        if (next->context != nullptr) {
            next->call();
        }
    }

    const int m_wake;
    QSocketNotifier m_notifier;
    std::mutex m_lock;
    std::deque<QueuedCall> m_calls;
};

void MakeQueue()
{
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        return;
    }
    auto* queue = new CallQueue(QCoreApplication::instance(), wake);
    std::lock_guard lock(g_queueLock);
    g_queue = queue;
}
Q_COREAPP_STARTUP_FUNCTION(MakeQueue)

// False when there is no application to run the call (it is dropped).
bool Queue(QObject* context, std::function<void()> call)
{
    std::lock_guard lock(g_queueLock);
    if (g_queue == nullptr) {
        return false;
    }
    g_queue->Add({QPointer<QObject>(context), std::move(call)});
    return true;
}

// Where a waiting caller learns that its call is over, run or dropped.
class Rendezvous {
public:
    void Finish(bool ran)
    {
        {
            std::lock_guard lock(m_lock);
            m_finished = true;
            m_ran = ran;
        }
        m_finishedChanged.notify_all();
    }

    bool Wait()
    {
        std::unique_lock lock(m_lock);
        m_finishedChanged.wait(lock, [this] { return m_finished; });
        return m_ran;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    bool m_ran = false;
};

// Travels with the queued call only: when the call goes (after it ran, or
// unrun with its object or the application) the rendezvous is finished.
class Completion {
public:
    explicit Completion(std::shared_ptr<Rendezvous> rendezvous) : m_rendezvous(std::move(rendezvous)) {}
    ~Completion() { m_rendezvous->Finish(m_ran); }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    void Ran() { m_ran = true; }

private:
    std::shared_ptr<Rendezvous> m_rendezvous;
    bool m_ran = false;
};

}  // namespace

void PostCall(QObject* context, std::function<void()> call)
{
    // A post from the object's own thread hands nothing over: Qt's queued
    // invocation runs it on the loop's next turn (and drops it with its
    // object), as a post of a window to itself always did.
    if (QThread::currentThread() == context->thread()) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
        return;
    }
    Queue(context, std::move(call));
}

bool SendCall(QObject* context, std::function<void()> call)
{
    if (QThread::currentThread() == context->thread()) {
        call();
        return true;
    }
    auto rendezvous = std::make_shared<Rendezvous>();
    Queue(context, [call = std::move(call), completion = std::make_shared<Completion>(rendezvous)] {
        call();
        completion->Ran();
    });
    return rendezvous->Wait();
}

}  // namespace platform::ui
