/*
 * Shows one event's description in a window sized to its text, with buttons that pass the user's
 * actions to the viewer model. Refresh reads the title, button states and description from the
 * shared state and then refits the window. Closing is a request: the button, Escape and the close
 * box all lead to TryClose, and the window never destroys itself. State and model are held by
 * reference and must outlive the window's use of them.
 */
#include "lumvex/dialogs/events/EventInfoWindow.h"

#include "lumvex/dialogs/events/RtfTextDocument.h"
#include "platform/text/Cp1252.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <QVBoxLayout>

namespace lumvex::events {

namespace {
constexpr int kMargin = 10;
}

EventInfoWindow::EventInfoWindow(CEventInfoState& state, CEventViewerModel& model, std::string applicationName,
                                 Tell tell, QWidget* parent)
    : QDialog(parent, Qt::Window),
      m_state(state),
      m_model(model),
      m_applicationName(std::move(applicationName)),
      m_tell(std::move(tell))
{
    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_acknowledge = new QPushButton("&Acknowledge", m_buttons);
    m_location = new QPushButton("&Location...", m_buttons);
    m_close = new QPushButton("&Close", m_buttons);
    m_roll = new QPushButton(kRollUp, m_buttons);
    m_roll->setCheckable(true);
    m_acknowledge->setEnabled(false);
    m_location->setEnabled(false);
    for (QPushButton* button : {m_acknowledge, m_location, m_close}) row->addWidget(button);
    row->addStretch();
    row->addWidget(m_roll);

    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed, because FitToText makes the edit as large as the whole
    // description.
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_buttons);
    layout->addWidget(m_text);
    // Ties the window's size to its contents, so hiding the text shrinks the window and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_acknowledge, &QPushButton::clicked, this, [this] {
        m_model.InfoAcknowledge(m_state);
        // Unrolls the window so that the description is in view after the acknowledgement.
        SetRolledUp(false);
    });
    connect(m_location, &QPushButton::clicked, this, [this] {
        if (const auto text = m_model.InfoLocation(m_state)) m_tell(*text);
    });
    connect(m_close, &QPushButton::clicked, this, [this] { TryClose(); });
    connect(m_roll, &QPushButton::toggled, this, [this](bool rolledUp) { SetRolledUp(rolledUp); });
    // Must come last: it uses the buttons, the text edit and the layout made above.
    Refresh();
}

void EventInfoWindow::Refresh()
{
    setWindowTitle(QString::fromStdString(platform::Cp1252ToUtf8(m_state.Title(m_applicationName))));
    m_acknowledge->setEnabled(m_state.AwaitsAcknowledgement());
    m_location->setEnabled(m_state.CanLocate());
    FillTextDocument(*m_text->document(), m_state.Event().GetRTFDescription());
    FitToText();
}

void EventInfoWindow::FitToText()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 1024;
    // Measured on a document of its own: the edit's document follows the
    // edit's width.
    QTextDocument measured;
    measured.setDefaultFont(m_text->document()->defaultFont());
    FillTextDocument(measured, m_state.Event().GetRTFDescription());
    const int width = FitTextWidth(measured, screenWidth) + kMargin;
    // The height is rounded up so that the last line is not cut: with no frame, a text 86.3 high
    // gives 87 + 0 + 2 = 89.
    const int height = static_cast<int>(std::ceil(measured.size().height())) + 2 * m_text->frameWidth() + 2;
    m_text->setFixedSize(width + 2 * m_text->frameWidth(), height);
    // A refresh while rolled up still sets the new size but keeps the text hidden.
    m_text->setVisible(!IsRolledUp());
    adjustSize();
    if (!IsRolledUp()) m_fullHeight = height;
}

bool EventInfoWindow::IsRolledUp() const
{
    return m_roll->isChecked();
}

void EventInfoWindow::SetRolledUp(bool rolledUp)
{
    // When code calls this, setChecked emits toggled and the nested call finds the button already
    // matching, which ends the recursion. When the user clicks, the button already matches on
    // entry.
    if (m_roll->isChecked() != rolledUp) m_roll->setChecked(rolledUp);  // re-enters once
    m_roll->setText(rolledUp ? kRollDown : kRollUp);
    m_text->setVisible(!rolledUp);
    adjustSize();
}

bool EventInfoWindow::TryClose()
{
    if (!m_model.CloseInfoWindow(m_state)) {
        m_tell(CEventViewerModel::kCloseRefused);
        return false;
    }
    return true;  // the viewer destroys this window
}

void EventInfoWindow::reject()
{
    // QDialog::reject is not called, as it would hide the window even when the model refuses to
    // close it.
    TryClose();
}

void EventInfoWindow::closeEvent(QCloseEvent* event)
{
    // Only the user's close box asks; the program closing every window at
    // its end is let through.
    if (!event->spontaneous()) return;
    // Ignored in either case: if the model agrees, the viewer takes the window away, and if not,
    // it has to stay open.
    event->ignore();
    TryClose();
}

}  // namespace lumvex::events
