/*
 * Converts between the numbered string values in the user's settings and an in-memory list of full
 * paths. Load fills the list slot by slot, resolving each text against the data root. Add reorders
 * the list and has Save turn it back into one change per slot. Load belongs before the first Add,
 * because Save describes all four slots from memory alone and would otherwise drop the older
 * entries.
 */
#include "drevant/facade/document/RecentFileList.h"

#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace drevant {

namespace {

// The slot index counts from 0 and the stored name from 1, so index 0 gives "File1" and index 3
// gives "File4".
std::string EntryName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, CRecentFileList::kEntryFormat, index + 1);
    return name;
}

}  // namespace

CRecentFileList::CRecentFileList(std::string keyStem) : m_keyStem(std::move(keyStem)) {}

std::string CRecentFileList::KeyPath() const
{
    return m_keyStem + "\\" + kSection;
}

void CRecentFileList::Load()
{
    m_entries.clear();
    auto& store = platform::RegistryStore::Instance();
    for (int index = 0; index < kMaxEntries; ++index) {
        const auto stored = store.GetString(platform::Hive::CurrentUser, KeyPath(), EntryName(index));
        // A skipped slot leaves no gap in memory: with only File1 and File3 stored, the list holds
        // two paths, and the next write puts them in File1 and File2.
        if (!stored || stored->empty()) continue;
        const std::string path = platform::ResolvedFromDataRoot(*stored).string();
        // Duplicates are looked for after resolving, because a relative and a full text can name
        // the same path. The first one met, which is the newer, stays.
        if (std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end()) m_entries.push_back(path);
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    // With A, B, C, D held, adding E gives E, A, B, C, D, and the cut drops D.
    if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
    if (!Save()) {
        CLog::AddToLog(CLog::Error, "CRecentFileList: the recently-used list could not be written");
    }
}

bool CRecentFileList::Save() const
{
    std::vector<platform::RegistryChange> changes;
    for (int index = 0; index < kMaxEntries; ++index) {
        // A slot past the end of the list keeps nullopt, so a value left there by a longer list
        // does not pass as already stored.
        platform::RegistryChange change {KeyPath(), EntryName(index), std::nullopt};
        if (index < static_cast<int>(m_entries.size()))
            change.value = platform::RegistryValue::String(platform::StoredUnderDataRoot(m_entries[index]));
        changes.push_back(std::move(change));
    }
    // The list as stored already (the same document opened again) is not
    // written: each write replaces the whole settings file and waits for
    // the disk.
    auto& store = platform::RegistryStore::Instance();
    const bool stored = std::all_of(changes.begin(), changes.end(), [&store](const platform::RegistryChange& change) {
        return store.GetValue(platform::Hive::CurrentUser, change.keyPath, change.valueName) == change.value;
    });
    return stored || store.ApplyChanges(platform::Hive::CurrentUser, changes);
}

}  // namespace drevant
