// The fleet's lookup indexes: unit ids folded to upper case, cleaned call
// numbers (data and voice) with the units that use them, and the same by the
// numbers' last eight digits (an incoming caller's number may carry another
// prefix than the one stored).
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
// - A unit is listed once under a tail, however many of its numbers end so.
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
    // The fields a unit is indexed under, as the unit holds them: a change
    // that leaves them as they were (a group, a schedule) needs no new
    // indexing.
    struct Keys {
        std::string id, dataNumber, voiceNumber;
        bool operator==(const Keys&) const = default;
    };
    static Keys KeysOf(const CVehicle& unit);

    bool HasIdIgnoringCase(const std::string& id) const;
    // The ids of the units indexed under the cleaned number; empty for none.
    const std::vector<std::string>& IdsWithNumber(const std::string& cleanNumber) const;
    // The ids of the units with a number ending as the cleaned number does
    // (its last eight digits, or all of a shorter one); empty for none.
    const std::vector<std::string>& IdsWithTailOf(const std::string& cleanNumber) const;

    // The unit's cleaned data and voice numbers, empty ones left out.
    static std::vector<std::string> CleanNumbersOf(const CVehicle& unit);
    static std::string FoldedId(const std::string& id);
    static std::string Tail(const std::string& cleanNumber);

private:
    std::unordered_map<std::string, int> m_foldedIds;  // folded id -> units holding it
    using IdsByKey = std::unordered_map<std::string, std::vector<std::string>>;
    static void List(IdsByKey& index, const std::string& key, const std::string& id);
    static void Unlist(IdsByKey& index, const std::string& key, const std::string& id);
    static const std::vector<std::string>& IdsUnder(const IdsByKey& index, const std::string& key);

    IdsByKey m_byNumber;
    IdsByKey m_byTail;
    std::unordered_map<std::string, std::vector<std::string>> m_numbersOf;  // id -> numbers indexed
};
