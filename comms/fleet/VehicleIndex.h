// The fleet's lookup indexes: unit ids folded to upper case, and cleaned
// call numbers (data and voice) with the units that use them.
//
// The acceptance checks of a unit (is its id in use ignoring case, is its
// number another unit's) and the look-up of an incoming caller would
// otherwise walk every unit and clean every number again; with the indexes
// each costs about constant time, so loading or adding n units costs O(n).
//
// Invariants:
// - Kept by the owning collection under its lock: every unit added is
//   indexed, every unit removed or replaced unindexed by what it was
//   indexed under (so a unit changed since is still removed exactly).
// - A number that cleans to nothing is not indexed.
// - Not thread-safe on its own.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class CVehicle;

class CVehicleIndex {
public:
    void Add(const CVehicle& unit);
    void Remove(const std::string& id);
    void Clear();

    bool HasIdIgnoringCase(const std::string& id) const;
    // The ids of the units indexed under the cleaned number; empty for none.
    const std::vector<std::string>& IdsWithNumber(const std::string& cleanNumber) const;

    // The unit's cleaned data and voice numbers, empty ones left out.
    static std::vector<std::string> CleanNumbersOf(const CVehicle& unit);
    static std::string FoldedId(const std::string& id);

private:
    std::unordered_map<std::string, int> m_foldedIds;  // folded id -> units holding it
    std::unordered_map<std::string, std::vector<std::string>> m_byNumber;
    std::unordered_map<std::string, std::vector<std::string>> m_numbersOf;  // id -> numbers indexed
};
