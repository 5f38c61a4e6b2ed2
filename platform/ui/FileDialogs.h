// The file open and save dialog and the folder chooser.
//
// CFileDialogEx takes the Windows filter form ("Text Files (*.txt)|*.txt||",
// also with NUL separators, or a bare pattern such as "*.mdb"), a default
// extension added to a chosen name without one, and the OFN_ flags the
// callers pass. Both dialogs are Qt's own (not the desktop's), so they
// behave the same everywhere and can be driven in tests.
#pragma once

#include <QFileDialog>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::ui {

constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The Qt form of a Windows filter: "Text Files (*.txt);;All (*.*)". A name
// that does not show its patterns gets them appended in brackets.
QString QtFileFilter(const std::string& windowsFilter);

class CFileDialogEx : public QFileDialog {
public:
    CFileDialogEx(bool openFileDialog, const std::string& defaultExtension = std::string(),
                  const std::string& fileName = std::string(),
                  std::uint32_t flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  const std::string& filter = std::string(), QWidget* parent = nullptr);

    void SetTitle(const std::string& title);
    void SetInitialFolder(const std::string& folder);

    // IDOK or IDCANCEL.
    int DoModal();
    // The chosen path (Windows-1252), empty before a choice.
    std::string GetPathName() const;
};

class CFolderBrowser {
public:
    explicit CFolderBrowser(std::string prompt, QWidget* parent = nullptr);

    void SetInitialFolder(std::string folder) { m_initial = std::move(folder); }
    // The chosen folder, or nullopt when the user cancelled.
    std::optional<std::string> Browse();

private:
    std::string m_prompt;
    std::string m_initial;
    QWidget* m_parent;
};

}  // namespace platform::ui
