#include "platform/ui/QtUserServices.h"

#include "platform/ui/FileDialogs.h"
#include "platform/ui/ProgressWnd.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QMessageBox>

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

}  // namespace

QtUserServices::QtUserServices(QWidget* owner) : m_owner(owner) {}

QtUserServices::~QtUserServices()
{
    while (m_waits > 0) {
        EndWait();
    }
}

QWidget* QtUserServices::Owner() const
{
    return m_owner != nullptr ? m_owner : QApplication::activeWindow();
}

MessageAnswer QtUserServices::MessageBox(const std::string& title, const std::string& text, MessageIcon icon,
                                         MessageButtons buttons)
{
    QMessageBox box(QtIcon(icon), ToQt(title), ToQt(text), QtButtons(buttons), Owner());
    return AnswerOf(box.exec());
}

void QtUserServices::BeginWait(const std::string&)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waits;
}

void QtUserServices::EndWait()
{
    if (m_waits > 0) {
        QApplication::restoreOverrideCursor();
        --m_waits;
    }
}

std::optional<std::string> QtUserServices::FileDialog(bool open, const std::string& title,
                                                      const std::string& defaultName, const std::string& filter)
{
    CFileDialogEx dialog(open, std::string(), defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, Owner());
    dialog.SetTitle(title);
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
    m_progress = std::make_unique<CProgressWnd>(Owner(), title);
    m_progress->SetRange(minimum, maximum, 1);
    m_progress->GoModal();
}

void QtUserServices::SetProgressPosition(int position)
{
    if (m_progress) {
        m_progress->SetPos(position);
    }
}

void QtUserServices::SetProgressText(const std::string& text)
{
    if (m_progress) {
        m_progress->SetText(text);
    }
}

bool QtUserServices::IsCancelled()
{
    return m_progress && m_progress->Cancelled();
}

void QtUserServices::EndProgress()
{
    m_progress.reset();
}

bool QtUserServices::PumpMessages()
{
    QApplication::processEvents();
    return !QCoreApplication::closingDown();
}

}  // namespace platform::ui
