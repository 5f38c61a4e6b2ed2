/*
 * Shows the back end's requests as Qt widgets and turns the user's answers back into the back
 * end's types. Message boxes, the string dialog and file dialogs hide the splash through a
 * SplashAside, take their parent from Owner and return once answered, while the progress window,
 * wait box and splash live on between calls. A progress without steps borrows the wait box, and
 * m_progressIsWaitBox then steers the text, cancel and end calls to it.
 */
#include "platform/ui/QtUserServices.h"

#include "platform/ui/FileDialogs.h"
#include "platform/ui/ProgressWnd.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SplashWnd.h"
#include "platform/ui/StringDialog.h"
#include "platform/ui/ThreadCalls.h"
#include "platform/ui/WaitModelessDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace platform::ui {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

QMessageBox::StandardButtons QtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// A box closed without a click reports its escape button, so that arrives here as Cancel where the
// box has one, else as No, else as Ok.
MessageAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

// The caption a box shows: an empty one is the application's name.
QString Caption(const std::string& caption)
{
    return caption.empty() ? QCoreApplication::applicationName() : ToQt(caption);
}

// "Title: reason" as the back end words a short wait; a text without the
// separator is all reason.
std::pair<std::string, std::string> SplitWaitText(const std::string& text)
{
    // Only the first separator splits: "Report: page 1: totals" gives "Report" and "page 1:
    // totals".
    const std::size_t separator = text.find(": ");
    if (separator == std::string::npos) {
        return {std::string(), text};
    }
    return {text.substr(0, separator), text.substr(separator + 2)};
}

// The splash stays on top of every window; a modal box shown while it is up
// would open underneath it and the program would look frozen. The splash
// steps aside for the box's lifetime and comes back, centred and on top,
// when the box is answered (unless it was taken down meanwhile).
class SplashAside {
public:
    // A splash that is already hidden is not tracked, so of two nested asides only the outer one
    // shows it again.
    explicit SplashAside(CSplashWnd* splash) : m_splash(splash != nullptr && splash->isVisible() ? splash : nullptr)
    {
        if (m_splash) {
            m_splash->hide();
        }
    }
    ~SplashAside()
    {
        if (m_splash) {
            m_splash->show();
            m_splash->Reposition();
        }
    }
    SplashAside(const SplashAside&) = delete;
    SplashAside& operator=(const SplashAside&) = delete;

private:
    // Becomes null if the splash is destroyed while the box is up, which is how the destructor
    // knows not to show it.
    QPointer<CSplashWnd> m_splash;
};

}  // namespace

QtUserServices::QtUserServices(QWidget* owner) : m_owner(owner) {}

QtUserServices::~QtUserServices()
{
    // Qt stacks override cursors, so each open BeginWait needs its own restore or the busy cursor
    // would outlive this object.
    while (m_waits > 0) {
        EndWait();
    }
    CloseWaitBox();
}

QWidget* QtUserServices::Owner() const
{
    if (m_owner != nullptr) {
        return m_owner;
    }
    // The splash steps aside while a box is up: it owns none.
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active == m_splash.get() ? nullptr : active;
}

MessageAnswer QtUserServices::MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                                         MessageButtons buttons)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return MessageBoxFromWorker(title, text, icon, buttons);
    }
    // Declared before the box and so destroyed after it: the splash returns only when the box is
    // gone.
    const SplashAside aside(m_splash.get());
    QMessageBox box(QtIcon(icon), Caption(title), ToQt(text), QtButtons(buttons), Owner());
    return AnswerOf(box.exec());
}

MessageAnswer QtUserServices::MessageBoxFromWorker(const std::string& title, const std::string& text,
                                                   MessageIcon icon, MessageButtons buttons)
{
    // The box is the user-interface thread's; whoever serves the user then
    // shows it (this object may be gone by the time a queued box runs).
    const auto show = [=] { return UserServices().MessageBox(title, text, icon, buttons); };
    if (buttons == MessageButtons::Ok) {
        // The lambda holds copies of the texts, since the worker's own strings may be gone when
        // the box is shown.
        PostCall(QCoreApplication::instance(), [show] { show(); });
        return MessageAnswer::Ok;
    }
    // This value stands if the call never runs: Cancel for OkCancel, No for both forms with Yes
    // and No.
    MessageAnswer answer = buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::No;
    SendCall(QCoreApplication::instance(), [&] { answer = show(); });
    return answer;
}

void QtUserServices::BeginWait(const std::string& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waits;
    const auto [title, reason] = SplitWaitText(text);
    // A nested wait replaces the outer wait's box, and ending it does not bring the old text back.
    // After two BeginWait calls m_waits is 2; the first EndWait leaves 1 and the second text still
    // showing, the next closes the box.
    OpenWaitBox(title, reason);
}

void QtUserServices::EndWait()
{
    // An EndWait without a BeginWait is ignored, so the count never drops below zero and no one
    // else's cursor is restored.
    if (m_waits > 0) {
        QApplication::restoreOverrideCursor();
        if (--m_waits == 0) {
            CloseWaitBox();
        }
    }
}

void QtUserServices::OpenWaitBox(const std::string& title, const std::string& reason)
{
    // The old box goes first; were it still the active window, Owner() could make it the parent of
    // the new one, which would then be destroyed with it.
    m_waitBox.reset();
    m_waitBox = std::make_unique<CWaitModelessDialog>(Owner());
    m_waitBox->SetTitle(title.empty() ? std::string(" ") : title);
    m_waitBox->SetWaitReason(reason);
}

