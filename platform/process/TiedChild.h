// Child processes that end with the process that started them.
//
// A test that is killed (a time-out, a crash, SIGKILL) runs no destructor,
// so a peer it started (the unit simulator, a file sender, an FTP server, a
// copy of the program) would otherwise run for ever and keep its terminal,
// port or files. Every child started here asks the kernel for SIGTERM when
// its parent goes, and ends at once when the parent was already gone before
// it could ask.
//
// Invariants:
// - The death signal is tied to the thread that started the child: start a
//   child that must outlive a short-lived thread from a thread that lives
//   as long as it should.
// - Between fork and exec the child calls only async-signal-safe functions;
//   everything it needs is prepared before the fork.
// - SpawnTiedChild reports a program that could not be run (not found, not
//   executable, a working folder missing) as an error, never as a child.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// fork() whose child gets SIGTERM when the calling thread's process ends.
// Returns as fork() does: 0 in the child, the child's pid in the parent,
// -1 when no process could be made.
pid_t ForkTiedToParent();

struct ChildCommand {
    explicit ChildCommand(std::vector<std::string> programAndArguments) : arguments(std::move(programAndArguments)) {}

    // The program and its arguments; a program without a '/' is looked up on
    // the PATH.
    std::vector<std::string> arguments;
    // Descriptors the child gets, as {parent's descriptor, child's number}.
    std::vector<std::pair<int, int>> descriptors;
    bool discardErrors = false;              // standard error to /dev/null
    std::filesystem::path workingFolder;     // empty: the parent's
    std::optional<std::vector<std::string>> environment;  // none: the parent's
};

// Starts the command as a child tied to this process; its pid, or -1 with
// `error` saying why it did not run.
pid_t SpawnTiedChild(const ChildCommand& command, std::string& error);

}  // namespace platform
