/*
 * Keeps units in 17 hash chains and answers questions on them by key or by identity. Lookups by
 * key go through Find to one bucket, while conflict checks and group operations walk the list from
 * GetUnits in the collection's order. New units normally pass FindConflict and then Insert, which
 * issues a key where asked and stores a copy. Loading sends each record through the same path, so
 * a file meets the same conflict check as units added one by one. Pointers handed out refer to
 * stored objects and stop being valid when those are removed or replaced by Insert.
 */
#include "pallast/store/MptpUnitCollection.h"

#include "platform/files/DamagedFile.h"
#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <optional>

IMPLEMENT_SERIAL(CMptpUnitCollection, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

using E_UnitError = CMptpBenefonSettings::E_UnitError;

// The identity a conflict check looks for.
struct Identity {
    const std::string& group;
    const std::string& name;
    const std::string& phone;
};

E_UnitError ConflictOf(const CMptpBenefonUnit& stored, const Identity& identity, bool ignorePhone)
{
    // Both matches are worked out before any answer, since either one alone would hide the
    // identical unit. With ignorePhone an identical unit therefore reports eNameInGroupUsed, not
    // eSameUnit. Two empty phone numbers count as equal.
    const bool names = stored.GetGroup() == identity.group && stored.GetName() == identity.name;
    const bool numbers = !ignorePhone && stored.GetPhone() == identity.phone;
    if (names && numbers) return CMptpBenefonSettings::eSameUnit;
    if (names) return CMptpBenefonSettings::eNameInGroupUsed;
    if (numbers) return CMptpBenefonSettings::ePhoneUsed;
    return CMptpBenefonSettings::eNoError;
}

// A key to pass over in a conflict check, or none.
struct SkippedKey {
    // A separate flag, because every key value is possible, 0 included.
    bool skip = false;
    std::uint32_t key = 0;
};

// The first unit of units (in order) that conflicts with the identity.
E_UnitError FirstConflict(const std::vector<CMptpBenefonUnit*>& units, const Identity& identity, SkippedKey skipped,
                          bool ignorePhone, CMptpBenefonUnit** found)
{
    for (CMptpBenefonUnit* unit : units) {
        if (skipped.skip && unit->GetKey() == skipped.key) continue;
        const E_UnitError conflict = ConflictOf(*unit, identity, ignorePhone);
        if (conflict != CMptpBenefonSettings::eNoError) {
            // Left untouched when nothing conflicts, which is why callers set their pointer to
            // null first.
            if (found != nullptr) *found = unit;
            return conflict;
        }
    }
    return CMptpBenefonSettings::eNoError;
}

}  // namespace

// Returns the address of the owning pointer, not of the unit, so that Insert can swap the unit in
// its place. Use the address only until the chain changes.
std::unique_ptr<CMptpBenefonUnit>* CMptpUnitCollection::Find(std::uint32_t key)
{
    for (auto& entry : m_buckets[BucketOf(key)])
        if (entry->GetKey() == key) return &entry;
    return nullptr;
}

const std::unique_ptr<CMptpBenefonUnit>* CMptpUnitCollection::Find(std::uint32_t key) const
{
    return const_cast<CMptpUnitCollection*>(this)->Find(key);
}

void CMptpUnitCollection::CopyFrom(const CMptpUnitCollection& other)
{
    // RemoveAll would otherwise empty the source before it is copied.
    if (&other == this) return;
    RemoveAll();
    // Same keys, same buckets: each chain is copied in its own order.
    for (std::uint32_t bucket = 0; bucket < kBucketCount; ++bucket)
        for (const auto& unit : other.m_buckets[bucket])
            m_buckets[bucket].push_back(std::make_unique<CMptpBenefonUnit>(*unit));
}

E_UnitError CMptpUnitCollection::Add(CMptpBenefonUnit& unit, bool check, bool newKey)
{
    if (!check) {
        Insert(unit, newKey);
        return CMptpBenefonSettings::eNoError;
    }
    CMptpBenefonUnit* found = nullptr;
    const E_UnitError conflict = FindConflict(unit, &found, false, false);
    switch (conflict) {
    case CMptpBenefonSettings::eNoError:
        Insert(unit, newKey);
        return conflict;
    case CMptpBenefonSettings::eSameUnit:
        // The unit comes back as it was; the caller gets it, key included.
        found->SetActive(true);
        unit = *found;
        return CMptpBenefonSettings::eNoError;
    default:
        return conflict;
    }
}

