// The store of Benefon phones: every unit by its 32-bit key, the rules that
// keep group-and-name and phone numbers unique, the issuing of keys, and the
// store file ("BenefonStore.dat").
//
// Order: 17 buckets, a key going to bucket (key >> 4) % 17, a new key at the
// head of its bucket's chain; the collection's order is bucket 0 to 16, each
// chain from its head. Every walk, the file and the dialogs' lists follow
// it. A unit replaced under the same key keeps its place.
//
// Invariants:
// - The collection owns its units; units handed in are copied, units handed
//   out are the stored objects.
// - No update makes two units share group and name, or a phone number: an
//   update checks every field and every conflict before it changes anything.
// - Inactive (deleted) units count in every conflict check: they still hold
//   their group, name and number.
// - Each walk has its own position; GetFirstUnit/GetNextUnit keep one for
//   callers outside and nothing inside uses it.
//
// The file holds security codes and service keys as the format has them, so
// it is written with mode 0600 (through a temporary file renamed into place)
// and nothing of a unit's parameters is ever logged. A file that cannot be
// read to its end is moved aside before anything can save over it; the units
// read before the damage stay.
#pragma once

#include "pallast/store/MptpBenefonUnit.h"
#include "pallast/store/MptpUnitDialogSettings.h"
#include "pallast/tool/MptpBenefonSettings.h"
#include "platform/archive/Object.h"
#include "platform/files/WholeFile.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CMptpUnitCollection : public CObject {
    DECLARE_SERIAL(CMptpUnitCollection)

public:
    using E_UnitError = CMptpBenefonSettings::E_UnitError;

    static constexpr std::uint32_t kBucketCount = 17;
    static constexpr std::filesystem::perms kStoreMode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

    // What a load found.
    struct LoadResult {
        enum class Status { loaded, missing, damaged };
        Status status = Status::loaded;
        std::filesystem::path movedTo;  // where a damaged file went; empty if it could not be moved
        std::string reason;             // why a damaged file could not be read

        bool ok() const { return status == Status::loaded; }
        explicit operator bool() const { return ok(); }
    };

    CMptpUnitCollection() = default;
    CMptpUnitCollection(const CMptpUnitCollection&) = delete;
    CMptpUnitCollection& operator=(const CMptpUnitCollection&) = delete;

    // RemoveAll, then a copy of every unit of other under the same key.
    void CopyFrom(const CMptpUnitCollection& other);

    // A unit identical in group, name and number to one held makes that one
    // active again and is handed back in unit (its key and parameters).
    E_UnitError Add(CMptpBenefonUnit& unit, bool check, bool newKey);
    E_UnitError AddOrUpdate(CMptpBenefonUnit& unit, bool newKey);
    // The first unit in the collection's order that has the unit's group and
    // name (1), its phone number (3, unless ignorePhone) or both (9); 0 when
    // none. skipSameKey passes over the unit with the unit's own key.
    E_UnitError FindConflict(const CMptpBenefonUnit& unit, CMptpBenefonUnit** found, bool skipSameKey,
                             bool ignorePhone) const;
    E_UnitError FindConflict(const CMptpBenefonUnit& unit, bool skipSameKey, bool ignorePhone) const;
    // 2 when an active unit has this group, else 0.
    E_UnitError CheckGroupInUse(const std::string& group) const;
    // Stores a copy under the unit's key (a fresh one first if newKey, written
    // into the caller's unit); a unit already under that key is replaced.
    bool Insert(CMptpBenefonUnit& unit, bool newKey);
    // Whether a unit of the removed unit's group remains; false for an
    // unknown key.
    bool RemoveUnit(std::uint32_t key);
    bool DeactivateUnit(std::uint32_t key);
    void RemoveAll();
    bool DeactivateGroup(const std::string& group);
    // Renames in any case; 2 when an active unit already had the new group.
    E_UnitError RenameGroup(const std::string& oldGroup, const std::string& newGroup, bool activeOnly);
    // The target takes the source's group, name, phone number and type and
    // becomes active; false, changing nothing, when one of them is unusable
    // (an empty text or a negative type).
    bool UpdateUnit(const CMptpBenefonUnit& source, CMptpBenefonUnit& target) const;
    // The target takes the source's parameters and active flag, keeping its
    // own identity; false when a key is unknown.
    bool CopySettings(std::uint32_t sourceKey, std::uint32_t targetKey);

    CMptpBenefonUnit* GetFirstUnit();
    CMptpBenefonUnit* GetNextUnit();
    // Every unit in the collection's order, for a walk of the caller's own.
    std::vector<CMptpBenefonUnit*> GetUnits() const;
    std::size_t GetCount() const;

    // Seconds since 1970 (UTC) now, increased until no unit has it.
    std::uint32_t CreateNewKey() const;
    CMptpBenefonUnit* GetUnit(std::uint32_t key) const;
    // One row per active unit, in the collection's order.
    void BuildDialogList(std::vector<CUnitDialogSettings>& list) const;
    bool ReplaceUnit(const CMptpBenefonUnit& unit);
    bool UpdateFields(const CMptpBenefonUnit& unit);

    void Serialize(CArchive& ar) override;
    // Replaces the store file; when it cannot, the outcome says why (logged).
    platform::FileWrite Save(const std::filesystem::path& path) const;
    LoadResult Load(const std::filesystem::path& path);

private:
    using Chain = std::deque<std::unique_ptr<CMptpBenefonUnit>>;

    static std::uint32_t BucketOf(std::uint32_t key) { return (key >> 4) % kBucketCount; }
    std::unique_ptr<CMptpBenefonUnit>* Find(std::uint32_t key);
    const std::unique_ptr<CMptpBenefonUnit>* Find(std::uint32_t key) const;
    // Adds a unit read from the store, logging one that is dropped.
    void AddLoadedUnit(CMptpBenefonUnit& unit);

    std::array<Chain, kBucketCount> m_buckets;
    // The position of GetFirstUnit/GetNextUnit.
    std::uint32_t m_walkBucket = 0;
    std::size_t m_walkIndex = 0;
};
