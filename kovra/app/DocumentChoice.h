// Which fleet document the program opens at start-up, and the recently-used
// file list it comes from.
//
// First match wins: a file named on the command line; the first entry of
// the recent-file list; the default document "Default.xxx" in the home
// folder when the list is empty or missing. Each choice is logged with the
// path, so an operator can see why a document was opened.
//
// The recent-file list keeps at most four paths, newest first, without
// repeats, as "File1" to "File4" under "Recent File List" in the
// application's profile.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kovra {

inline constexpr const char* kDefaultDocumentName = "Default.xxx";

struct DocumentChoice {
    std::string path;
    std::string logLine;  // the level-0 line the start-up writes
};

// homeDirectory ends in a separator. recentFiles is nullopt when the
// program keeps no list.
DocumentChoice ChooseDocumentPath(const std::string& commandLineFile,
                                  const std::optional<std::vector<std::string>>& recentFiles,
                                  const std::string& homeDirectory);

class CRecentFileList {
public:
    static constexpr int kMaxEntries = 4;

    // profileKey: the application's key in the current user's hive.
    explicit CRecentFileList(std::string profileKey);

    // The entries as stored, newest first (empty entries kept, so that
    // "the first entry is empty" can be told apart).
    std::vector<std::string> Load() const;
    // Puts path first, dropping an older copy and the oldest beyond four.
    // False when the list could not be written.
    bool Add(const std::string& path) const;

private:
    std::string Key() const;
    std::string m_profileKey;
};

}  // namespace kovra
