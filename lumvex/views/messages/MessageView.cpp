/*
 * Shows the rows held by m_model in a Qt tree and turns clicks and menu choices into commands for
 * it. Application messages and commands go to the model first; the grid then follows, either
 * rebuilt by Refill when rows may have come or gone, or rewritten in place by RefreshTexts. Each
 * item stores its message's pointer in column 0 under kMessageRole, which is how a selected row
 * leads back to a message. The grid's top-level items must stand in the same order as the model's
 * roots, since expansion is written back by index.
 */
#include "lumvex/views/messages/MessageView.h"

#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"
#include "lumvex/dialogs/drivermessages/details/MessageMoreInfoDialogs.h"
#include "lumvex/views/messages/MessageImages.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/ui/HeaderWidth.h"
#include "platform/ui/LayoutStore.h"
#include "platform/ui/QtText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace messageview {

using platform::ui::ToQt;

namespace {
constexpr int kMessageRole = Qt::UserRole;
const char* const kHeaders[kColumnCount] = {"Timestamp", "Direction", "Unread", "Delivery", "Units", "Message"};
constexpr int kWidths[kColumnCount] = {170, 55, 50, 55, 250, 350};
const QColor kIncomingColour(0, 0, 180);
const QColor kOutgoingColour(0, 0, 0);
constexpr const char* kLayoutValue = "Columns";

// The initial widths suit a narrow system font. A time stamp drawn in the
// font this system has (often a wider one put in the named font's place),
// beside its icon and one level in (a reply under its message, the tree's
// branch mark before both), is given the room the view measures for it.
int TimestampWidth(const QTreeWidget& grid, int width)
{
    const QPixmap& icon = MessageImageList().front();
    // Month, day, hour, minute and second all have two digits, so a format that drops leading
    // zeros is still measured at full length.
    const QString sample = ToQt(COleDateTime(2026, 12, 28, 23, 58, 58).Format("%x %X"));
    return platform::ui::WidthShowingCell(grid, sample, width, icon.size(), 2);
}

// An index outside the list, such as -1, gives an empty icon, so a cell can go without an image.
QIcon Image(int index)
{
    const auto& images = MessageImageList();
    return index >= 0 && index < static_cast<int>(images.size()) ? QIcon(images[static_cast<std::size_t>(index)])
                                                                  : QIcon();
}
}  // namespace

CMessageView::CMessageView(IMessageViewHost& host, CVehicleCollection* units, const CDriverPresetCollection* presets,
                           QWidget* parent)
    : QWidget(parent), m_presets(presets), m_model(host, units), m_grid(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setColumnCount(kColumnCount);
    QStringList headers;
    for (const char* header : kHeaders) headers << QString::fromLatin1(header);
    m_grid->setHeaderLabels(headers);
    for (int column = 0; column < kColumnCount; ++column)
        m_grid->setColumnWidth(column, platform::ui::WidthShowingTitle(*m_grid->header(), headers[column], kWidths[column]));
    // Starts from the width just set for the title, so the column has room for both the title and
    // the time stamp.
    m_grid->setColumnWidth(kColTimestamp, TimestampWidth(*m_grid, m_grid->columnWidth(kColTimestamp)));
    m_grid->setRootIsDecorated(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAllColumnsShowFocus(true);
    // With this policy Qt leaves the event to the parent widget, so a right click on the grid
    // reaches contextMenuEvent below.
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    // Must come after the widths above, which a stored layout replaces; with nothing stored they
    // stay.
    if (auto state = platform::ui::LoadLayout(kLayoutKey, kLayoutValue)) m_grid->header()->restoreState(*state);
    m_model.SetMoreInfoRunner([this](COnScreenMessage& message) { return ShowMoreInfoDialog(message); });
    // Expansion by the user is kept in the model for the next refill.
    const auto keepExpansion = [this](QTreeWidgetItem* item, bool expanded) {
        // A child item gives -1 here and is passed over, as only roots carry an expanded flag.
        const int root = m_grid->indexOfTopLevelItem(item);
        if (root >= 0) m_model.Tree().Roots()[static_cast<std::size_t>(root)].expanded = expanded;
    };
    connect(m_grid, &QTreeWidget::itemExpanded, this, [keepExpansion](QTreeWidgetItem* item) { keepExpansion(item, true); });
    connect(m_grid, &QTreeWidget::itemCollapsed, this, [keepExpansion](QTreeWidgetItem* item) { keepExpansion(item, false); });
    // Sends the incoming command for either direction; RunCommand changes it when the selected
    // message is outgoing.
    connect(m_grid, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand(kCmdIncomingMoreInfo); });
}

CMessageView::~CMessageView()
{
    // The grid still exists here, because Qt deletes child widgets only after this body has run.
    platform::ui::SaveLayout(kLayoutKey, kLayoutValue, m_grid->header()->saveState());
}

bool CMessageView::HandleMessage(const platform::AppMessage& message)
{
    // A message the model does not take leaves the grid as it is, and false tells the caller so.
    if (!m_model.Handle(message)) return false;
    Refill();
    return true;
}

void CMessageView::ShowHistory(COnScreenMessageHistory* history)
{
    m_model.SetHistory(history);
    Refill();
}

COnScreenMessage* CMessageView::Selected() const
{
    const QTreeWidgetItem* item = m_grid->currentItem();
    // Qt keeps the current item apart from the selection: after clearSelection there can still be
    // a current item, which must not count as selected.
    if (item == nullptr || !item->isSelected()) return nullptr;
    return static_cast<COnScreenMessage*>(item->data(0, kMessageRole).value<void*>());
}

