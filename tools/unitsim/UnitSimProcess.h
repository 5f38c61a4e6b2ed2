// Test support: runs the unitsim program as a child process on a port of a
// test's machine store.
//
// StartUnitSim writes the script into the test's folder, starts unitsim with
// its link at <folder>/<port> (the program's path comes from the build),
// waits for its "ready" line, and maps the port ("COM7" unless told) to the
// link in the machine store (key "Ports"), so the office opens the
// simulator when it opens that port. Stop ends it with SIGTERM and gives its
// exit status: 0 when the office did what the script expected, 1 when it
// did not (Output() then says what differed), 2 when the script was refused.
// A process still running when its object is destroyed is stopped, and one
// whose test process is killed ends with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace unitsim {

struct UnitSimOptions {
    std::string port = "COM7";
    std::filesystem::path state;       // empty: none
    std::filesystem::path transcript;  // empty: none
};

class UnitSimProcess {
public:
    UnitSimProcess(pid_t pid, int output, std::filesystem::path link);
    ~UnitSimProcess();
    UnitSimProcess(const UnitSimProcess&) = delete;
    UnitSimProcess& operator=(const UnitSimProcess&) = delete;

    bool Ready() const { return m_ready; }
    pid_t Pid() const { return m_pid; }
    const std::filesystem::path& Link() const { return m_link; }
    // Stops the program (SIGTERM) and waits for it: its exit status, or -1
    // when it did not exit normally. A second call gives the same status.
    int Stop();
    // What the program printed after "ready" (its differences), once stopped.
    const std::string& Output() const { return m_output; }

private:
    friend std::unique_ptr<UnitSimProcess> StartUnitSim(const std::filesystem::path&, const std::string&,
                                                        const UnitSimOptions&);
    bool WaitForReady();
    void ReadRest();

    pid_t m_pid;
    int m_outputFd;
    std::filesystem::path m_link;
    bool m_ready = false;
    bool m_stopped = false;
    int m_status = -1;
    std::string m_pending;  // read from the program but not yet a whole line
    std::string m_output;
};

// Null when the program could not be started; a process that is not Ready()
// when it ended or timed out before "ready" (Stop() gives its status).
std::unique_ptr<UnitSimProcess> StartUnitSim(const std::filesystem::path& folder, const std::string& script,
                                             const UnitSimOptions& options = {});

}  // namespace unitsim
