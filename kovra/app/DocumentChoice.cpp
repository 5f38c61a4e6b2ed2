/*
 * Picks the start-up document by falling through its sources in order, and pairs the path with a
 * log line naming the source that won.
 */
#include "kovra/app/DocumentChoice.h"

namespace kovra {

namespace {

DocumentChoice Chosen(std::string path, const char* why)
{
    // Built before the return moves from path, whose content is unspecified afterwards.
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
    // Emptiness is tested before front(), which is undefined on an empty vector. A blank first
    // entry also leads to the fallback, even if later entries hold paths.
    if (!recentFiles->empty() && !recentFiles->front().empty()) {
        return Chosen(recentFiles->front(), "From MRU");
    }
    return Chosen(fallback, "MRU was Empty");
}

}  // namespace kovra
