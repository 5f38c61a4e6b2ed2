/*
 * Ties a document's path, title and archive file together. Reading and writing hand a callback to
 * the platform's archive functions and log a failure, but leave path and title alone, so a
 * document calls SetPathName itself once it accepts the outcome. A failed write also shows a
 * message, while a failed read leaves that to ShowOpenFailure.
 */
#include "drevant/facade/document/DocumentFile.h"

#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <filesystem>

namespace drevant {

void CDocumentFile::SetPathName(const std::string& path, bool addToRecent)
{
    m_path = path;
    // SetTitle is virtual, so m_path is set first and an override sees the new path.
    // "/data/fleet.dat" gives the title "fleet.dat".
    SetTitle(std::filesystem::path(path).filename().string());
    if (addToRecent && m_recent != nullptr) m_recent->Add(path);
}

void CDocumentFile::ClearPathName()
{
    m_path.clear();
    SetTitle(kUntitled);
}

platform::ArchiveFileResult CDocumentFile::ReadArchiveFile(const std::string& path,
                                                           const std::function<void(CArchive&)>& read)
{
    platform::ArchiveFileResult result = platform::LoadArchiveFromFile(path, read);
    if (!result) {
        CLog::AddToLog(CLog::Error, "CDocumentFile: %s could not be read: %s", path.c_str(), result.message.c_str());
    }
    return result;
}

void CDocumentFile::ShowOpenFailure(const std::string& path, const platform::ArchiveFileResult& result)
{
    platform::UserServices().MessageBox(
        "", std::string(kOpenFailedText) + "\n" + path + "\n\n" + platform::DescribeLoadFailure(result),
        platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

bool CDocumentFile::WriteArchiveFile(const std::string& path)
{
    // Serialize runs on this object before the call returns; path need not be the document's own.
    const platform::ArchiveFileResult result =
        platform::SaveArchiveToFile(path, [this](CArchive& ar) { Serialize(ar); });
    if (!result) {
        CLog::AddToLog(CLog::Error, "CDocumentFile: %s could not be written: %s", path.c_str(),
                       result.message.c_str());
        platform::UserServices().MessageBox("", std::string(kSaveFailedText) + "\n" + path + "\n\n" +
                                                    platform::DescribeSaveFailure(result),
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
    return result.ok();
}

}  // namespace drevant
