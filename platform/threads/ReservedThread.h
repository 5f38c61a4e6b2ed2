// A thread made ahead of the one task it will run, for work whose details
// are known only later but whose thread must exist before then: while any
// thread loads a library the dynamic loader holds a lock that making a
// thread also needs, so a thread made while the program loads its large
// libraries in the background waits for that load.
//
// The thread may begin with work that is known at once (a prelude: for
// example loading what the task will need), and takes its task after it.
//
// Invariants:
// - The thread exists from construction (unless the system refused one:
//   then Run runs the prelude and its task on a thread made then).
// - It runs the prelude, then at most one task, the one given to the first
//   Run. A thread made at construction runs the prelude even when no task
//   is ever given; one made by Run runs it just before the task.
// - The destructor ends a thread that was never given a task and waits for
//   a task under way to finish.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class ReservedThread {
public:
    explicit ReservedThread(std::function<void()> prelude = {});
    ~ReservedThread();
    ReservedThread(const ReservedThread&) = delete;
    ReservedThread& operator=(const ReservedThread&) = delete;

    // Hands the thread its task; false, the task not run, when it was
    // given one before.
    bool Run(std::function<void()> task);

private:
    void Wait();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_prelude;
    std::function<void()> m_task;
    bool m_given = false;
    bool m_closing = false;
    std::thread m_thread;
};

}  // namespace platform
