/*
 * Shows the pending messages in two trees and turns the selected item into a cancel request.
 * Refresh takes a new snapshot and rebuilds the message tree; selecting a unit there fills the
 * unit tree with that unit's messages. Both trees can have a selected item at once, so
 * m_unitTreeHolds, kept by focus and selection events, decides which one OnCancelMessage reads.
 * Items carry indices into the snapshot, so the trees must be rebuilt whenever it changes.
 */
#include "lumvex/dialogs/drivermessages/pending/PendingMessagesDialog.h"

#include "platform/dispatch/UserServices.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace drivermessages {

using platform::ui::ToQt;

namespace {
constexpr int kEntryRole = Qt::UserRole;      // entry index; -1 for a placeholder
constexpr int kIsUnitRole = Qt::UserRole + 1;  // true for a unit item
constexpr const char* kNothingSelected = "Nothing selected";

QIcon EnvelopeIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

QIcon UnitIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_ArrowRight);
}

QTreeWidgetItem* Item(const std::string& text, int entry, bool unit, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList {ToQt(text)});
    item->setData(0, kEntryRole, entry);
    item->setData(0, kIsUnitRole, unit);
    item->setIcon(0, icon);
    return item;
}

void Tell(const char* text)
{
    platform::UserServices().MessageBox("Pending Outgoing Messages", text, platform::MessageIcon::Information,
                                        platform::MessageButtons::Ok);
}
}  // namespace

CPendingMessagesDialog::CPendingMessagesDialog(CResourceCollection* resources, QWidget* parent)
    : QDialog(parent), m_pending(resources), m_messages(new QTreeWidget), m_units(new QTreeWidget),
      m_cancel(new QPushButton(tr("Cancel Message")))
{
    setWindowTitle(tr("Pending Outgoing Messages"));
    m_messages->setHeaderHidden(true);
    m_units->setHeaderHidden(true);
    auto* refresh = new QPushButton(tr("Refresh"));
    auto* close = new QPushButton(tr("Close"));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Messages pending for selected unit:")));
    right->addWidget(m_units);
    auto* trees = new QHBoxLayout;
    trees->addWidget(m_messages, 3);
    trees->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(trees, 1);
    layout->addLayout(buttons);
    resize(730, 380);

    // The filters are needed besides the selection signals: clicking an item that is already
    // selected moves the focus but changes no selection.
    m_messages->installEventFilter(this);
    m_units->installEventFilter(this);
    connect(m_messages, &QTreeWidget::itemSelectionChanged, this, [this] { OnMessageSelected(); });
    connect(m_units, &QTreeWidget::itemSelectionChanged, this, [this] { m_unitTreeHolds = true; });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancelMessage(); });
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Refresh();
}

bool CPendingMessagesDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Focus going to a button leaves the flag alone, so a click on the cancel button still acts on
    // the tree used before it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_messages) m_unitTreeHolds = false;
        if (watched == m_units) m_unitTreeHolds = true;
    }
    return QDialog::eventFilter(watched, event);
}

void CPendingMessagesDialog::ShowNoVehicle()
{
    m_units->clear();
    // The placeholder has entry -1 and is no unit, the pair of values by which OnCancelMessage
    // rejects it.
    m_units->addTopLevelItem(Item(CPendingMessages::kNoVehicle, -1, false, QIcon()));
}

void CPendingMessagesDialog::Refresh()
{
    // The snapshot comes first, because the items built below store positions in it.
    m_pending.Refresh();
    // Keeps OnMessageSelected from running while the old items go and the new ones are added.
    QSignalBlocker block(m_messages);
    m_messages->clear();
    const auto& entries = m_pending.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        QTreeWidgetItem* top = Item(entries[static_cast<std::size_t>(i)].display, i, false, EnvelopeIcon());
        // A unit item stores the index of its message, so the entry is known without going to the
        // parent: units under the third message all carry 2.
        for (const std::string& unit : entries[static_cast<std::size_t>(i)].units) top->addChild(Item(unit, i, true, UnitIcon()));
        m_messages->addTopLevelItem(top);
    }
    if (entries.empty()) m_messages->addTopLevelItem(Item(CPendingMessages::kNoMessages, -1, false, QIcon()));
    m_cancel->setEnabled(!entries.empty());
    ShowNoVehicle();
    m_messages->expandAll();
    // Set last, since clearing a selected item in ShowNoVehicle signals a selection change that
    // sets the flag to true.
    m_unitTreeHolds = false;
}

void CPendingMessagesDialog::OnMessageSelected()
{
    m_unitTreeHolds = false;
    QTreeWidgetItem* item = m_messages->currentItem();
    if (item == nullptr || item->data(0, kEntryRole).toInt() < 0) {
        ShowNoVehicle();
        return;
    }
    if (!item->data(0, kIsUnitRole).toBool()) {
        ShowNoVehicle();
        return;
    }
    const std::string unit = platform::ui::FromQt(item->text(0));
    // Without the block, clearing the unit tree could signal a selection change and move the hold
    // away from the message tree, where the user just clicked.
    QSignalBlocker block(m_units);
    m_units->clear();
    // The root stands for the unit as a whole, so it has no entry of its own; its unit mark tells
    // it from the placeholder, which also has -1.
    QTreeWidgetItem* top = Item(unit, -1, true, UnitIcon());
    for (int entry : m_pending.EntriesForUnit(unit)) {
        top->addChild(Item(m_pending.Entries()[static_cast<std::size_t>(entry)].display, entry, false, EnvelopeIcon()));
    }
    m_units->addTopLevelItem(top);
    // An item can be expanded only once it belongs to a tree, hence after addTopLevelItem.
    top->setExpanded(true);
}

void CPendingMessagesDialog::OnCancelMessage()
{
    QTreeWidget* tree = m_unitTreeHolds ? m_units : m_messages;
    QTreeWidgetItem* item = tree->currentItem();
    // Being current is not enough, as an item can stay current after it is deselected. The second
    // part rejects the placeholders but lets the unit root through, although its entry is -1 too.
    if (item == nullptr || !item->isSelected() || (item->parent() == nullptr && item->data(0, kEntryRole).toInt() < 0 &&
                                                   !item->data(0, kIsUnitRole).toBool())) {
        Tell(kNothingSelected);
        return;
    }
    if (m_unitTreeHolds) {
        const QTreeWidgetItem* top = item->parent() != nullptr ? item->parent() : item;
        const std::string unit = platform::ui::FromQt(top->text(0));
        std::vector<int> entries;
        // A message below the root cancels that one entry; the root leaves the list empty, which
        // CancelForUnit takes as all messages the unit waits for.
        if (item->parent() != nullptr) entries.push_back(item->data(0, kEntryRole).toInt());
        m_pending.CancelForUnit(unit, entries);
    } else {
        const int entry = item->data(0, kEntryRole).toInt();
        std::vector<std::string> units;
        // A unit item narrows the cancel to that unit; a message item leaves the list empty,
        // meaning all its units.
        if (item->data(0, kIsUnitRole).toBool()) units.push_back(platform::ui::FromQt(item->text(0)));
        m_pending.CancelMessage(entry, units);
    }
    // A confirmed cancel has already renewed the snapshot, so the indices in the items are out of
    // date. The trees are rebuilt after a No as well, which drops the selection.
    Refresh();
}

}  // namespace drivermessages
