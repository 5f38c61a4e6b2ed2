// PROJ's own command-line converter as the reference for grid conversions:
// many points go through one cs2cs run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kovra_test {

struct Cs2csPoint {
    double first = 0;   // latitude or easting, as the coordinate system orders them
    double second = 0;  // longitude or northing
};

// Converts the points from one EPSG system to another ("EPSG:4258",
// "EPSG:27700"); environment is put before the command ("PROJ_DATA=...").
// nullopt when cs2cs cannot be run or answers fewer points.
inline std::optional<std::vector<Cs2csPoint>> RunCs2cs(const std::string& from, const std::string& to,
                                                       const std::vector<Cs2csPoint>& points,
                                                       const std::string& environment = {})
{
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("kovra-cs2cs-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(input);
        out.precision(12);
        for (const Cs2csPoint& p : points) {
            out << p.first << ' ' << p.second << '\n';
        }
    }
    const std::string command = "LC_ALL=C " + environment + " cs2cs -f %.10f " + from + " " + to + " < " +
                                input.string() + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<Cs2csPoint> answers;
    if (pipe != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::istringstream fields(line);
            Cs2csPoint p;
            if (fields >> p.first >> p.second) {
                answers.push_back(p);
            }
        }
        ::pclose(pipe);
    }
    std::filesystem::remove(input);
    if (answers.size() != points.size()) {
        return std::nullopt;
    }
    return answers;
}

}  // namespace kovra_test
