#include "kovra/app/DocumentChoice.h"

#include "platform/registry/RegistryStore.h"

#include <algorithm>

namespace kovra {

namespace {

constexpr const char* kRecentFileSection = "Recent File List";

std::string EntryName(int index) { return "File" + std::to_string(index + 1); }

DocumentChoice Chosen(std::string path, const char* why)
{
    std::string line = std::string("COrbelApp::InitInstance() ") + why + ", strDocFile=" + path;
    return {std::move(path), std::move(line)};
}

}  // namespace

DocumentChoice ChooseDocumentPath(const std::string& commandLineFile,
                                  const std::optional<std::vector<std::string>>& recentFiles,
                                  const std::string& homeDirectory)
{
    if (!commandLineFile.empty()) {
        return Chosen(commandLineFile, "Parameter passed");
    }
    const std::string fallback = homeDirectory + kDefaultDocumentName;
    if (!recentFiles) {
        return Chosen(fallback, "No MRU");
    }
    if (!recentFiles->empty() && !recentFiles->front().empty()) {
        return Chosen(recentFiles->front(), "From MRU");
    }
    return Chosen(fallback, "MRU was Empty");
}

CRecentFileList::CRecentFileList(std::string profileKey) : m_profileKey(std::move(profileKey)) {}

std::string CRecentFileList::Key() const { return m_profileKey + "\\" + kRecentFileSection; }

std::vector<std::string> CRecentFileList::Load() const
{
    auto& store = platform::RegistryStore::Instance();
    std::vector<std::string> entries;
    for (int i = 0; i < kMaxEntries; ++i) {
        entries.push_back(store.GetString(platform::Hive::CurrentUser, Key(), EntryName(i)).value_or(""));
    }
    return entries;
}

bool CRecentFileList::Add(const std::string& path) const
{
    auto entries = Load();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string& entry) { return entry.empty() || entry == path; }),
                  entries.end());
    entries.insert(entries.begin(), path);
    entries.resize(kMaxEntries);
    platform::RegistryBatch batch(platform::Hive::CurrentUser);
    for (int i = 0; i < kMaxEntries; ++i) {
        if (entries[i].empty()) {
            batch.DeleteValue(Key(), EntryName(i));
        } else {
            batch.SetString(Key(), EntryName(i), entries[i]);
        }
    }
    return batch.Commit();
}

}  // namespace kovra
