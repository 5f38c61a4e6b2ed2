/*
 * Shows the details of an incoming or an outgoing message in two read-only dialogs. Each
 * constructor first has the message turned into plain details and then builds its widgets from
 * those alone. Both use the same helpers for the text box and the titled groups, and both offer a
 * single button that closes the window.
 */
#include "lumvex/dialogs/drivermessages/details/MessageMoreInfoDialogs.h"

#include "platform/ui/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace drivermessages {

using platform::ui::ColorFromColorRef;
using platform::ui::ToQt;

namespace {
constexpr int kTextPixels = 18;
constexpr int kUnitPixels = 20;

// The caller must put the box into a layout, which gives it a parent to delete it. Without colours
// the palette is left alone, so the system's colours show.
QPlainTextEdit* MessageTextBox(const std::string& text, std::optional<TextColours> colours)
{
    auto* box = new QPlainTextEdit(ToQt(text));
    box->setReadOnly(true);
    QFont font = box->font();
    font.setPixelSize(kTextPixels);
    box->setFont(font);
    if (colours) {
        QPalette palette = box->palette();
        // Base is the palette role Qt uses for the background of text entry widgets; Window would
        // colour the wrong area.
        palette.setColor(QPalette::Base, ColorFromColorRef(colours->background));
        palette.setColor(QPalette::Text, ColorFromColorRef(colours->text));
        box->setPalette(palette);
    }
    return box;
}

// The group takes ownership of the content through its layout, but has no parent itself until the
// caller adds it to one.
QGroupBox* Group(const QString& title, QWidget* content)
{
    auto* group = new QGroupBox(title);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}
}  // namespace

CInMessageMoreInfoDialog::CInMessageMoreInfoDialog(const COnScreenMessage& message, QWidget* parent) : QDialog(parent)
{
    const IncomingDetails details = DescribeIncoming(message);
    setWindowTitle(ToQt(details.title));
    m_text = MessageTextBox(details.messageText, details.colours);
    m_unit = new QLabel(ToQt(details.unit));
    QFont bold = m_unit->font();
    bold.setPixelSize(kUnitPixels);
    bold.setBold(true);
    m_unit->setFont(bold);
    auto* serialLabel = new QLabel(tr("Serial Number"));
    auto* serial = new QLabel(ToQt(details.serial));
    // Hidden explicitly, so showing the dialog does not bring the label and value back, though
    // both are in the form.
    serialLabel->hide();
    serial->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Sent at"), new QLabel(ToQt(details.sentAt)));
    form->addRow(tr("Delivery Method"), new QLabel(ToQt(details.delivery)));
    form->addRow(tr("Unit:"), m_unit);
    form->addRow(serialLabel, serial);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(tr("Message Text"), m_text), 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(440, 300);
}

// The details are a member set before the body runs, and the widgets below are filled from them.
// Both lists arrive sorted and are shown in that order.
COutMessageMoreInfoDialog::COutMessageMoreInfoDialog(const COnScreenMessage& message,
                                                     const CDriverPresetCollection* presets, QWidget* parent)
    : QDialog(parent), m_details(DescribeOutgoing(message, presets))
{
    setWindowTitle(tr("Outgoing Message"));
    // Outgoing text has one fixed look, black on green, whatever its kind; an incoming message's
    // colours depend on its kind.
    auto* text = MessageTextBox(m_details.messageText, TextColours {RGB(0, 255, 0), RGB(0, 0, 0)});
    m_units = new QListWidget;
    for (const std::string& unit : m_details.units) m_units->addItem(ToQt(unit));
    m_replies = new QListWidget;
    m_replies->setSelectionMode(QAbstractItemView::NoSelection);
    for (const std::string& reply : m_details.permittedReplies) m_replies->addItem(ToQt(reply));
    auto* serialLabel = new QLabel(tr("Serial Number"));
    auto* serial = new QLabel(ToQt(m_details.serial));
    serialLabel->hide();
    serial->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Sent at"), new QLabel(ToQt(m_details.sentAt)));
    form->addRow(tr("Replies Pending"), new QLabel(ToQt(m_details.repliesPending)));
    form->addRow(tr("Delivery Method"), new QLabel(ToQt(m_details.delivery)));
    form->addRow(tr("Replies Sent By"), new QLabel(ToQt(m_details.repliesSentBy)));
    form->addRow(serialLabel, serial);
    auto* buttons = new QDialogButtonBox;
    // This OK button has the reject role, so it emits rejected and the dialog ends with that
    // result. The connection below must match the role, or the button would do nothing.
    buttons->addButton(tr("&OK"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lists = new QHBoxLayout;
    lists->addWidget(Group(tr("Units Sent To"), m_units));
    lists->addWidget(Group(tr("Permitted Replies"), m_replies));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(tr("Message Text"), text), 1);
    layout->addLayout(form);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(590, 420);
}

}  // namespace drivermessages