void QtUserServices::SetWaitObject(const std::string& text)
{
    if (m_waitBox) {
        m_waitBox->SetWaitObject(text);
    }
}

void QtUserServices::EnableWaitCloseBox()
{
    if (m_waitBox) {
        m_waitBox->EnableCloseBox();
    }
}

void QtUserServices::CloseWaitBox()
{
    m_waitBox.reset();
    // Cleared together with the box: were the flag left set, IsCancelled would take the missing
    // box for a cancel.
    m_progressIsWaitBox = false;
}

std::optional<std::string> QtUserServices::AskString(const std::string& caption, const std::string& prompt)
{
    const SplashAside aside(m_splash.get());
    CStringDialog dialog(prompt, Owner(), FromQt(Caption(caption)));
    if (!dialog.DoModal()) {
        return std::nullopt;
    }
    return dialog.GetResult();
}

bool QtUserServices::ShowSplash(const std::string& imageFile)
{
    QImage image;
    // An empty name or an image that fails to load leaves a null image, and the splash is created
    // all the same.
    if (!imageFile.empty()) {
        image.load(QString::fromStdString(imageFile));
    }
    m_splash = std::make_unique<CSplashWnd>(image);
    m_splash->Reposition();
    m_splash->show();
    // The caller may work on without returning to the event loop, so pending events are run here
    // to get the splash drawn.
    QApplication::processEvents();
    return m_splash->isVisible();
}

void QtUserServices::SetSplashText(const std::string& text)
{
    if (m_splash) {
        m_splash->SetText(text);
        QApplication::processEvents();
    }
}

void QtUserServices::SetSplashError(const std::string& text)
{
    if (m_splash) {
        m_splash->SetError(text);
        QApplication::processEvents();
    }
}

void QtUserServices::RaiseSplash()
{
    if (m_splash) {
        m_splash->Reposition();
    }
}

void QtUserServices::HideSplash()
{
    m_splash.reset();
}

bool QtUserServices::OpenDocument(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
}

std::optional<std::string> QtUserServices::FileDialog(bool open, const std::string& title,
                                                      const std::string& defaultName, const std::string& filter)
{
    const SplashAside aside(m_splash.get());
    CFileDialogEx dialog(open, std::string(), defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, Owner());
    dialog.SetTitle(title);
    // Any result but IDOK, a cancel included, comes back as no path.
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dialog.GetPathName();
}

std::optional<std::string> QtUserServices::OpenFileDialog(const std::string& title, const std::string& defaultName,
                                                          const std::string& filter)
{
    return FileDialog(true, title, defaultName, filter);
}

std::optional<std::string> QtUserServices::SaveFileDialog(const std::string& title, const std::string& defaultName,
                                                          const std::string& filter)
{
    return FileDialog(false, title, defaultName, filter);
}

void QtUserServices::BeginProgress(const std::string& title, int minimum, int maximum)
{
    // Equal ends mean there are no steps to count: 0 to 0 opens the wait box with the title as its
    // reason too, while 0 to 50 opens a progress window. The close box is enabled after
    // OpenWaitBox because that call creates a new box.
    if (minimum == maximum) {
        m_progress.reset();
        OpenWaitBox(title, title);
        EnableWaitCloseBox();
        m_progressIsWaitBox = true;
        return;
    }
    m_progress = std::make_unique<CProgressWnd>(Owner(), title);
    m_progress->SetRange(minimum, maximum, 1);
    m_progress->GoModal();
}

void QtUserServices::SetProgressPosition(int position)
{
    // With the wait box in use m_progress is null, so positions are dropped.
    if (m_progress) {
        m_progress->SetPos(position);
    }
}

void QtUserServices::SetProgressText(const std::string& text)
{
    if (m_progressIsWaitBox) {
        SetWaitObject(text);
    } else if (m_progress) {
        m_progress->SetText(text);
    }
}

bool QtUserServices::IsCancelled()
{
    if (m_progressIsWaitBox) {
        return m_waitBox == nullptr || m_waitBox->WasClosed();
    }
    // With no progress under way this is false.
    return m_progress && m_progress->Cancelled();
}

void QtUserServices::EndProgress()
{
    m_progress.reset();
    // A wait box that the progress did not borrow stays open. m_waits is not touched either way,
    // so a busy cursor from BeginWait lasts until its EndWait.
    if (m_progressIsWaitBox) {
        CloseWaitBox();
    }
}

bool QtUserServices::PumpMessages()
{
    QApplication::processEvents();
    // False tells a caller's loop to stop because the application object is being destroyed.
    return !QCoreApplication::closingDown();
}

void QtUserServices::EnableWindow(WindowRef window, bool enable)
{
    // The cast is unchecked: the reference must be that of a QWidget, or null, which is ignored.
    auto* widget = static_cast<QWidget*>(window);
    if (widget == nullptr) {
        return;
    }
    widget->setEnabled(enable);
    // Enabling also brings the window to the front and asks for the focus; disabling leaves the
    // window order alone.
    if (enable) {
        widget->raise();
        widget->activateWindow();
    }
}

}  // namespace platform::ui
