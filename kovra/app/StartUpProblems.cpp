#include "kovra/app/StartUpProblems.h"

#include "platform/files/WholeFile.h"
#include "platform/registry/RegistryStore.h"

#include <filesystem>
#include <system_error>

namespace kovra {

namespace {

constexpr const char* kHeading = "KOVRA started, but needs your attention:";

// A folder not made yet is made when first written: its nearest existing
// parent answers for it.
std::filesystem::path NearestExisting(std::filesystem::path folder)
{
    std::error_code error;
    while (!folder.empty() && !std::filesystem::exists(folder, error) && folder != folder.root_path())
        folder = folder.parent_path();
    return folder;
}

std::optional<StartUpFindings::Folder> Unwritable(const std::string& folder)
{
    if (folder.empty())
        return std::nullopt;
    const std::optional<std::string> reason = platform::WhyFolderIsNotWritable(NearestExisting(folder));
    return reason ? std::optional<StartUpFindings::Folder>({folder, *reason}) : std::nullopt;
}

}  // namespace

StartUpFindings FindStartUpProblems(const std::string& dataRoot, const std::string& unitDatabase)
{
    StartUpFindings findings;
    findings.dataRoot = Unwritable(dataRoot);
    // Said once: under the data root, the data root's finding covers it.
    const bool inDataRoot = findings.dataRoot && unitDatabase.rfind(dataRoot, 0) == 0;
    if (!inDataRoot)
        findings.unitDatabase = Unwritable(unitDatabase);
    findings.setAside = TakeFilesMovedAside();
    findings.settingsNotWritten = platform::RegistryStore::Instance().TakeWriteFailure();
    return findings;
}

std::string DescribeStartUpProblems(const StartUpFindings& findings)
{
    if (findings.Empty())
        return {};
    std::string text = kHeading;
    if (const auto& folder = findings.dataRoot) {
        text += "\n\nThe data folder " + folder->path + " cannot be written (" + folder->reason +
                "): documents, unit logs, places and reports cannot be saved. Make the folder writable for this "
                "user, or start KOVRA with KOVRA_HOME set to a folder that is, then start KOVRA again.";
    }
    if (const auto& folder = findings.unitDatabase) {
        text += "\n\nThe unit database folder " + folder->path + " cannot be written (" + folder->reason +
                "): logs downloaded from units cannot be stored. Make the folder writable for this user, or "
                "choose another database folder in the preferences, then start KOVRA again.";
    }
    if (!findings.setAside.empty()) {
        text += "\n\nThese files were damaged and have been set aside; KOVRA goes on without what they held "
                "(a damaged phonebook shows as an empty one):";
        for (const MovedAsideFile& file : findings.setAside)
            text += "\n    " + file.file.string() + "  (kept as " + file.aside.filename().string() + ")";
        text += "\nTo get the data back, close KOVRA and put a good copy (from a backup) in each file's place; "
                "the copies set aside are kept for support.";
    }
    if (const auto& settings = findings.settingsNotWritten) {
        text += "\n\n" + *settings + ": settings changed now are lost when KOVRA ends. Free space on the disk "
                                     "(or make the settings folder writable) and start KOVRA again.";
    }
    return text;
}

}  // namespace kovra
