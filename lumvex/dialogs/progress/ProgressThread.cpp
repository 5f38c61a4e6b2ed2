/*
 * Shows a task's progress and passes the user's wish to stop back to it. Update is the centre: on
 * the window's own thread it applies the step at once, on another thread it leaves the step under
 * the lock for ApplyPending to collect. Both ways end in UpdateProgressBarMessage, which adds to
 * the running total. The finished flag decides whether a close request ends the window or counts
 * as a cancel.
 */
#include "lumvex/dialogs/progress/ProgressThread.h"

#include "platform/ui/ThreadCalls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumvex {

namespace {
constexpr int kMaxPercentage = 100;
}

// ---- CProgressDialog ----

CProgressDialog::CProgressDialog(QWidget* parent) : CProgressWnd(parent, "Dialog", true)
{
    // The kit's Cancel button raises its own flag first; the atomic copy
    // follows it for readers on other threads.
    if (auto* cancel = findChild<QPushButton*>()) {
        connect(cancel, &QPushButton::clicked, this, [this] { NoteCancel(); });
    }
}

void CProgressDialog::Start()
{
    SetRange(0, kMaxPercentage);
    SetPos(0);
    GoModal(m_title);
    if (QWidget* owner = parentWidget()) {
        move(owner->geometry().center() - rect().center());
    }
}

int CProgressDialog::Percentage() const
{
    // Rounds half up and then caps: a total of 12.4 gives 12, 12.5 gives 13, and 100.7 gives 100
    // although m_total itself keeps growing.
    return std::min(kMaxPercentage, static_cast<int>(std::floor(m_total + 0.5)));
}

void CProgressDialog::UpdateProgressBarMessage(const std::string& text, double increment)
{
    m_total += increment;
    const int percentage = Percentage();
    SetPos(percentage);
    // The first snprintf only measures. For 13 and "Load" it returns 20, so 21 characters are
    // reserved to hold the terminator, which the resize drops again. A negative result counts as 0
    // and leaves an empty text.
    const int size = std::snprintf(nullptr, 0, kTextFormat, percentage, text.c_str());
    std::string shown(static_cast<size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(shown.data(), shown.size(), kTextFormat, percentage, text.c_str());
    shown.resize(shown.size() - 1);
    SetText(shown);
}

void CProgressDialog::NoteCancel()
{
    m_userCancelled.store(true);
}

void CProgressDialog::reject()
{
    // Once finished, the base window's own handling is skipped so that the dialog can really
    // close.
    if (m_finished) {
        QDialog::reject();
        return;
    }
    CProgressWnd::reject();
    NoteCancel();
}

void CProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    CProgressWnd::closeEvent(event);
    NoteCancel();
}

// ---- CProgressThread ----

CProgressThread::CProgressThread(QWidget* parent) : m_dialog(std::make_unique<CProgressDialog>(parent)) {}

CProgressThread::~CProgressThread() = default;

void CProgressThread::SetTitle(const std::string& title) { m_dialog->SetTitle(title); }

bool CProgressThread::Start()
{
    m_dialog->Start();
    return m_dialog->isVisible();
}

bool CProgressThread::IsShown() const { return !m_terminated && m_dialog->isVisible(); }

void CProgressThread::Terminate()
{
    if (m_terminated || !m_dialog->isVisible()) {
        return;
    }
    // The finished flag must be set before close(), or closeEvent would take the close for a
    // cancel by the user.
    m_terminated = true;
    m_dialog->SetFinishedFlag(true);
    m_dialog->close();
}

bool CProgressThread::DespatcherUpdateProgressBar(void* context, const std::string& text, const double& increment)
{
    return context != nullptr && static_cast<CProgressThread*>(context)->Update(text, increment);
}

bool CProgressThread::Update(const std::string& text, double increment)
{
    if (QThread::currentThread() == m_dialog->thread()) {
        ApplyPending();  // an update a worker left comes first
        if (!m_terminated) {
            m_dialog->UpdateProgressBarMessage(text, increment);
            // A press of Cancel can be handled here, so the flag is read afterwards and this same
            // call already reports it.
            QCoreApplication::processEvents();
        }
        return HasUserCancelled();
    }
    bool queue = false;
    {
        std::lock_guard guard(m_lock);
        m_pendingText = text;
        m_pendingIncrement += increment;
        // Only the call that turns m_pending on posts. Increments 2, 0 and 3 left before the
        // window gets to them make one posted call, with the third text and an increment of 5.
        queue = !std::exchange(m_pending, true);
    }
    if (queue) {
        platform::ui::PostCall(m_dialog.get(), [this] { ApplyPending(); });
    }
    return HasUserCancelled();
}

void CProgressThread::ApplyPending()
{
    std::string text;
    double increment = 0.0;
    {
        std::lock_guard guard(m_lock);
        if (!m_pending) {
            return;
        }
        // Cleared under the same lock that takes the values, so a later update posts anew. The
        // window is updated after the lock is released, so a worker need not wait for it.
        m_pending = false;
        text = std::move(m_pendingText);
        increment = std::exchange(m_pendingIncrement, 0.0);
    }
    if (!m_terminated) {
        m_dialog->UpdateProgressBarMessage(text, increment);
    }
}

}  // namespace lumvex
