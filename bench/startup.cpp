// The program's start-up as a user sees it: the whole process, from exec to
// the first picture (the first paint of the main map showing every unit's
// symbol and label while the tote holds every unit's row), over a saved
// fleet document whose units each have a colour of their own and the sample
// geoset, at 10, 1,000 and 5,000 units. The reference is a bare Qt window
// started the same way (a process of its own linking only Qt's widgets, a
// tree of the units' rows beside a picture of their symbols and labels) at
// 10 and 1,000 units.
//
// Each start runs in a process of its own (bench_startup_program and
// bench_startup_bare, beside this program), the configurations in turn
// within each of kRuns rounds, each start on a fresh copy of its data root;
// the medians are reported:
// - start_N_ms: exec to the first picture; bare_N_ms the same for the bare window;
// - growth_5000_over_1000: of the whole process; picture_growth_5000_over_1000
//   of main() to the first picture (the program's own work, without the loader);
// - ratio_10_to_bare and ratio_1000_to_bare: the program over the bare window
//   at the same number of units;
// - loader_N_ms: exec to main() (the dynamic loader and static set-up);
// - rss_N_mb and libraries_N: peak memory and shared objects mapped;
// - symbol_images_N: symbol images made up to the first picture, one per
//   unit and the tote's icons;
// - the stages' shares of main() to the first picture at 5,000 units.
// "bench_startup --prepare DIR UNITS" writes one data root and stops, for a
// single start under a profiler (bench_startup_program DIR DIR/fleet.xxx UNITS).
#include "FleetDocument.h"
#include "MapBenchScene.h"
#include "startup/StartupChild.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = mapbench::fs;
using Counters = std::map<std::string, double>;

constexpr int kRuns = 5;
constexpr int kTiny = 10;
constexpr int kSmall = 1000;
constexpr int kLarge = 5000;
constexpr const char* kProgramChild = "bench_startup_program";
constexpr const char* kBareChild = "bench_startup_bare";
constexpr const char* kStageNames[] = {"preferences_share", "address_lookup_share", "frame_share",
                                       "engine_share",      "document_share",       "picture_share"};

// A data root holding the sample geoset as the main map and a saved
// document of the units.
struct DataRoot {
    fs::path root;
    std::string documentName;
};

DataRoot PrepareDataRoot(const fs::path& root, int units)
{
    fs::remove_all(root);
    setenv("KOVRA_HOME", root.c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (root / "config").c_str(), 1);
    const fs::path geoset = mapbench::WriteSampleGeoset(root / "Maps");
    // The overview column shows the same map under its default name.
    fs::copy_file(geoset, root / "Maps" / "Uk.gst", fs::copy_options::overwrite_existing);
    benchfleet::WriteFleetDocument(root / "fleet.xxx", units, mapbench::kLon, mapbench::kLat);
    return {root, "fleet.xxx"};
}

// Runs one child with the arguments; its counters and, as "start_ms" and
// "loader_ms", exec to the first picture and to main(). Empty when it failed.
Counters RunChild(const std::vector<std::string>& arguments, const fs::path& errors)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const double spawned = startupbench::MonotonicNs();
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Counters counters;
    if (failed != 0) {
        ::close(pipeFds[0]);
        return {};
    }
    FILE* output = ::fdopen(pipeFds[0], "r");
    char line[512];
    const std::size_t mark = std::strlen(startupbench::kCounterMark);
    while (std::fgets(line, sizeof line, output) != nullptr) {
        if (std::strncmp(line, startupbench::kCounterMark, mark) != 0) continue;
        std::istringstream fields(line + mark);
        std::string name;
        double value = 0;
        if (fields >> name >> value) counters[name] = value;
    }
    std::fclose(output);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || counters.count(startupbench::kFirstPicture) == 0) {
        std::cerr << "a start failed: " << arguments[0] << " (" << errors << ")\n" << std::ifstream(errors).rdbuf();
        return {};
    }
    counters["start_ms"] = (counters[startupbench::kFirstPicture] - spawned) / 1e6;
    counters["loader_ms"] = (counters[startupbench::kMainEntered] - spawned) / 1e6;
    counters["picture_ms"] = (counters[startupbench::kFirstPicture] - counters[startupbench::kMainEntered]) / 1e6;
    return counters;
}

