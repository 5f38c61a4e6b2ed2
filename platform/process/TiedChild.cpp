#include "platform/process/TiedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

// Exit status of a child whose parent was gone before it could tie itself.
constexpr int kOrphanedExit = 128 + SIGTERM;
// Exit status of a child that could not run its program.
constexpr int kNotRunExit = 127;

// In the child right after fork: ask for SIGTERM when the parent goes. A
// parent that went before that leaves the child adopted by another process,
// so getppid() no longer gives the pid the parent had.
bool TieToParent(pid_t parent)
{
    return ::prctl(PR_SET_PDEATHSIG, SIGTERM) == 0 && ::getppid() == parent;
}

// What the child could not do, sent to the parent over a pipe that closes
// on a successful exec.
enum class Failure : int { Descriptors, WorkingFolder, Program };
struct FailureReport {
    Failure failure;
    int error;
};

std::string Describe(const FailureReport& report, const std::string& program)
{
    const char* what = report.failure == Failure::Descriptors     ? "cannot hand its descriptors to "
                       : report.failure == Failure::WorkingFolder ? "cannot enter the working folder of "
                                                                  : "cannot run ";
    return what + program + ": " + std::strerror(report.error);
}

// Everything the child needs, made before the fork: after it the child may
// only call async-signal-safe functions.
struct PreparedCommand {
    explicit PreparedCommand(const ChildCommand& command)
        : arguments(command.arguments),
          environment(command.environment.value_or(std::vector<std::string>{}))
    {
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (std::string& setting : environment) envp.push_back(setting.data());
        envp.push_back(nullptr);
        if (!command.environment) envp.clear();
    }
    char* const* Environment() const { return envp.empty() ? environ : envp.data(); }

    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

[[noreturn]] void Fail(int reportFd, Failure failure)
{
    const FailureReport report{failure, errno};
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &report, sizeof report);
    ::_exit(kNotRunExit);
}

// The child's side: descriptors, folder, then the program. Never returns.
[[noreturn]] void RunChild(const ChildCommand& command, const PreparedCommand& prepared, int nullFd, int reportFd)
{
    for (const auto& [from, to] : command.descriptors) {
        // dup2 onto itself keeps close-on-exec, so a descriptor kept at its
        // number has that flag cleared instead.
        const int result = from == to ? ::fcntl(from, F_SETFD, 0) : ::dup2(from, to);
        if (result < 0) Fail(reportFd, Failure::Descriptors);
    }
    if (command.discardErrors && ::dup2(nullFd, STDERR_FILENO) < 0) Fail(reportFd, Failure::Descriptors);
    if (!command.workingFolder.empty() && ::chdir(command.workingFolder.c_str()) != 0)
        Fail(reportFd, Failure::WorkingFolder);
    ::execvpe(prepared.argv[0], prepared.argv.data(), prepared.Environment());
    Fail(reportFd, Failure::Program);
}

}  // namespace

pid_t ForkTiedToParent()
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0 && !TieToParent(parent)) ::_exit(kOrphanedExit);
    return child;
}

pid_t SpawnTiedChild(const ChildCommand& command, std::string& error)
{
    if (command.arguments.empty()) {
        error = "no program to run";
        return -1;
    }
    const PreparedCommand prepared(command);
    const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int report[2];
    if (nullFd < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot prepare a child: ") + std::strerror(errno);
        if (nullFd >= 0) ::close(nullFd);
        return -1;
    }
    const pid_t child = ForkTiedToParent();
    if (child == 0) RunChild(command, prepared, nullFd, report[1]);
    const int forkError = errno;
    ::close(nullFd);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        error = std::string("cannot start a child: ") + std::strerror(forkError);
        return -1;
    }
    FailureReport failure{};
    ssize_t got = 0;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got <= 0) return child;  // the pipe closed on exec: the program runs
    ::waitpid(child, nullptr, 0);
    error = Describe(failure, command.arguments[0]);
    return -1;
}

}  // namespace platform
