#include "platform/process/TiedChild.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/process/tests/OrphanWatch.h"

namespace {

namespace fs = std::filesystem;
using platform::ChildCommand;
using platform::SpawnTiedChild;
using platform::test::ChildEnds;
using platform::test::ChildOfKilledParent;

// A child that would run for ever ends when the parent that started it is
// killed, whichever way it was started.
TEST(TiedChildTest, ChildEndsWhenItsParentIsKilled)
{
    struct Case {
        const char* name;
        pid_t (*start)();
    };
    const Case cases[] = {
        {"spawned program",
         [] {
             std::string error;
             return SpawnTiedChild(ChildCommand({"sleep", "1000"}), error);
         }},
        {"forked copy",
         [] {
             const pid_t child = platform::ForkTiedToParent();
             if (child == 0)
                 for (;;) ::pause();
             return child;
         }},
    };
    for (const Case& c : cases) {
        const int child = ChildOfKilledParent(c.start);
        // Checked first because poll ignores a negative descriptor and would wait out the whole 20
        // second grace.
        ASSERT_GE(child, 0) << c.name;
        EXPECT_TRUE(ChildEnds(child)) << c.name << " outlived its parent";
        ::close(child);
    }
}

// The program gets the descriptors, folder and environment it was given.
TEST(TiedChildTest, SpawnedProgramGetsItsLineFolderAndEnvironment)
{
    // Canonical because pwd, given no PWD variable, prints the folder with links resolved.
    const fs::path folder = fs::canonical(fs::temp_directory_path());
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    ChildCommand command({"sh", "-c", "pwd; echo \"$SETTING\"; echo lost >&2"});
    command.descriptors = {{output[1], STDOUT_FILENO}};
    command.discardErrors = true;
    command.workingFolder = folder;
    // Replaces the parent's environment as a whole. The program "sh" itself is still looked up on
    // the parent's PATH, as execvpe does.
    command.environment = {"SETTING=seven", "PATH=/usr/bin:/bin"};
    std::string error;
    const pid_t child = SpawnTiedChild(command, error);
    ::close(output[1]);
    ASSERT_GT(child, 0) << error;
    std::string printed;
    char buffer[256];
    // End of file comes only when no write end is open: the parent closed its own above, and the
    // child's close when it exits.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, got);
    ::close(output[0]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(printed, folder.string() + "\nseven\n");
}

TEST(TiedChildTest, ProgramThatCannotRunIsAnErrorNotAChild)
{
    ChildCommand inMissingFolder({"true"});
    inMissingFolder.workingFolder = "/no/such/folder";
    struct Case {
        ChildCommand command;
        const char* saying;
    };
    // The empty command is refused before any fork; the other two fail in the child, which sends
    // its errno back over the report pipe.
    const Case cases[] = {
        {ChildCommand({}), "no program to run"},
        {ChildCommand({"kovra-no-such-program"}), "cannot run kovra-no-such-program: No such file or directory"},
        {inMissingFolder, "cannot enter the working folder of true: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SpawnTiedChild(c.command, error), -1) << c.saying;
        EXPECT_NE(error.find(c.saying), std::string::npos) << error;
    }
}

}  // namespace
