// The recently-used document list: at most four paths, newest first, kept
// in the user's settings under "<key stem>\Recent File List" as "File1" to
// "File4". A document under the data root is kept relative to it, so that
// data and settings copied to another place open their own document there.
//
// Invariants: no path twice (compared exactly); at most kMaxEntries; every
// change is written at once; a failed write is logged and the list in
// memory stays as changed.
#pragma once

#include <string>
#include <vector>

namespace drevant {

class CRecentFileList {
public:
    static constexpr int kMaxEntries = 4;
    static constexpr const char* kSection = "Recent File List";
    static constexpr const char* kEntryFormat = "File%d";

    // keyStem: the user settings' key of the program.
    explicit CRecentFileList(std::string keyStem);

    // Reads the stored entries (empty and missing ones are skipped).
    void Load();
    // Puts the path first, dropping an older copy and the oldest beyond
    // four; writes the list.
    void Add(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }
    // The newest path, or "".
    std::string First() const { return m_entries.empty() ? std::string() : m_entries.front(); }

private:
    bool Save() const;
    std::string KeyPath() const;

    std::string m_keyStem;
    std::vector<std::string> m_entries;
};

}  // namespace drevant
