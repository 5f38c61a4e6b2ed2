// Which fleet document the program opens at start-up.
//
// First match wins: a file named on the command line; the first entry of
// the recent-file list; the default document "Default.xxx" in the home
// folder when the list is empty or missing. Each choice is logged with the
// path, so an operator can see why a document was opened.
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

}  // namespace kovra