E_UnitError CMptpUnitCollection::AddOrUpdate(CMptpBenefonUnit& unit, bool newKey)
{
    CMptpBenefonUnit* found = nullptr;
    const E_UnitError conflict = FindConflict(unit, &found, false, false);
    if (conflict == CMptpBenefonSettings::eNoError) {
        Insert(unit, newKey);
        return conflict;
    }
    // The found unit takes the new identity only when no other unit holds
    // its group and name or its number.
    const Identity identity{unit.GetGroup(), unit.GetName(), unit.GetPhone()};
    // The first search stops at one unit, but the name may belong to one and the number to
    // another. With A = (G, Van 1, 0700) ahead of B = (G, Van 2, 0701), the input (G, Van 1, 0701)
    // finds A; this search skips A, meets B and returns ePhoneUsed, so nothing changes. Without B,
    // A would take the number 0701.
    const E_UnitError other = FirstConflict(GetUnits(), identity, {true, found->GetKey()}, false, nullptr);
    if (other != CMptpBenefonSettings::eNoError) return other;
    // Only the four identity fields and the active flag of the stored unit change; its key and
    // parameters stay, and the caller's unit is not written back.
    return UpdateUnit(unit, *found) ? CMptpBenefonSettings::eNoError : conflict;
}

E_UnitError CMptpUnitCollection::FindConflict(const CMptpBenefonUnit& unit, CMptpBenefonUnit** found,
                                              bool skipSameKey, bool ignorePhone) const
{
    const Identity identity{unit.GetGroup(), unit.GetName(), unit.GetPhone()};
    return FirstConflict(GetUnits(), identity, {skipSameKey, unit.GetKey()}, ignorePhone, found);
}

E_UnitError CMptpUnitCollection::FindConflict(const CMptpBenefonUnit& unit, bool skipSameKey,
                                              bool ignorePhone) const
{
    return FindConflict(unit, nullptr, skipSameKey, ignorePhone);
}

E_UnitError CMptpUnitCollection::CheckGroupInUse(const std::string& group) const
{
    for (const CMptpBenefonUnit* unit : GetUnits())
        if (unit->IsActive() && unit->GetGroup() == group) return CMptpBenefonSettings::eGroupUsed;
    return CMptpBenefonSettings::eNoError;
}

bool CMptpUnitCollection::Insert(CMptpBenefonUnit& unit, bool newKey)
{
    // The key has to be set before the copy is made, so that the caller's unit and the stored one
    // agree.
    if (newKey) unit.SetKey(CreateNewKey());
    auto copy = std::make_unique<CMptpBenefonUnit>(unit);
    // Replacing the owning pointer destroys the old unit, so pointers to it handed out earlier
    // become invalid; ReplaceUnit assigns in place instead.
    if (std::unique_ptr<CMptpBenefonUnit>* stored = Find(unit.GetKey())) {
        *stored = std::move(copy);
    } else {
        m_buckets[BucketOf(unit.GetKey())].push_front(std::move(copy));
    }
    return true;
}

bool CMptpUnitCollection::RemoveUnit(std::uint32_t key)
{
    Chain& chain = m_buckets[BucketOf(key)];
    const auto it = std::find_if(chain.begin(), chain.end(), [key](const auto& unit) { return unit->GetKey() == key; });
    if (it == chain.end()) return false;
    // Copied because the erase destroys the unit that holds the text.
    const std::string group = (*it)->GetGroup();
    chain.erase(it);
    const std::vector<CMptpBenefonUnit*> units = GetUnits();
    return std::any_of(units.begin(), units.end(), [&group](const auto* unit) { return unit->GetGroup() == group; });
}

bool CMptpUnitCollection::DeactivateUnit(std::uint32_t key)
{
    CMptpBenefonUnit* unit = GetUnit(key);
    if (unit == nullptr) return false;
    unit->SetActive(false);
    return true;
}

void CMptpUnitCollection::RemoveAll()
{
    for (Chain& chain : m_buckets) chain.clear();
    m_walkBucket = 0;
    m_walkIndex = 0;
}

