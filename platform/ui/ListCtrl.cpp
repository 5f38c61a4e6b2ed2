/*
 * Gives a QTreeWidget the interface of a flat report list, with rows as top-level items and
 * columns described by m_formats. Item data, colours and check marks are stored in the items' data
 * roles, and ColorDelegate reads the colours back when a cell is painted. CPersistentListCtrl adds
 * a saved column layout: header signals mark it dirty and start a timer, and the timer or the
 * destructor writes it. Columns have to be inserted before RestoreLayout is called, since a saved
 * layout is kept only when its column count matches.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/ui/HeaderWidth.h"
#include "platform/ui/LayoutStore.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// Item data roles: the caller's item data and the colours, stored per cell
// (cell colours) or on column 0 (row colours).
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kCellTextRole = Qt::UserRole + 1;
constexpr int kCellBackRole = Qt::UserRole + 2;
// Row colours need roles of their own because column 0 can hold both its own cell colour and the
// colour of its whole row.
constexpr int kRowTextRole = Qt::UserRole + 3;
constexpr int kRowBackRole = Qt::UserRole + 4;

constexpr const char* kColumnsValue = "Columns";
constexpr int kSaveDelayMs = 500;

Qt::Alignment AlignmentOf(int format)
{
    switch (format) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// CLR_DEFAULT leaves an earlier colour in place, so one of the two colours can be set alone;
// RemoveItemColor is what clears them.
void StoreColor(QTreeWidgetItem* item, int column, int role, COLORREF color)
{
    if (color != CLR_DEFAULT) {
        item->setData(column, role, ColorFromColorRef(color));
    }
}

}  // namespace

// Paints the row and cell colours and the grid lines.
class CListCtrl::ColorDelegate : public QStyledItemDelegate {
public:
    explicit ColorDelegate(CListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model and the palette, so it has to run before
        // the colours are put over its result.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_list->m_userColors) {
            return;
        }
        if (const auto text = Pick(index, kCellTextRole, kRowTextRole)) {
            option->palette.setColor(QPalette::Text, *text);
        }
        if (const auto back = Pick(index, kCellBackRole, kRowBackRole)) {
            option->backgroundBrush = *back;
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first, as its background would otherwise cover the grid lines. Each
        // cell draws only its right and bottom edges, so neighbours do not draw a shared edge
        // twice.
        QStyledItemDelegate::paint(painter, option, index);
        if (m_list->m_extendedStyle & LVS_EX_GRIDLINES) {
            painter->save();
            painter->setPen(ColorFromColorRef(kGridColor));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    // A cell's own colour wins over its row's. With a red row and a blue cell in column 2, column
    // 2 gives blue and the others red; with neither set, nullopt leaves the style's colour.
    static std::optional<QColor> Pick(const QModelIndex& index, int cellRole, int rowRole)
    {
        QVariant value = index.data(cellRole);
        if (!value.isValid()) {
            value = index.siblingAtColumn(0).data(rowRole);
        }
        if (!value.isValid()) {
            return std::nullopt;
        }
        return value.value<QColor>();
    }

    CListCtrl* m_list;
};

CListCtrl::CListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    // A new QTreeWidget starts with one column; taking it away makes the widget agree with the
    // empty m_formats.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(false);
    // The delegate has the list as its parent and is deleted with it, since setItemDelegate does
    // not take ownership.
    setItemDelegate(new ColorDelegate(this));
    QPalette colours = palette();
    colours.setColor(QPalette::AlternateBase, ColorFromColorRef(kStripeColor));
    setPalette(colours);
}

CListCtrl::~CListCtrl() = default;

QTreeWidgetItem* CListCtrl::Item(int item) const
{
    if (item < 0 || item >= topLevelItemCount()) {
        return nullptr;
    }
    return topLevelItem(item);
}

bool CListCtrl::IsColumn(int subItem) const
{
    return subItem >= 0 && subItem < GetColumnCount();
}

// Returns the column's place, or -1 for a negative one; a place past the end appends. Inserting X
// at 1 into A, B first widens the list to three columns, then moves B to 2 and writes X at 1.
int CListCtrl::InsertColumn(int column, const std::string& title, int format, int width)
{
    const int count = GetColumnCount();
    if (column < 0) {
        return -1;
    }
    column = std::min(column, count);
    QTreeWidgetItem* headings = headerItem();
    setColumnCount(count + 1);
    // Move the later columns' texts one place to the right.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        // Runs from the last column down so that no text is overwritten before it has been copied.
        // m_formats still has the old numbering here, hence c - 1 for the format too.
        for (int c = count; c > column; --c) {
            row->setText(c, row->text(c - 1));
            row->setTextAlignment(c, AlignmentOf(m_formats[c - 1]));
        }
        row->setText(column, QString());
        row->setTextAlignment(column, AlignmentOf(format));
    }
    for (int c = count; c > column; --c) {
        headings->setText(c, headings->text(c - 1));
        headings->setTextAlignment(c, AlignmentOf(m_formats[c - 1]));
    }
    headings->setText(column, ToQt(title));
    headings->setTextAlignment(column, AlignmentOf(format));
    // Only now does GetColumnCount include the new column; the loops above rely on the old
    // formats.
    m_formats.insert(m_formats.begin() + column, format);
    // A negative width leaves the section at the header's own size, and any other is widened where
    // the title needs it.
    if (width >= 0) {
        header()->resizeSection(column, WidthShowingTitle(*header(), ToQt(title), width));
    }
    return column;
}

int CListCtrl::GetColumnCount() const
{
    return static_cast<int>(m_formats.size());
}

std::string CListCtrl::GetColumnTitle(int column) const
{
    return IsColumn(column) ? FromQt(headerItem()->text(column)) : std::string();
}

int CListCtrl::InsertItem(int item, const std::string& text)
{
    // With three rows, 10 becomes 3 and appends, while -1 becomes 0. Callers need the returned row
    // for later calls, as it can differ from the one they asked for.
    item = std::clamp(item, 0, topLevelItemCount());
    auto* row = new QTreeWidgetItem();
    // Replaces the default flags, which include dragging and a check box; ApplyCheckBox adds the
    // latter back when the style asks for it.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (int c = 0; c < GetColumnCount(); ++c) {
        row->setTextAlignment(c, AlignmentOf(m_formats[c]));
    }
    row->setText(0, ToQt(text));
    ApplyCheckBox(row);
    insertTopLevelItem(item, row);
    return item;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr || !IsColumn(subItem)) {
        return false;
    }
    row->setText(subItem, ToQt(text));
    return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    const QTreeWidgetItem* row = Item(item);
    if (row == nullptr || !IsColumn(subItem)) {
        return {};
    }
    return FromQt(row->text(subItem));
}

int CListCtrl::GetItemCount() const
{
    return topLevelItemCount();
}

bool CListCtrl::DeleteItem(int item)
{
    if (Item(item) == nullptr) {
        return false;
    }
    // takeTopLevelItem only detaches the row and passes ownership to the caller, so it has to be
    // deleted here.
    delete takeTopLevelItem(item);
    return true;
}

void CListCtrl::DeleteAllItems()
{
    // Removes the rows but keeps the header, so the columns and m_formats still match.
    clear();
}

bool CListCtrl::SetItemData(int item, std::intptr_t data)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr) {
        return false;
    }
    // Kept on column 0 as a 64-bit integer, so a pointer-sized value survives the round trip; the
    // list never frees what it may point to.
    row->setData(0, kItemDataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

std::intptr_t CListCtrl::GetItemData(int item) const
{
    const QTreeWidgetItem* row = Item(item);
    return row == nullptr ? 0 : static_cast<std::intptr_t>(row->data(0, kItemDataRole).toLongLong());
}

int CListCtrl::GetSelectedItem() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

bool CListCtrl::SelectItem(int item)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr) {
        return false;
    }
    // In single selection mode, making the row current also selects it.
    setCurrentItem(row);
    return true;
}

void CListCtrl::SetExtendedStyle(std::uint32_t styles)
{
    // The given styles replace the whole set, so a bit left out is switched off.
    m_extendedStyle = styles;
    header()->setSectionsMovable((styles & LVS_EX_HEADERDRAGDROP) != 0);
    // Rows already present have to be brought in line here; later ones get their check box in
    // InsertItem.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        ApplyCheckBox(topLevelItem(i));
    }
    viewport()->update();
}

void CListCtrl::ApplyCheckBox(QTreeWidgetItem* item) const
{
    if (m_extendedStyle & LVS_EX_CHECKBOXES) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An existing state is kept, so setting the styles again does not wipe the user's marks.
        if (!item->data(0, Qt::CheckStateRole).isValid()) {
            item->setCheckState(0, Qt::Unchecked);
        }
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // The view draws a box wherever a check state is present, so clearing the flag alone would
        // leave it visible. The marks are lost with it.
        item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

bool CListCtrl::SetCheck(int item, bool checked)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr || !(m_extendedStyle & LVS_EX_CHECKBOXES)) {
        return false;
    }
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CListCtrl::GetCheck(int item) const
{
    const QTreeWidgetItem* row = Item(item);
    return row != nullptr && row->checkState(0) == Qt::Checked;
}

void CListCtrl::SetHeaderSortArrows(bool enable)
{
    header()->setSectionsClickable(enable);
    header()->setSortIndicatorShown(enable);
}

void CListCtrl::SetSortArrow(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    // Only moves the mark in the header. Sorting by the widget is off, so the rows themselves are
    // put in order through ReorderItems.
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Each entry of order is the old row that goes to that place: {2, 0, 1} turns a, b, c into c, a,
// b. The order must name every row exactly once, which is checked before anything moves, so a
// refused order leaves the list as it was.
bool CListCtrl::ReorderItems(const std::vector<int>& order)
{
    const int count = topLevelItemCount();
    if (static_cast<int>(order.size()) != count) {
        return false;
    }
    std::vector<bool> seen(order.size(), false);
    for (const int index : order) {
        if (index < 0 || index >= count || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    // Taking the rows out drops the current item and the selection. Both are remembered as item
    // pointers, which stay valid because the items are moved and not made anew.
    QTreeWidgetItem* current = currentItem();
    std::vector<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* row : selectedItems()) {
        selected.push_back(row);
    }
    // Collected while the old indices still hold, since each removal below changes the count.
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(order.size());
    for (const int index : order) {
        rows.push_back(topLevelItem(index));
    }
    while (topLevelItemCount() > 0) {
        takeTopLevelItem(topLevelItemCount() - 1);
    }
    QList<QTreeWidgetItem*> list(rows.begin(), rows.end());
    addTopLevelItems(list);
    if (current != nullptr) {
        setCurrentItem(current);
    }
    // Comes after setCurrentItem, which changes the selection itself.
    for (QTreeWidgetItem* row : selected) {
        row->setSelected(true);
    }
    return true;
}

void CListCtrl::EnableStripedBackground(bool enable, bool redraw)
{
    m_striped = enable;
    setAlternatingRowColors(enable);
    if (redraw) {
        viewport()->update();
    }
}

void CListCtrl::EnableUserItemColor(bool enable)
{
    // Stored colours stay in the rows while this is off and show again once it is turned on.
    m_userColors = enable;
    viewport()->update();
}

bool CListCtrl::SetRowColor(int item, COLORREF text, COLORREF background)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr) {
        return false;
    }
    StoreColor(row, 0, kRowTextRole, text);
    StoreColor(row, 0, kRowBackRole, background);
    return true;
}

bool CListCtrl::SetItemColor(int item, int subItem, COLORREF text, COLORREF background)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr || !IsColumn(subItem)) {
        return false;
    }
    StoreColor(row, subItem, kCellTextRole, text);
    StoreColor(row, subItem, kCellBackRole, background);
    return true;
}

bool CListCtrl::RemoveItemColor(int item, int subItem)
{
    QTreeWidgetItem* row = Item(item);
    if (row == nullptr) {
        return false;
    }
    // -1 clears the row's colours only; colours set on single cells stay.
    if (subItem == -1) {
        row->setData(0, kRowTextRole, QVariant());
        row->setData(0, kRowBackRole, QVariant());
        return true;
    }
    if (!IsColumn(subItem)) {
        return false;
    }
    row->setData(subItem, kCellTextRole, QVariant());
    row->setData(subItem, kCellBackRole, QVariant());
    return true;
}

CPersistentListCtrl::CPersistentListCtrl(std::string layoutKey, bool keepUpToDate, QWidget* parent)
    : CListCtrl(parent), m_layoutKey(std::move(layoutKey)), m_keepUpToDate(keepUpToDate)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    QObject::connect(&m_saveTimer, &QTimer::timeout, this, [this] { SaveLayout(); });
    // These signals also come when the program itself sizes or moves columns, which is why
    // RestoreLayout discards the changes noted so far.
    QObject::connect(header(), &QHeaderView::sectionResized, this, [this] { LayoutChanged(); });
    QObject::connect(header(), &QHeaderView::sectionMoved, this, [this] { LayoutChanged(); });
}

CPersistentListCtrl::~CPersistentListCtrl()
{
    // Writes a change whose timer had not run out yet; the header still exists here because the
    // base class is destroyed later.
    if (m_dirty) {
        SaveLayout();
    }
}

void CPersistentListCtrl::LayoutChanged()
{
    if (m_keepUpToDate) {
        m_dirty = true;
        // Starting again restarts the delay, so a drag is written once after it settles: changes
        // at 0, 200 and 400 ms lead to one save at about 900 ms.
        m_saveTimer.start();
    }
}

bool CPersistentListCtrl::RestoreLayout()
{
    const bool restored = ApplySavedLayout();
    // What the columns were given while they were made, and the restore
    // itself, are not the user's changes: either the saved layout is in
    // place or, with none that fits, the one a list without a saved layout
    // has anyway. Nothing to write.
    m_dirty = false;
    // The restore fires the header's signals too and may have started the timer, which would write
    // the layout straight back.
    m_saveTimer.stop();
    return restored;
}

bool CPersistentListCtrl::ApplySavedLayout()
{
    const auto saved = LoadLayout(m_layoutKey, kColumnsValue);
    if (!saved) {
        return false;
    }
    QHeaderView* columns = header();
    // restoreState may have altered the header by the time the column count is found wrong, so the
    // state from before is kept to go back to.
    const QByteArray before = columns->saveState();
    if (!columns->restoreState(*saved) || columns->count() != GetColumnCount()) {
        columns->restoreState(before);
        return false;
    }
    return true;
}

bool CPersistentListCtrl::SaveLayout()
{
    // Cancels a waiting save, so a direct call is not followed by a second one from the timer.
    m_saveTimer.stop();
    m_dirty = false;
    // The member function hides the free function of the same name, so the call has to be fully
    // qualified.
    return ::platform::ui::SaveLayout(m_layoutKey, kColumnsValue, header()->saveState());
}

}  // namespace platform::ui
