// The check of the office's actions against the script's expectations.
#include "tools/unitsim/OfficeLog.h"

#include <algorithm>
#include <cctype>

namespace unitsim {
namespace {

// Compares what the log says the office did with what the script expected, and words each mismatch
// as one line of text. Differences walks the expectations once, in script order, and looks each
// one up in the matching part of the log. Expected commands depend on order, through a position in
// the command list that moves forward with each match; the other kinds look at the log as a whole.
// Command text is compared without regard to case, while PDUs, synchronisation strings and special
// actions must match exactly.
bool SameCommand(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// Searches the whole log, wherever the ordered search stands, so that Differences can tell a
// command sent at the wrong point from one that never came.
bool WasSent(const OfficeLog& log, const std::string& command) {
    return std::any_of(log.commands.begin(), log.commands.end(),
                       [&](const std::string& sent) { return SameCommand(sent, command); });
}

}  // namespace

std::vector<std::string> Differences(const Script& script, const OfficeLog& log) {
    std::vector<std::string> differences = log.problems;
    // Expected commands must come in the script's order, others may come between.
    auto nextCommand = log.commands.begin();
    for (const auto& expectation : script.expectations) {
        const std::string& text = expectation.text;
        const int number = expectation.number;
        switch (expectation.kind) {
            case Expectation::Kind::Command: {
                // The search starts behind the last match, so one sent command cannot satisfy two
                // expectations: a script that expects ATH twice needs it sent twice.
                auto found = std::find_if(nextCommand, log.commands.end(),
                                          [&](const std::string& sent) { return SameCommand(sent, text); });
                if (found == log.commands.end()) {
                    // With AT, ATH in the log and ATH, AT expected, ATH matches the last entry and
                    // leaves nothing for AT, yet WasSent finds it: "out of order". The position
                    // stays where it was, so the next expectation is still searched from the last
                    // match.
                    differences.push_back("expected command \"" + text + "\" " +
                                          (WasSent(log, text) ? "out of order" : "was not sent"));
                } else {
                    nextCommand = found + 1;
                }
                break;
            }
            case Expectation::Kind::NoCommand:
                if (WasSent(log, text)) differences.push_back("command \"" + text + "\" was sent");
                break;
            case Expectation::Kind::Deleted:
                if (!log.deleted.count(number)) differences.push_back("SMS " + std::to_string(number) + " was not deleted");
                break;
            case Expectation::Kind::Kept:
                if (log.deleted.count(number)) differences.push_back("SMS " + std::to_string(number) + " was deleted");
                break;
            case Expectation::Kind::Sent:
                // An exact comparison is enough because the script reader puts expected PDUs in
                // upper case, the form the log keeps.
                if (std::find(log.sentPdus.begin(), log.sentPdus.end(), text) == log.sentPdus.end())
                    differences.push_back("PDU " + text + " was not sent");
                break;
            case Expectation::Kind::Sync:
                // One match among the received strings will do. On failure just the latest is
                // quoted, and the test for an empty list keeps back() from being called on
                // nothing.
                if (std::find(log.syncs.begin(), log.syncs.end(), text) == log.syncs.end())
                    differences.push_back("synchronisation \"" + text + "\" was not received" +
                                          (log.syncs.empty() ? "" : " (got \"" + log.syncs.back() + "\")"));
                break;
            case Expectation::Kind::Frames:
                // The count must be exact, so a frame too many is a difference as well.
                if (static_cast<int>(log.frameTypes.size()) != number)
                    differences.push_back("expected " + std::to_string(number) + " good frames, got " +
                                          std::to_string(log.frameTypes.size()));
                break;
            case Expectation::Kind::BadFrames:
                if (log.badFrames != number)
                    differences.push_back("expected " + std::to_string(number) + " bad frames, got " +
                                          std::to_string(log.badFrames));
                break;
            case Expectation::Kind::HostInit:
                if (log.hostInits == 0) differences.push_back("no host initialisation was received");
                break;
            case Expectation::Kind::Special:
                if (std::find(log.specialActions.begin(), log.specialActions.end(), text) == log.specialActions.end())
                    differences.push_back("special action \"" + text + "\" was not received" +
                                          (log.specialActions.empty() ? "" : " (got \"" + log.specialActions.back() + "\")"));
                break;
            case Expectation::Kind::FrameType:
                if (std::find(log.frameTypes.begin(), log.frameTypes.end(), number) == log.frameTypes.end())
                    differences.push_back("no frame of type " + std::to_string(number) + " was received");
                break;
        }
    }
    return differences;
}

}  // namespace unitsim
