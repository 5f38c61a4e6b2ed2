// Test support: a Secret Service of its own for a real-peer test.
//
// RunInKeyringSession starts a private D-Bus session whose gnome-keyring has
// a new keyring in a temporary home, unlocked with a made-up password, and
// runs a shell script there (the script sees $0 = this test executable and
// the home as its working folder) once the keyring owns its bus name: the
// daemon takes the name a while after it has started, longer on a loaded
// machine, and a client that asks before then finds no Secret Service. The
// wait is bounded; a daemon that cannot start at all makes the session
// unavailable, with the daemon's own words, so the test can skip. The
// user's own session and keyring are never touched.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform::test {

// The first tool the keyring tests need that is missing, if any.
inline std::optional<std::string> MissingKeyringTool()
{
    for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"}) {
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
            return std::string(tool) + " is missing (scripts/setup installs dbus-daemon, gnome-keyring and libsecret-tools)";
    }
    return std::nullopt;
}

// What a session gave: the script's standard output, or why the keyring
// could not start.
struct KeyringSessionRun {
    std::string output;
    std::optional<std::string> unavailable;
};

// How long the daemon has to own its bus name, as polls of kKeyringPollSeconds.
inline constexpr int kKeyringPolls = 600;
inline constexpr const char* kKeyringPollSeconds = "0.05";
inline constexpr const char* kKeyringDidNotStart = "KEYRING-DID-NOT-START";

// Runs the script in the session; `childSwitch` is set to 1 in the session's
// environment (a child test looks for it).
inline KeyringSessionRun RunInKeyringSession(const std::filesystem::path& home, const std::string& childSwitch,
                                             const std::string& script)
{
    namespace fs = std::filesystem;
    fs::create_directories(home / "data");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // NameHasOwner asks without starting anything: a call to the Secret
    // Service itself would have the bus start a second, locked keyring.
    const std::string startKeyring =
        std::string("printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>keyring.log "
                    "|| { echo ") + kKeyringDidNotStart + "; exit 0; }; "
        "polls=0; until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q \"boolean true\"; do "
        "polls=$((polls + 1)); if [ $polls -ge " + std::to_string(kKeyringPolls) + " ]; then "
        "echo KEYRING-NOT-ON-THE-BUS; break; fi; sleep " + kKeyringPollSeconds + "; done; ";
    const std::string command = "cd '" + home.string() + "' && env HOME='" + home.string() + "' XDG_DATA_HOME='"
                                + (home / "data").string() + "' XDG_RUNTIME_DIR='" + (home / "run").string() + "' "
                                + childSwitch + "=1 dbus-run-session -- sh -c '" + startKeyring + script + "' '" + self
                                + "' 2>/dev/null";
    KeyringSessionRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer {};
        for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            run.output.append(buffer.data(), got);
        pclose(pipe);
    }
    if (run.output.rfind(kKeyringDidNotStart, 0) == 0) {
        std::ifstream log(home / "keyring.log");
        run.unavailable = "gnome-keyring-daemon could not start: "
                          + std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }
    return run;
}

}  // namespace platform::test
