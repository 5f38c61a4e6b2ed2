// The user services of the back end, shown with Qt widgets.
//
// Message boxes are QMessageBox, file dialogs CFileDialogEx, progress a
// CProgressWnd modal over the active window, the wait indicator the busy
// cursor with the wait box (CWaitModelessDialog), the string dialog
// CStringDialog, the splash CSplashWnd, and message pumping Qt's event loop.
// A progress with an empty range (a wait without steps) shows the wait box
// with its close box enabled; closing it cancels. Install it with
// platform::SetUserServices once the application object exists.
//
// Invariants: every member runs on the user-interface thread, except
// MessageBox, which a worker thread may call too: a box with OK alone is
// queued to the user-interface thread and answers OK at once (the worker is
// not held up by a user who is away), any other waits for the user's
// answer (Cancel or No when the box could not be shown); texts arrive
// as Windows-1252 bytes and are converted here; one progress window, one
// wait box and one splash at a time (a second replaces the first); waits
// nest, and the wait box of BeginWait goes with the last EndWait; a box's
// or string dialog's empty caption is QCoreApplication::applicationName()
// (the program sets it to its own name); the
// splash, which stays on top of every window, is hidden while a message
// box, string dialog or file dialog is up, so that the box is seen and
// answered, and shows again once it is.
#pragma once

#include "platform/dispatch/UserServices.h"

#include <memory>

class QWidget;

namespace platform::ui {

class CProgressWnd;
class CSplashWnd;
class CWaitModelessDialog;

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
    void OpenWaitBox(const std::string& title, const std::string& reason) override;
    void SetWaitObject(const std::string& text) override;
    void EnableWaitCloseBox() override;
    void CloseWaitBox() override;
    std::optional<std::string> AskString(const std::string& caption, const std::string& prompt) override;
    bool ShowSplash(const std::string& imageFile) override;
    void SetSplashText(const std::string& text) override;
    void SetSplashError(const std::string& text) override;
    void RaiseSplash() override;
    void HideSplash() override;
    void EnableWindow(WindowRef window, bool enable) override;
    // QDesktopServices::openUrl of the file's URL.
    bool OpenDocument(const std::string& path) override;

    CProgressWnd* Progress() const { return m_progress.get(); }
    CWaitModelessDialog* WaitBox() const { return m_waitBox.get(); }
    CSplashWnd* Splash() const { return m_splash.get(); }

private:
    MessageAnswer MessageBoxFromWorker(const std::string& title, const std::string& text, MessageIcon icon,
                                       MessageButtons buttons);

    QWidget* Owner() const;
    std::optional<std::string> FileDialog(bool open, const std::string& title, const std::string& defaultName,
                                          const std::string& filter);

    QWidget* m_owner;
    std::unique_ptr<CProgressWnd> m_progress;
    std::unique_ptr<CWaitModelessDialog> m_waitBox;
    std::unique_ptr<CSplashWnd> m_splash;
    bool m_progressIsWaitBox = false;
    int m_waits = 0;
};

}  // namespace platform::ui