bool CMptpUnitCollection::DeactivateGroup(const std::string& group)
{
    for (CMptpBenefonUnit* unit : GetUnits())
        if (unit->GetGroup() == group) unit->SetActive(false);
    return true;
}

E_UnitError CMptpUnitCollection::RenameGroup(const std::string& oldGroup, const std::string& newGroup,
                                             bool activeOnly)
{
    // Asked before the loop, because afterwards the renamed units themselves would count as
    // holders of the new group.
    const E_UnitError inUse = CheckGroupInUse(newGroup);
    for (CMptpBenefonUnit* unit : GetUnits())
        if (unit->GetGroup() == oldGroup && (unit->IsActive() || !activeOnly)) unit->SetGroup(newGroup);
    return inUse;
}

bool CMptpUnitCollection::UpdateUnit(const CMptpBenefonUnit& source, CMptpBenefonUnit& target) const
{
    if (source.GetGroup().empty() || source.GetName().empty() || source.GetPhone().empty() || source.GetType() < 0)
        return false;
    target.SetGroup(source.GetGroup());
    target.SetName(source.GetName());
    target.SetPhone(source.GetPhone());
    target.SetType(source.GetType());
    target.SetActive(true);
    return true;
}

bool CMptpUnitCollection::CopySettings(std::uint32_t sourceKey, std::uint32_t targetKey)
{
    const CMptpBenefonUnit* source = GetUnit(sourceKey);
    const CMptpBenefonUnit* target = GetUnit(targetKey);
    if (source == nullptr || target == nullptr) return false;
    // Starts from the whole source and puts the target's identity back, so parameters and active
    // flag are what remains of the source. SetId also restores the key, by which ReplaceUnit then
    // finds the target rather than the source.
    CMptpBenefonUnit copy(*source);
    copy.SetGroup(target->GetGroup());
    copy.SetName(target->GetName());
    copy.SetPhone(target->GetPhone());
    copy.SetType(target->GetType());
    copy.SetId(target->GetId());
    return ReplaceUnit(copy);
}

CMptpBenefonUnit* CMptpUnitCollection::GetFirstUnit()
{
    m_walkBucket = 0;
    m_walkIndex = 0;
    return GetNextUnit();
}

CMptpBenefonUnit* CMptpUnitCollection::GetNextUnit()
{
    // The position is a bucket and an index, not a pointer, so adding to or removing from the
    // current chain during a walk can repeat or skip a unit. After the end m_walkBucket stays at
    // 17, and further calls return null until GetFirstUnit starts again.
    while (m_walkBucket < kBucketCount) {
        const Chain& chain = m_buckets[m_walkBucket];
        if (m_walkIndex < chain.size()) return chain[m_walkIndex++].get();
        ++m_walkBucket;
        m_walkIndex = 0;
    }
    return nullptr;
}

// A snapshot of pointers: the list itself survives changes to the collection, but an entry whose
// unit is removed dangles.
std::vector<CMptpBenefonUnit*> CMptpUnitCollection::GetUnits() const
{
    std::vector<CMptpBenefonUnit*> units;
    for (const Chain& chain : m_buckets)
        for (const auto& unit : chain) units.push_back(unit.get());
    return units;
}

std::size_t CMptpUnitCollection::GetCount() const
{
    std::size_t count = 0;
    for (const Chain& chain : m_buckets) count += chain.size();
    return count;
}

std::uint32_t CMptpUnitCollection::CreateNewKey() const
{
    // Units added within one second get consecutive keys: at 1600000000 the first takes that
    // value, the next 1600000001. Both fall in bucket 16, as 100000000 % 17 is 16, and the later
    // one stands at the head of the chain.
    std::uint32_t key = CClock::ConvertCOleDateTime2DWORD(CClock::GetUTCCurrentDateTime());
    while (Find(key) != nullptr) ++key;
    return key;
}

CMptpBenefonUnit* CMptpUnitCollection::GetUnit(std::uint32_t key) const
{
    const std::unique_ptr<CMptpBenefonUnit>* stored = Find(key);
    return stored != nullptr ? stored->get() : nullptr;
}

