#include "platform/ui/ThreadCalls.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {

// Held while a call is queued; the call takes it before it runs. So all the
// queuing thread did before, and Qt's allocation of the queued call, happen
// before the call runs and before Qt frees it on the other thread. Only Qt's
// posting of the event runs under it, which calls none of our code.
std::mutex g_queueLock;

void Queue(QObject* context, std::function<void()> call)
{
    std::lock_guard queuing(g_queueLock);
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            { std::lock_guard queued(g_queueLock); }
            call();
        },
        Qt::QueuedConnection);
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

// Travels with the queued call only: when the call's last copy goes (after
// it ran, or unrun with its object) the rendezvous is finished.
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
