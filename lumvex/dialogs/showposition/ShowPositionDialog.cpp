/*
 * Builds a modal dialog with two read-only text boxes and two buttons that end it with different
 * results. The setters only store the texts; showEvent converts them from Windows-1252 and puts
 * them into the boxes. Texts therefore have to be set before the dialog is shown, and a later
 * change appears at the next showing.
 */
#include "lumvex/dialogs/showposition/ShowPositionDialog.h"

#include "platform/text/Cp1252.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kAddressLines = 3;

QString Shown(const std::string& text)
{
    QString shown = QString::fromStdString(platform::Cp1252ToUtf8(text));
    shown.replace("\r\n", "\n");
    return shown;
}

QPlainTextEdit* TextBox(int id, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::number(id));
    box->setReadOnly(true);
    // Without this a plain text edit keeps the Tab key for itself and keyboard users could not
    // move on to the buttons.
    box->setTabChangesFocus(true);
    return box;
}

}  // namespace

CShowPositionDialog::CShowPositionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    setModal(true);
    m_ui.address = TextBox(kAddress, this);
    m_ui.address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for three lines plus 12 pixels for frame and margins: a line spacing of 15 gives 57.
    m_ui.address->setFixedHeight(m_ui.address->fontMetrics().lineSpacing() * kAddressLines + 12);
    m_ui.position = TextBox(kPosition, this);
    m_ui.position->setEnabled(false);
    m_ui.position->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.position->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.position->setFixedHeight(m_ui.position->fontMetrics().lineSpacing() * 2 + 12);
    m_ui.label = new QPushButton("&Label", this);
    m_ui.label->setObjectName(QString::number(kLabelButton));
    m_ui.close = new QPushButton("&Close", this);
    m_ui.close->setObjectName(QString::number(kCloseButton));
    m_ui.close->setDefault(true);
    // Push buttons in a dialog are auto-default, so a focused Label button would otherwise take
    // Enter away from Close.
    m_ui.label->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Current Address:", this), 0, 0, 1, 2);
    layout->addWidget(m_ui.address, 1, 0, 1, 2);
    layout->addWidget(m_ui.position, 2, 0, 1, 2);
    layout->addWidget(m_ui.label, 3, 0);
    layout->addWidget(m_ui.close, 3, 1);
    setMinimumWidth(460);

    connect(m_ui.label, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

void CShowPositionDialog::showEvent(QShowEvent* event)
{
    m_ui.address->setPlainText(Shown(m_address));
    m_ui.position->setPlainText(Shown(m_position));
    QDialog::showEvent(event);
}