void CMptpUnitCollection::BuildDialogList(std::vector<CUnitDialogSettings>& list) const
{
    // Earlier rows are lost with their selection and message count; new rows start unselected with
    // count 0.
    list.clear();
    for (const CMptpBenefonUnit* unit : GetUnits())
        if (unit->IsActive()) list.emplace_back(unit->GetGroup(), unit->GetName(), unit->GetKey());
}

bool CMptpUnitCollection::ReplaceUnit(const CMptpBenefonUnit& unit)
{
    CMptpBenefonUnit* stored = GetUnit(unit.GetKey());
    if (stored == nullptr) return false;
    // Callers may pass the stored unit itself, since GetUnit hands it out. Assigning in place
    // keeps its address valid.
    if (stored != &unit) *stored = unit;
    return true;
}

bool CMptpUnitCollection::UpdateFields(const CMptpBenefonUnit& unit)
{
    CMptpBenefonUnit* stored = GetUnit(unit.GetKey());
    if (stored == nullptr) return false;
    stored->SetGroup(unit.GetGroup());
    stored->SetName(unit.GetName());
    stored->SetType(unit.GetType());
    stored->SetPhone(unit.GetPhone());
    return true;
}

void CMptpUnitCollection::AddLoadedUnit(CMptpBenefonUnit& unit)
{
    // The key from the file is not kept: a record that is stored gets a fresh one, so keys noted
    // before a load must not be used afterwards. A record identical to one already read adds
    // nothing and makes that one active.
    const E_UnitError conflict = Add(unit, true, true);
    if (conflict == CMptpBenefonSettings::eNoError) return;
    // Only the identity is logged: the parameters hold security codes.
    CLog::AddToLog(CLog::Warning, "Phone store: unit '%s' of group '%s' dropped, %s already held by another unit",
                   unit.GetName().c_str(), unit.GetGroup().c_str(),
                   conflict == CMptpBenefonSettings::ePhoneUsed ? "its phone number" : "its group and name");
}

void CMptpUnitCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(GetCount());
        for (const CMptpBenefonUnit* unit : GetUnits()) ar.WriteObject(unit);
        return;
    }
    RemoveAll();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::unique_ptr<CObject> read = ar.ReadOwnedObject(RUNTIME_CLASS(CMptpBenefonUnit));
        // The store never holds a null record: one that does is damaged.
        if (read == nullptr) throw CArchiveException(CArchiveException::badClass);
        // Add stores a copy, so the object read can be destroyed at the end of each round.
        AddLoadedUnit(static_cast<CMptpBenefonUnit&>(*read));
    }
}

platform::FileWrite CMptpUnitCollection::Save(const std::filesystem::path& path) const
{
    CArchive ar;
    // Serialize is not const because it also loads; its storing branch only reads the units.
    const_cast<CMptpUnitCollection*>(this)->Serialize(ar);
    const std::vector<uint8_t>& bytes = ar.GetBytes();
    platform::FileWrite written = platform::ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kStoreMode);
    if (!written)
        CLog::AddToLog(CLog::Error, "Phone store: could not write %s; %s", path.string().c_str(),
                       written.reason.c_str());
    return written;
}

CMptpUnitCollection::LoadResult CMptpUnitCollection::Load(const std::filesystem::path& path)
{
    std::error_code error;
    // A missing file leaves the units held as they are, and so does one that cannot be read, as
    // only Serialize empties the collection.
    if (!std::filesystem::exists(path, error)) return {LoadResult::Status::missing, {}, {}};
    const std::optional<std::string> content = platform::ReadWholeFile(path);
    // Stands when no content came back; an archive error replaces it with its own text.
    std::string reason = "the file cannot be read";
    if (content) {
        try {
            CArchive ar(std::vector<uint8_t>(content->begin(), content->end()));
            Serialize(ar);
            return {};
        } catch (const CArchiveException& e) {
            reason = e.what();
        }
    }
    // Moved aside at once, so that no save replaces what could still be
    // recovered from it.
    LoadResult result{LoadResult::Status::damaged, platform::MoveDamagedFileAside(path), reason};
    CLog::AddToLog(CLog::Error, "Phone store: %s is damaged (%s), %zu units read, file moved to '%s'",
                   path.string().c_str(), reason.c_str(), GetCount(), result.movedTo.string().c_str());
    return result;
}
