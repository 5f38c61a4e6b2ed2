// Whether the application log holds a line with a text, for tests that check
// what a refusal or a fault leaves in the log.
#pragma once

#include "shared/log/Log.h"

#include <list>
#include <string>

namespace fleet_test {

inline bool LogContains(const std::string& text)
{
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace fleet_test
