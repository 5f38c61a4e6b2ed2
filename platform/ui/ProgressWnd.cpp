/*
 * Shows a task's progress without an event loop of its own: the task keeps running and calls
 * PeekAndPump to let events through. The button, Escape and the close box all end in the same
 * cancel flag, which nothing here clears again, and the window stays up until the task hides or
 * destroys it.
 */
#include "platform/ui/ProgressWnd.h"

#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {
constexpr int kTextWidth = 320;
}

CProgressWnd::CProgressWnd(QWidget* parent, const std::string& caption, bool smooth)
    : QDialog(parent), m_text(new QLabel(this)), m_bar(new QProgressBar(this)), m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle(ToQt(caption));
    m_text->setMinimumWidth(kTextWidth);
    m_text->setWordWrap(true);
    m_bar->setTextVisible(!smooth);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

CProgressWnd::~CProgressWnd() = default;

void CProgressWnd::GoModal(const std::string& caption)
{
    if (!caption.empty()) {
        setWindowTitle(ToQt(caption));
    }
    // Set before show, since Qt does not apply a changed modality to a window already visible.
    setWindowModality(parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    raise();
}

void CProgressWnd::Hide()
{
    hide();
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    // A reversed range collapses to its lower end: 10 to 5 becomes 10 to 10.
    m_bar->setRange(lower, std::max(lower, upper));
    m_bar->setValue(lower);
    m_step = step;
}

int CProgressWnd::SetPos(int position)
{
    const int former = GetPos();
    // QProgressBar ignores a value outside its range, so it is clamped first. At 95 of 100 with
    // step 10, StepIt asks for 105, sets 100 and returns 95.
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
    return former;
}

int CProgressWnd::OffsetPos(int offset)
{
    return SetPos(GetPos() + offset);
}

int CProgressWnd::SetStep(int step)
{
    return std::exchange(m_step, step);
}

int CProgressWnd::StepIt()
{
    return OffsetPos(m_step);
}

int CProgressWnd::GetPos() const
{
    // A bar that was reset holds a value below its minimum.
    return std::max(m_bar->value(), m_bar->minimum());
}

void CProgressWnd::SetText(const std::string& text)
{
    m_text->setText(ToQt(text));
}

std::string CProgressWnd::GetText() const
{
    return FromQt(m_text->text());
}

bool CProgressWnd::PeekAndPump(bool cancelOnEscape)
{
    // Set before the events run, because reject reads it while they are handled.
    m_escapeCancels = cancelOnEscape;
    QApplication::processEvents();
    return !m_cancelled;
}

void CProgressWnd::reject()
{
    if (m_escapeCancels) {
        Cancel();
    }
}

void CProgressWnd::closeEvent(QCloseEvent* event)
{
    Cancel();
    event->ignore();
}

}  // namespace platform::ui
