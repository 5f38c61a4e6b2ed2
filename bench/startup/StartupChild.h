// What a start-up child process of the start-up benchmark prints and how
// its times are read: each child prints lines "counter NAME VALUE" on its
// standard output. Times that the parent compares with its own are read on
// the monotonic clock, which every process of the machine shares, as
// nanoseconds.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>

#include <sys/resource.h>

namespace startupbench {

constexpr const char* kCounterMark = "counter ";
// The monotonic clock when main() was entered and when the first picture was painted.
constexpr const char* kMainEntered = "main_entered_ns";
constexpr const char* kFirstPicture = "first_picture_ns";
constexpr const char* kPeakMemory = "peak_rss_mb";
constexpr const char* kLibraries = "shared_libraries";
// Symbol images made up to the first picture (each unit's map symbol in its
// colour, and the tote's icons): one per unit shows no unit drawn twice.
constexpr const char* kSymbolImages = "symbol_images";

inline double MonotonicNs()
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

inline void PrintCounter(const std::string& name, double value)
{
    std::printf("%s%s %.6f\n", kCounterMark, name.c_str(), value);
    std::fflush(stdout);
}

// The process's peak resident memory so far, in megabytes.
inline double PeakMemoryMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// How many shared objects the process has mapped.
inline int SharedLibraries()
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return 0;
    char line[4096];
    std::string last;
    int count = 0;
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        const std::string text(line);
        const auto slash = text.find('/');
        if (slash == std::string::npos || text.find(".so", slash) == std::string::npos) continue;
        const std::string path = text.substr(slash);
        if (path != last) ++count;
        last = path;
    }
    std::fclose(maps);
    return count;
}

}  // namespace startupbench
