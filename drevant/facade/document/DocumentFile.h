// The steps every document of the program shares: its path and title,
// reading the whole file through the document's reader, writing it through
// Serialize and a temporary file, and the recently-used list.
//
// Writing builds the archive in memory, writes it to a temporary file in
// the target's folder and renames it over the target: a failure or a crash
// at any point leaves the old file or the complete new one, and the target
// is never deleted.
//
// Invariants: the title is the path's file name, or kUntitled without a
// path; every title change goes through SetTitle, which a document may
// extend.
#pragma once

#include "drevant/facade/document/RecentFileList.h"
#include "platform/archive/ArchiveFile.h"

#include <functional>
#include <string>

class CArchive;

namespace drevant {

class CDocumentFile {
public:
    static constexpr const char* kUntitled = "Untitled";
    static constexpr const char* kOpenFailedText = "Failed to open document.";
    static constexpr const char* kSaveFailedText = "Failed to save document.";

    // recent may be null (no list kept).
    explicit CDocumentFile(CRecentFileList* recent) : m_recent(recent) {}
    virtual ~CDocumentFile() = default;
    CDocumentFile(const CDocumentFile&) = delete;
    CDocumentFile& operator=(const CDocumentFile&) = delete;

    virtual void Serialize(CArchive& ar) = 0;
    virtual void SetTitle(const std::string& title) { m_title = title; }

    const std::string& GetPathName() const { return m_path; }
    const std::string& GetTitle() const { return m_title; }
    // The path and its file name as the title; addToRecent also puts it
    // first in the recently-used list.
    void SetPathName(const std::string& path, bool addToRecent = true);
    // No path, title kUntitled.
    void ClearPathName();

protected:
    // Reads the whole file through read. The result says what went wrong; a
    // failure is logged (ShowOpenFailure tells the user).
    platform::ArchiveFileResult ReadArchiveFile(const std::string& path, const std::function<void(CArchive&)>& read);
    // Says that the file did not open, and why.
    static void ShowOpenFailure(const std::string& path, const platform::ArchiveFileResult& result);
    // Writes the file through Serialize and a temporary file; false (logged
    // and shown) when it could not be written.
    bool WriteArchiveFile(const std::string& path);

private:
    CRecentFileList* m_recent;
    std::string m_path;
    std::string m_title = kUntitled;
};

}  // namespace drevant
