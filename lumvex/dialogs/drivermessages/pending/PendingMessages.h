// The pending messages without a window: the in-cab texts still waiting
// for a unit's next data call, and cancelling them for all units of a
// message or for one unit.
//
// Each entry is a snapshot taken at the last refresh: its display text
// ("<serial time> <text>"), the pending message's identifier and the units
// still waiting. A cancellation names the message by its identifier, so two
// messages with the same time and text are cancelled each as itself.
#pragma once

#include <string>
#include <vector>

class CResourceCollection;

namespace drivermessages {

struct PendingEntry {
    std::string display;
    std::string id;
    std::vector<std::string> units;
};

class CPendingMessages {
public:
    static constexpr const char* kNoMessages = "No Pending Messages";
    static constexpr const char* kNoVehicle = "No Vehicle Selected";
    static constexpr const char* kCallsInProgress =
        "Some pending messages could not be cancelled due to calls in progress";

    explicit CPendingMessages(CResourceCollection* resources) : m_resources(resources) {}

    void Refresh();
    const std::vector<PendingEntry>& Entries() const { return m_entries; }
    // The entries the unit waits for, by index.
    std::vector<int> EntriesForUnit(const std::string& unit) const;

    // The questions asked before cancelling.
    std::string MessageQuestion(int entry, const std::vector<std::string>& units) const;
    std::string UnitQuestion(const std::string& unit, const std::vector<int>& entries) const;

    // Asks, then cancels the entry for the units (all of its units when
    // empty) / the entries (all the unit waits for when empty) for the unit.
    // Reports calls in progress; refreshes after a Yes. False when nothing was asked.
    bool CancelMessage(int entry, std::vector<std::string> units);
    bool CancelForUnit(const std::string& unit, std::vector<int> entries);

private:
    bool Cancel(const std::string& question, const std::vector<std::pair<std::string, std::vector<std::string>>>& jobs);

    CResourceCollection* m_resources;
    std::vector<PendingEntry> m_entries;
};

}  // namespace drivermessages
