// Test support: whether a child outlives a parent that is killed.
//
// ChildOfKilledParent forks a stand-in parent that starts a child with the
// given function and reports the child's pid, then kills that parent with
// SIGKILL (no destructor runs, as with a ctest time-out) and gives a pidfd
// of the orphaned child. ChildEnds waits on that pidfd, which becomes
// readable when the child has ended, so nothing polls or sleeps.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/process/TiedChild.h"

namespace platform::test {

// Long enough never to fail on a loaded machine when the child does end.
constexpr std::chrono::milliseconds kOrphanGrace{20000};

// A pidfd of the child the parent started (-1 when none was reported). The
// caller closes it.
inline int ChildOfKilledParent(const std::function<pid_t()>& startChild)
{
    int report[2];
    if (::pipe(report) != 0) return -1;
    const pid_t parent = ForkTiedToParent();
    if (parent == 0) {
        ::close(report[0]);
        const pid_t child = startChild();
        [[maybe_unused]] const ssize_t written = ::write(report[1], &child, sizeof child);
        for (;;) ::pause();
    }
    ::close(report[1]);
    pid_t child = -1;
    pollfd ready{report[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(kOrphanGrace.count())) != 1 ||
        ::read(report[0], &child, sizeof child) != sizeof child)
        child = -1;
    ::close(report[0]);
    const int childFd = child > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, child, 0)) : -1;
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    return childFd;
}

// Whether the child ends within the grace; one that does not is killed, so
// a failing test leaves nothing running either.
inline bool ChildEnds(int childFd)
{
    pollfd ended{childFd, POLLIN, 0};
    if (::poll(&ended, 1, static_cast<int>(kOrphanGrace.count())) == 1) return true;
    ::syscall(SYS_pidfd_send_signal, childFd, SIGKILL, nullptr, 0);
    return false;
}

}  // namespace platform::test
