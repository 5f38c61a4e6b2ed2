/*
 * Gives the back end one process-wide way to reach a user interface, and a recorder that answers
 * when none is set. Callers go through UserServices(), which picks the object on each call. The
 * recorder appends what it is asked to a bounded log; methods that need an answer then take the
 * front of a queue filled beforehand, or a fixed default when it is empty. The log and the queues
 * share m_lock.
 */
#include "platform/dispatch/UserServices.h"

#include <atomic>

namespace platform {

namespace {

// Not owned: SetUserServices only stores the pointer, so its object must outlive its use here, and
// null must be set before it is destroyed.
std::atomic<IUserServices*> g_userServices {nullptr};

RecordingUserServices& DefaultServices()
{
    // Built on first use, and the language makes that initialisation safe when several threads
    // arrive at once.
    static RecordingUserServices recorder;
    return recorder;
}

// An empty queue gives nullopt, which leaves the default to each caller's value_or. The callers
// hold m_lock, as the queue is changed here without taking it.
template <typename T>
std::optional<T> TakeFront(std::deque<T>& queue)
{
    if (queue.empty()) {
        return std::nullopt;
    }
    // Moved out first, because pop_front destroys the element.
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

IUserServices::~IUserServices() = default;

bool IUserServices::OpenDocument(const std::string&)
{
    return false;
}

IUserServices& UserServices()
{
    // Loaded once, so the null test and the dereference use the same pointer even if another
    // thread sets a new one in between.
    IUserServices* services = g_userServices.load();
    return services != nullptr ? *services : DefaultServices();
}

void SetUserServices(IUserServices* services)
{
    g_userServices.store(services);
}

void RecordingUserServices::QueueMessageAnswer(MessageAnswer answer)
{
    std::lock_guard guard(m_lock);
    m_messageAnswers.push_back(answer);
}

// A queued nullopt scripts a cancelled dialog. Open and save dialogs draw on this one queue, so
// paths must be queued in the order the dialogs will come.
void RecordingUserServices::QueuePath(std::optional<std::string> path)
{
    std::lock_guard guard(m_lock);
    m_paths.push_back(std::move(path));
}

void RecordingUserServices::QueueCancelled(bool cancelled)
{
    std::lock_guard guard(m_lock);
    m_cancelled.push_back(cancelled);
}

void RecordingUserServices::QueueString(std::optional<std::string> text)
{
    std::lock_guard guard(m_lock);
    m_strings.push_back(std::move(text));
}

void RecordingUserServices::QueueSplashShown(bool shown)
{
    std::lock_guard guard(m_lock);
    m_splashShown.push_back(shown);
}

std::vector<RecordingUserServices::Call> RecordingUserServices::Calls() const
{
    std::lock_guard guard(m_lock);
    return {m_calls.begin(), m_calls.end()};
}

std::vector<std::string> RecordingUserServices::MessageBoxTexts() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::string> texts;
    for (const Call& call : m_calls) {
        // Index 1 is the text because MessageBox records {title, text}; the two must change
        // together. Boxes already pushed out of the log are missing here.
        if (call.kind == CallKind::MessageBox) texts.push_back(call.texts.at(1));
    }
    return texts;
}

// Answers not yet used are lost too, so a new script has to be queued after this call.
void RecordingUserServices::Clear()
{
    std::lock_guard guard(m_lock);
    m_calls.clear();
    m_messageAnswers.clear();
    m_paths.clear();
    m_cancelled.clear();
    m_strings.clear();
    m_splashShown.clear();
}

// Takes no lock itself: m_lock is not recursive, and callers that record and answer in one step
// already hold it.
void RecordingUserServices::Record(Call call)
{
    // Dropping the oldest before appending keeps the log at kMaxCalls or below: call 10001 pushes
    // out call 1.
    if (m_calls.size() >= kMaxCalls) {
        m_calls.pop_front();
    }
    m_calls.push_back(std::move(call));
}

MessageAnswer RecordingUserServices::MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                                                MessageButtons buttons)
{
    // One lock spans the record and the answer, so with several threads the answers are handed out
    // in the order the boxes appear in the log.
    std::lock_guard guard(m_lock);
    Record({CallKind::MessageBox, {title, text}, {}, icon, buttons});
    bool yesNo = buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel;
    // A queued answer is returned as it is, without comparing it with the buttons offered.
    return TakeFront(m_messageAnswers).value_or(yesNo ? MessageAnswer::Yes : MessageAnswer::Ok);
}

void RecordingUserServices::BeginWait(const std::string& text)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::BeginWait, {text}, {}});
}

void RecordingUserServices::EndWait()
{
    std::lock_guard guard(m_lock);
    Record({CallKind::EndWait, {}, {}});
}

