// Test support: a Secret Service of its own for a real-peer test.
//
// RunInKeyringSession starts a private D-Bus session whose gnome-keyring has
// a new keyring in a temporary home, unlocked with a made-up password, and
// runs a shell script there (the script sees $0 = this test executable and
// the home as its working folder). The user's own session and keyring are
// never touched.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// What the script prints on its standard output. `childSwitch` is set to 1
// in the session's environment (a child test looks for it).
inline std::string RunInKeyringSession(const std::filesystem::path& home, const std::string& childSwitch,
                                       const std::string& script)
{
    namespace fs = std::filesystem;
    fs::create_directories(home / "data");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "cd '" + home.string() + "' && env HOME='" + home.string() + "' XDG_DATA_HOME='"
                                + (home / "data").string() + "' XDG_RUNTIME_DIR='" + (home / "run").string() + "' "
                                + childSwitch + "=1 dbus-run-session -- sh -c '"
                                  "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                                + script + "' '" + self + "' 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer {};
        for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            output.append(buffer.data(), got);
        pclose(pipe);
    }
    return output;
}

}  // namespace platform::test
