// Fuzz targets run in whatever folder they are started in, over millions of
// inputs: none may leave a log (or anything else) in its working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fuzz target programs built beside this test program.
std::vector<fs::path> BuiltFuzzTargets(const fs::path& buildRoot)
{
    std::vector<fs::path> targets;
    std::error_code error;
    for (fs::recursive_directory_iterator it(buildRoot, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory() && it->path().filename() == "CMakeFiles") {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && it->path().filename().string().starts_with("fuzz_") &&
                   ::access(it->path().c_str(), X_OK) == 0) {
            targets.push_back(it->path());
        }
    }
    return targets;
}

TEST(FuzzTargets, LeaveNothingInTheirWorkingFolder)
{
    const fs::path buildRoot = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const std::vector<fs::path> targets = BuiltFuzzTargets(buildRoot);
    if (targets.empty()) {
        GTEST_SKIP() << "no fuzz target built under " << buildRoot;
    }
    const fs::path scratch = fs::temp_directory_path() / ("kovra-fuzz-cwd-" + std::to_string(::getpid()));
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        // The seed corpus lies in the library's tests/data/fuzz/<name> folder.
        const fs::path library = fs::path(KOVRA_SOURCE_ROOT) / fs::relative(target.parent_path(), buildRoot);
        const fs::path corpus = library / "tests" / "data" / "fuzz" / target.filename().string().substr(5);
        if (!fs::is_directory(corpus)) {
            continue;
        }
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const std::string command =
            "cd '" + scratch.string() + "' && '" + target.string() + "' '" + corpus.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        for (const auto& left : fs::directory_iterator(scratch)) {
            ADD_FAILURE() << "left " << left.path().filename();
        }
    }
    fs::remove_all(scratch);
}

}  // namespace