// Locks for both public dialogs, which therefore must not lock before calling it.
std::optional<std::string> RecordingUserServices::FileDialog(CallKind kind, const std::string& title,
                                                             const std::string& defaultName,
                                                             const std::string& filter)
{
    std::lock_guard guard(m_lock);
    Record({kind, {title, defaultName, filter}, {}});
    // TakeFront gives an optional inside an optional. value_or removes the outer one, so an empty
    // queue and a queued nullopt both come out as cancelled.
    return TakeFront(m_paths).value_or(std::nullopt);
}

std::optional<std::string> RecordingUserServices::OpenFileDialog(const std::string& title,
                                                                 const std::string& defaultName,
                                                                 const std::string& filter)
{
    return FileDialog(CallKind::OpenFileDialog, title, defaultName, filter);
}

std::optional<std::string> RecordingUserServices::SaveFileDialog(const std::string& title,
                                                                 const std::string& defaultName,
                                                                 const std::string& filter)
{
    return FileDialog(CallKind::SaveFileDialog, title, defaultName, filter);
}

void RecordingUserServices::BeginProgress(const std::string& title, int minimum, int maximum)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::BeginProgress, {title}, {minimum, maximum}});
}

void RecordingUserServices::SetProgressPosition(int position)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::SetProgressPosition, {}, {position}});
}

void RecordingUserServices::SetProgressText(const std::string& text)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::SetProgressText, {text}, {}});
}

// Each poll is logged and uses up one answer: with false, false, true queued, the third poll
// cancels and a fourth gives false again.
bool RecordingUserServices::IsCancelled()
{
    std::lock_guard guard(m_lock);
    Record({CallKind::IsCancelled, {}, {}});
    return TakeFront(m_cancelled).value_or(false);
}

void RecordingUserServices::EndProgress()
{
    std::lock_guard guard(m_lock);
    Record({CallKind::EndProgress, {}, {}});
}

bool RecordingUserServices::PumpMessages()
{
    std::lock_guard guard(m_lock);
    Record({CallKind::PumpMessages, {}, {}});
    // There is no event loop here that could quit, so a task that stops on false runs to its end.
    return true;
}

// Shared by the calls that carry only texts and need no queued answer. It takes m_lock, so it must
// not be called with the lock held.
void RecordingUserServices::RecordTexts(CallKind kind, std::vector<std::string> texts)
{
    std::lock_guard guard(m_lock);
    Record({kind, std::move(texts), {}});
}

void RecordingUserServices::OpenWaitBox(const std::string& title, const std::string& reason)
{
    RecordTexts(CallKind::OpenWaitBox, {title, reason});
}

void RecordingUserServices::SetWaitObject(const std::string& text)
{
    RecordTexts(CallKind::SetWaitObject, {text});
}

void RecordingUserServices::EnableWaitCloseBox()
{
    RecordTexts(CallKind::EnableWaitCloseBox, {});
}

void RecordingUserServices::CloseWaitBox()
{
    RecordTexts(CallKind::CloseWaitBox, {});
}

std::optional<std::string> RecordingUserServices::AskString(const std::string& caption, const std::string& prompt)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::AskString, {caption, prompt}, {}});
    // A queued empty string is an entered, empty text and stays distinct from nullopt, which means
    // cancelled.
    return TakeFront(m_strings).value_or(std::nullopt);
}

bool RecordingUserServices::ShowSplash(const std::string& imageFile)
{
    std::lock_guard guard(m_lock);
    Record({CallKind::ShowSplash, {imageFile}, {}});
    return TakeFront(m_splashShown).value_or(true);
}

void RecordingUserServices::SetSplashText(const std::string& text)
{
    RecordTexts(CallKind::SetSplashText, {text});
}

void RecordingUserServices::SetSplashError(const std::string& text)
{
    RecordTexts(CallKind::SetSplashError, {text});
}

void RecordingUserServices::RaiseSplash()
{
    RecordTexts(CallKind::RaiseSplash, {});
}

void RecordingUserServices::HideSplash()
{
    RecordTexts(CallKind::HideSplash, {});
}

void RecordingUserServices::EnableWindow(WindowRef, bool enable)
{
    // Only the flag is kept, as 1 or 0; the window it was meant for is not recorded.
    Record({CallKind::EnableWindow, {}, {enable ? 1 : 0}});
}

bool RecordingUserServices::OpenDocument(const std::string& path)
{
    RecordTexts(CallKind::OpenDocument, {path});
    // Unlike the base class, which answers false, so callers go on as if a program had taken the
    // file.
    return true;
}

}  // namespace platform
