/*
 * Probes the data root and the unit database folder by trying to write, gathers these results with
 * the damaged files and settings failure noted elsewhere, and turns them into the text of one box.
 * Finding and describing are separate: the describing functions work only from what they are given
 * and touch no disk. The full-disk test shares the same probe, and the text for a later settings
 * failure stands alone.
 */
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
    // With only /data existing, /data/kovra/logs climbs to /data/kovra and then /data. The climb
    // ends at the root, which is its own parent, or at an empty path when no part of a relative
    // path exists. A lookup error counts as not existing, since the error_code overload reports
    // instead of throwing.
    std::error_code error;
    while (!folder.empty() && !std::filesystem::exists(folder, error) && folder != folder.root_path())
        folder = folder.parent_path();
    return folder;
}

std::optional<StartUpFindings::Folder> Unwritable(const std::string& folder)
{
    // A folder that is not set gives no finding.
    if (folder.empty())
        return std::nullopt;
    const platform::FileWrite tried = platform::TryWritingIn(NearestExisting(folder));
    if (tried)
        return std::nullopt;
    // Keeps the folder that was asked for, not the parent that was probed, so the message shows
    // the path the user knows.
    return StartUpFindings::Folder {folder, tried.reason, tried.OutOfSpace()};
}

// What a folder that cannot be written means and what to do about it: free
// space on a full disk, else make it writable or choose another (`elsewhere`).
std::string DescribeFolder(const StartUpFindings::Folder& folder, const std::string& named, const std::string& loses,
                           const std::string& elsewhere)
{
    if (folder.full) {
        return "\n\nThe disk holding the " + named + " " + folder.path + " is full (" + folder.reason + "): " + loses +
               ". Free space on that disk (move or delete files you no longer need), then start KOVRA again.";
    }
    return "\n\nThe " + named + " " + folder.path + " cannot be written (" + folder.reason + "): " + loses +
           ". Make the folder writable for this user, or " + elsewhere + ", then start KOVRA again.";
}

}  // namespace

StartUpFindings FindStartUpProblems(const std::string& dataRoot, const std::string& unitDatabase)
{
    StartUpFindings findings;
    // The prefix counts only when the data root itself failed: with /data failing, /data/units is
    // not probed, while with /data writable it gets its own probe. An empty data root has no
    // finding, so its prefix, which would match every path, is never compared.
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
    // Must come before the heading, or a start without findings would still give a text. Each part
    // below brings its own leading blank line, so whichever parts are present join up.
    if (findings.Empty())
        return {};
    std::string text = kHeading;
    if (const auto& folder = findings.dataRoot) {
        text += DescribeFolder(*folder, "data folder", "documents, unit logs, places and reports cannot be saved",
                               "start KOVRA with KOVRA_HOME set to a folder that is");
    }
    if (const auto& folder = findings.unitDatabase) {
        text += DescribeFolder(*folder, "unit database folder", "logs downloaded from units cannot be stored",
                               "choose another database folder in the preferences");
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

bool IsOnAFullDisk(const std::string& folder)
{
    return platform::TryWritingIn(NearestExisting(folder)).OutOfSpace();
}

std::string DescribeSettingsFailureWhileRunning(const std::string& failure)
{
    return failure + ": settings changed while this lasts are not kept. Free space on the disk (or make the "
                     "settings folder writable), then set them again.";
}

}  // namespace kovra
