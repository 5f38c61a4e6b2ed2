// The user services of the back end, shown with Qt widgets.
//
// Message boxes are QMessageBox, file dialogs CFileDialogEx, progress a
// CProgressWnd modal over the active window, the wait indicator the busy
// cursor, and message pumping Qt's event loop. Install it with
// platform::SetUserServices once the application object exists.
//
// Invariants: every member runs on the user-interface thread; texts arrive
// as Windows-1252 bytes and are converted here; one progress window at a
// time (BeginProgress replaces a running one); waits nest.
#pragma once

#include "platform/dispatch/UserServices.h"

#include <memory>

class QWidget;

namespace platform::ui {

class CProgressWnd;

class QtUserServices : public IUserServices {
public:
    // The owner of the dialogs; null: the application's active window.
    explicit QtUserServices(QWidget* owner = nullptr);
    ~QtUserServices() override;

    MessageAnswer MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                             MessageButtons buttons) override;
    void BeginWait(const std::string& text) override;
    void EndWait() override;
    std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& defaultName,
                                              const std::string& filter) override;
    std::optional<std::string> SaveFileDialog(const std::string& title, const std::string& defaultName,
                                              const std::string& filter) override;
    void BeginProgress(const std::string& title, int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void SetProgressText(const std::string& text) override;
    bool IsCancelled() override;
    void EndProgress() override;
    bool PumpMessages() override;

    CProgressWnd* Progress() const { return m_progress.get(); }

private:
    QWidget* Owner() const;
    std::optional<std::string> FileDialog(bool open, const std::string& title, const std::string& defaultName,
                                          const std::string& filter);

    QWidget* m_owner;
    std::unique_ptr<CProgressWnd> m_progress;
    int m_waits = 0;
};

}  // namespace platform::ui