// Each counter's median over the runs.
Counters Medians(const std::vector<Counters>& runs)
{
    Counters medians;
    for (const auto& [name, value] : runs.front()) {
        std::vector<double> values;
        for (const Counters& run : runs) values.push_back(run.at(name));
        std::sort(values.begin(), values.end());
        medians[name] = values[values.size() / 2];
    }
    return medians;
}

struct Configuration {
    std::string name;
    int units;
    bool bare;
    const DataRoot* root;
    std::vector<Counters> runs;
};

void BM_ProgramStartup(benchmark::State& state)
{
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path work = fs::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
    std::map<int, DataRoot> roots;
    for (int units : {kTiny, kSmall, kLarge}) {
        roots[units] = PrepareDataRoot(work / ("template-" + std::to_string(units)), units);
    }
    for (auto _ : state) {
        std::vector<Configuration> configurations = {
            {"bare_10", kTiny, true, nullptr, {}},          {"bare_1000", kSmall, true, nullptr, {}},
            {"program_10", kTiny, false, &roots[kTiny], {}}, {"program_1000", kSmall, false, &roots[kSmall], {}},
            {"program_5000", kLarge, false, &roots[kLarge], {}},
        };
        for (int run = 0; run < kRuns; ++run) {
            for (Configuration& c : configurations) {
                const fs::path runRoot = work / "run";
                fs::remove_all(runRoot);
                fs::create_directories(runRoot);
                std::vector<std::string> arguments;
                if (c.bare) {
                    arguments = {(here / kBareChild).string(), std::to_string(c.units)};
                } else {
                    fs::copy(c.root->root, runRoot, fs::copy_options::recursive);
                    arguments = {(here / kProgramChild).string(), runRoot.string(),
                                 (runRoot / c.root->documentName).string(), std::to_string(c.units)};
                }
                Counters counters = RunChild(arguments, work / "child-errors.txt");
                if (counters.empty()) {
                    state.SkipWithError(("a child failed: " + c.name).c_str());
                    fs::remove_all(work);
                    return;
                }
                c.runs.push_back(std::move(counters));
            }
        }
        std::map<std::string, Counters> m;
        for (const Configuration& c : configurations) m[c.name] = Medians(c.runs);
        auto& counters = state.counters;
        for (const char* name : {"bare_10", "bare_1000"}) {
            counters[std::string(name) + "_ms"] = m[name]["start_ms"];
        }
        counters["bare_loader_ms"] = m["bare_10"]["loader_ms"];
        counters["bare_rss_mb"] = m["bare_10"][startupbench::kPeakMemory];
        counters["bare_libraries"] = m["bare_10"][startupbench::kLibraries];
        for (int units : {kTiny, kSmall, kLarge}) {
            const std::string n = std::to_string(units);
            const Counters& program = m["program_" + n];
            counters["start_" + n + "_ms"] = program.at("start_ms");
            counters["loader_" + n + "_ms"] = program.at("loader_ms");
            counters["rss_" + n + "_mb"] = program.at(startupbench::kPeakMemory);
            counters["symbol_images_" + n] = program.at(startupbench::kSymbolImages);
        }
        counters["libraries_10"] = m["program_10"][startupbench::kLibraries];
        counters["growth_5000_over_1000"] = m["program_5000"]["start_ms"] / m["program_1000"]["start_ms"];
        counters["picture_growth_5000_over_1000"] = m["program_5000"]["picture_ms"] / m["program_1000"]["picture_ms"];
        counters["ratio_10_to_bare"] = m["program_10"]["start_ms"] / m["bare_10"]["start_ms"];
        counters["ratio_1000_to_bare"] = m["program_1000"]["start_ms"] / m["bare_1000"]["start_ms"];
        for (const char* stage : kStageNames) {
            counters[std::string(stage) + "_5000"] = m["program_5000"][stage];
        }
    }
    fs::remove_all(work);
}
BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// The benchmark; or, with --prepare DIR UNITS, only a data root of that
// many units, for a start of bench_startup_program under a profiler.
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) {
        const DataRoot root = PrepareDataRoot(argv[2], std::atoi(argv[3]));
        std::cout << (root.root / root.documentName).string() << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
