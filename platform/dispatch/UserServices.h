// What the back end needs from a user interface, without depending on one:
// message boxes, the wait indicator and wait box, the string dialog, the
// splash screen, file dialogs, progress, message pumping and opening a
// written document in the desktop's program for it. The Qt front end implements IUserServices with widgets; tests and
// a back end without a UI use RecordingUserServices, which records each call
// and answers from a script.
//
// Invariants:
// - Texts are Windows-1252 bytes, as the model holds them; an
//   implementation showing them converts them itself.
// - UserServices() always gives a usable object: the one set by
//   SetUserServices, else a process-wide recorder.
// - A message box or string dialog with an empty caption carries the
//   application's name (kApplicationCaption), so that every box the
//   program names after itself spells the name one way.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };
// The caption of a box named after the application: the front end shows
// the application's name there.
inline constexpr const char* kApplicationCaption = "";
// A window of the user interface as the back end passes it on (a QWidget*
// in the program); null: none.
using WindowRef = void*;

class IUserServices {
public:
    virtual ~IUserServices();

    virtual MessageAnswer MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                                     MessageButtons buttons) = 0;

    // A short wait of the back end (a port's thread starting or stopping):
    // the wait cursor and the wait box, the text "Title: reason line".
    virtual void BeginWait(const std::string& text) = 0;
    virtual void EndWait() = 0;

    // The wait box, a modeless "Please wait:" box for a longer wait: its
    // title, the reason line and the object line (what is awaited now).
    // Its close box does nothing unless enabled.
    virtual void OpenWaitBox(const std::string& title, const std::string& reason) = 0;
    virtual void SetWaitObject(const std::string& text) = 0;
    virtual void EnableWaitCloseBox() = 0;
    virtual void CloseWaitBox() = 0;

    // Asks for one line of text under `prompt`; nullopt when cancelled.
    virtual std::optional<std::string> AskString(const std::string& caption, const std::string& prompt) = 0;

    // The splash screen during start-up: the image file, or the program's
    // own image when the path is empty; false when it could not be shown.
    virtual bool ShowSplash(const std::string& imageFile) = 0;
    virtual void SetSplashText(const std::string& text) = 0;
    virtual void SetSplashError(const std::string& text) = 0;
    virtual void RaiseSplash() = 0;
    virtual void HideSplash() = 0;

    // The chosen path, or nullopt when the user cancelled. The filter has the
    // Windows form "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
    virtual std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& defaultName,
                                                      const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& title, const std::string& defaultName,
                                                      const std::string& filter) = 0;

    virtual void BeginProgress(const std::string& title, int minimum, int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    // Whether the user asked to cancel the running progress. A progress
    // with an empty range is a wait without steps: it shows as the wait box
    // with its close box enabled, and closing the box cancels.
    virtual bool IsCancelled() = 0;
    virtual void EndProgress() = 0;

    // Handles pending user-interface events (a long task on the UI thread
    // calls this to keep the window alive); false once the application is
    // quitting, so the task can stop.
    virtual bool PumpMessages() = 0;

    // Disables the window's input while the back end updates after an edit,
    // or enables it again and brings it to the top. Default: nothing.
    virtual void EnableWindow(WindowRef /*window*/, bool /*enable*/) {}

    // Hands a file the program wrote (a workbook) to the desktop's program
    // for its type; false when no program took it. Without a desktop there
    // is nobody to hand it to, hence the default.
    virtual bool OpenDocument(const std::string& path);
};

IUserServices& UserServices();
// Null puts the process-wide recorder back.
void SetUserServices(IUserServices* services);

// Records every call and answers from queued answers, one queue per kind of
// answer. With its queue empty, a message box answers Ok (Yes for yes/no
// boxes), a file dialog gives no path, and IsCancelled gives false. Safe to
// call from any thread. It keeps the last kMaxCalls calls, so a headless
// program running all day does not grow without bound.
class RecordingUserServices : public IUserServices {
public:
    enum class CallKind {
        MessageBox,
        BeginWait,
        EndWait,
        OpenFileDialog,
        SaveFileDialog,
        BeginProgress,
        SetProgressPosition,
        SetProgressText,
        IsCancelled,
        EndProgress,
        PumpMessages,
        OpenWaitBox,
        SetWaitObject,
        EnableWaitCloseBox,
        CloseWaitBox,
        AskString,
        ShowSplash,
        SetSplashText,
        SetSplashError,
        RaiseSplash,
        HideSplash,
        EnableWindow,
        OpenDocument,
    };

    struct Call {
        CallKind kind;
        std::vector<std::string> texts;  // title, text / default name, filter, in parameter order
        std::vector<int> numbers;        // range or position
        MessageIcon icon = MessageIcon::Information;
        MessageButtons buttons = MessageButtons::Ok;
    };

    static constexpr std::size_t kMaxCalls = 10000;

    void QueueMessageAnswer(MessageAnswer answer);
    void QueuePath(std::optional<std::string> path);
    void QueueCancelled(bool cancelled);
    void QueueString(std::optional<std::string> text);  // AskString's answers; empty queue: cancelled
    void QueueSplashShown(bool shown);                   // ShowSplash's answers; empty queue: shown

    std::vector<Call> Calls() const;
    std::vector<std::string> MessageBoxTexts() const;  // the text of each message box shown, in order
    void Clear();  // forgets the calls and the queued answers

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
    void EnableWindow(WindowRef window, bool enable) override;  // numbers: {enable}
    // Recorded with the path; answers true.
    bool OpenDocument(const std::string& path) override;

private:
    void RecordTexts(CallKind kind, std::vector<std::string> texts);
    void Record(Call call);  // called with m_lock held
    std::optional<std::string> FileDialog(CallKind kind, const std::string& title, const std::string& defaultName,
                                          const std::string& filter);

    mutable std::mutex m_lock;
    std::deque<Call> m_calls;
    std::deque<MessageAnswer> m_messageAnswers;
    std::deque<std::optional<std::string>> m_paths;
    std::deque<bool> m_cancelled;
    std::deque<std::optional<std::string>> m_strings;
    std::deque<bool> m_splashShown;
};

}  // namespace platform
