// What the office did on the line, as the simulator saw it, and the check of
// that against the script's expectations when the run ends.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/unitsim/Script.h"

namespace unitsim {

struct OfficeLog {
    std::vector<std::string> commands;  // AT command lines, as sent, without the carriage return
    std::set<int> deleted;              // SMS store indexes deleted
    std::vector<std::string> sentPdus;  // PDUs submitted with AT+CMGS, upper case
    std::vector<std::string> syncs;     // synchronisation strings received
    std::vector<int> frameTypes;        // wire types of the good frames received
    int badFrames = 0;
    int hostInits = 0;                  // radio base: host initialisation commands received
    std::vector<std::string> specialActions;  // "<action> <parameter>[ <text>]" of each special action
    std::vector<std::string> problems;  // protocol faults seen on the way (always a difference)
};

// One line for each difference between the expectations and the log; empty
// when the office did what the script expected.
std::vector<std::string> Differences(const Script& script, const OfficeLog& log);

}  // namespace unitsim
