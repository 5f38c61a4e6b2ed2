// What the back end needs from a user interface, without depending on one:
// message boxes, the wait indicator, file dialogs, progress and message
// pumping. The Qt front end implements IUserServices with widgets; tests and
// a back end without a UI use RecordingUserServices, which records each call
// and answers from a script.
//
// Invariants:
// - Texts are Windows-1252 bytes, as the model holds them; an
//   implementation showing them converts them itself.
// - UserServices() always gives a usable object: the one set by
//   SetUserServices, else a process-wide recorder.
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

class IUserServices {
public:
    virtual ~IUserServices();

    virtual MessageAnswer MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                                     MessageButtons buttons) = 0;

    virtual void BeginWait(const std::string& text) = 0;
    virtual void EndWait() = 0;

    // The chosen path, or nullopt when the user cancelled. The filter has the
    // Windows form "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
    virtual std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& defaultName,
                                                      const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& title, const std::string& defaultName,
                                                      const std::string& filter) = 0;

    virtual void BeginProgress(const std::string& title, int minimum, int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    // Whether the user asked to cancel the running progress.
    virtual bool IsCancelled() = 0;
    virtual void EndProgress() = 0;

    // Handles pending user-interface events (a long task on the UI thread
    // calls this to keep the window alive); false once the application is
    // quitting, so the task can stop.
    virtual bool PumpMessages() = 0;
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

    std::vector<Call> Calls() const;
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

private:
    void Record(Call call);  // called with m_lock held
    std::optional<std::string> FileDialog(CallKind kind, const std::string& title, const std::string& defaultName,
                                          const std::string& filter);

    mutable std::mutex m_lock;
    std::deque<Call> m_calls;
    std::deque<MessageAnswer> m_messageAnswers;
    std::deque<std::optional<std::string>> m_paths;
    std::deque<bool> m_cancelled;
};

}  // namespace platform