// Compares addresses and never reads through the pointer, so Refill can pass a message whose row
// is gone; without a match the selection is cleared.
void CMessageView::Select(const COnScreenMessage* message)
{
    for (QTreeWidgetItemIterator it(m_grid); *it != nullptr; ++it) {
        if ((*it)->data(0, kMessageRole).value<void*>() == message) {
            m_grid->setCurrentItem(*it);
            (*it)->setSelected(true);
            return;
        }
    }
    m_grid->clearSelection();
}

void CMessageView::ShowTexts(QTreeWidgetItem* item, const COnScreenMessage& message)
{
    const RowTexts texts = CMessageViewModel::TextsOf(message);
    for (int column = 0; column < kColumnCount; ++column) {
        item->setText(column, ToQt(texts.cells[column]));
        item->setForeground(column, texts.incoming ? kIncomingColour : kOutgoingColour);
    }
    item->setIcon(kColTimestamp, Image(texts.icon));
    item->setIcon(kColUnread, Image(texts.unreadImage));
    item->setIcon(kColDelivery, Image(texts.deliveryImage));
}

QTreeWidgetItem* CMessageView::AddRow(QTreeWidgetItem* parent, COnScreenMessage* message)
{
    // Either constructor appends the item and gives it to the tree, so items keep the order in
    // which Refill adds them.
    auto* item = parent == nullptr ? new QTreeWidgetItem(m_grid) : new QTreeWidgetItem(parent);
    item->setData(0, kMessageRole, QVariant::fromValue(static_cast<void*>(message)));
    ShowTexts(item, *message);
    return item;
}

void CMessageView::Refill()
{
    // Read before clear, which deletes the items that hold the selection.
    const COnScreenMessage* selected = Selected();
    m_grid->clear();
    for (MessageRow& row : m_model.Tree().Roots()) {
        QTreeWidgetItem* root = AddRow(nullptr, row.message);
        for (COnScreenMessage* child : row.children) AddRow(root, child);
        // This can fire the expansion handlers set up in the constructor; they write the same
        // value back to the same root, because the item's index already matches its row.
        root->setExpanded(row.expanded);
    }
    if (selected != nullptr) Select(selected);
}

// Keeps the items themselves, so selection and expansion survive. It suits changes within messages
// only; added or removed rows need Refill.
void CMessageView::RefreshTexts()
{
    for (QTreeWidgetItemIterator it(m_grid); *it != nullptr; ++it) {
        if (auto* message = static_cast<COnScreenMessage*>((*it)->data(0, kMessageRole).value<void*>())) {
            ShowTexts(*it, *message);
        }
    }
}

// Reached through the model's runner. Only an accepted dialog for an incoming message returns
// true; an outgoing one returns false however it is closed.
bool CMessageView::ShowMoreInfoDialog(COnScreenMessage& message)
{
    if (message.IsIncoming()) {
        drivermessages::CInMessageMoreInfoDialog dialog(message, this);
        return dialog.exec() == QDialog::Accepted;
    }
    drivermessages::COutMessageMoreInfoDialog dialog(message, m_presets, this);
    dialog.exec();
    return false;
}

void CMessageView::DisplayMoreInfoForSelectedOnScreenMessage()
{
    DisplayMoreInfoForOnScreenMessage(Selected());
}

void CMessageView::DisplayMoreInfoForOnScreenMessage(COnScreenMessage* message)
{
    if (message == nullptr) return;
    // The model calls back into ShowMoreInfoDialog, which returns once the dialog is closed, so
    // the texts are rewritten after the user has finished.
    m_model.MoreInfo(*message);
    RefreshTexts();
}

bool CMessageView::RunCommand(unsigned command)
{
    COnScreenMessage* selected = Selected();
    if (command == kCmdIncomingMoreInfo && selected != nullptr && selected->IsOutgoing()) command = kCmdOutgoingMoreInfo;
    // Decided before Run, because after a delete the selected message may no longer be there to
    // ask.
    const bool deleting = command == kCmdIncomingDelete || command == kCmdOutgoingDelete;
    const bool done = m_model.Run(command, selected);
    // A delete changes the set of rows and needs a rebuild; other commands that succeed only need
    // new texts, and one that fails leaves the grid untouched.
    if (done && deleting) {
        Refill();
    } else if (done) {
        RefreshTexts();
    }
    return done;
}

MessageMenu CMessageView::ContextMenu() const
{
    const COnScreenMessage* selected = Selected();
    return selected == nullptr ? MessageMenu {} : m_model.MenuFor(*selected);
}

void CMessageView::contextMenuEvent(QContextMenuEvent* event)
{
    const MessageMenu entries = ContextMenu();
    // With no row selected ContextMenu returns no entries, and no empty menu pops up.
    if (entries.items.empty()) return;
    QMenu menu(this);
    for (const MenuEntry& entry : entries.items) {
        // Command 0 stands for a separator, so it cannot serve as a real command.
        if (entry.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQt(entry.text));
        action->setData(entry.command);
        if (entry.radioMark) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry.command == entries.defaultCommand) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
    }
    // exec returns null when the menu is dismissed. The chosen action belongs to the local menu,
    // so its command must be read before this function ends.
    if (QAction* chosen = menu.exec(event->globalPos())) RunCommand(chosen->data().toUInt());
}

QWidget* CreateMessageView(IMessageViewHost& host, CVehicleCollection* units, const CDriverPresetCollection* presets,
                           QWidget* parent)
{
    // With a parent, Qt deletes the view together with it; with a null parent, that is left to the
    // caller.
    return new CMessageView(host, units, presets, parent);
}

}  // namespace messageview
