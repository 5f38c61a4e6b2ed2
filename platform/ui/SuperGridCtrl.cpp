#include "platform/ui/SuperGridCtrl.h"

#include "platform/ui/HeaderWidth.h"
#include "platform/ui/LayoutStore.h"
#include "platform/ui/QtText.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMetaObject>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

namespace platform::ui {

namespace {

constexpr const char* kRowMime = "application/x-kovra-supergrid-row";
constexpr const char* kColumnsValue = "Columns";

QColor FromColorRef(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Draws each cell as usual, then its grid lines (right and bottom).
class CGridLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(208, 208, 208));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

class CSuperGridModel final : public QAbstractItemModel, public ISuperGridListener {
public:
    explicit CSuperGridModel(CSuperGridCtrl& ctrl) : QAbstractItemModel(&ctrl), m_ctrl(ctrl) {}

    std::vector<SuperGridColumn> columns;
    std::vector<QPixmap> images;
    CSuperGridCtrl::RowImageRule rowImage;

    static CTreeItem* Node(const QModelIndex& index) { return static_cast<CTreeItem*>(index.internalPointer()); }

    const std::vector<std::unique_ptr<CTreeItem>>& Siblings(const CTreeItem* node) const
    {
        return node->Parent() != nullptr ? node->Parent()->Children() : m_ctrl.m_tree.Roots();
    }

    QModelIndex IndexOf(const CTreeItem* node, int column = 0) const
    {
        if (node == nullptr) {
            return {};
        }
        const auto& siblings = Siblings(node);
        const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; });
        if (it == siblings.end()) {
            return {};
        }
        return createIndex(static_cast<int>(it - siblings.begin()), column, const_cast<CTreeItem*>(node));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        const auto& list = parent.isValid() ? Node(parent)->Children() : m_ctrl.m_tree.Roots();
        if (row < 0 || row >= static_cast<int>(list.size()) || column < 0 || column >= columnCount()) {
            return {};
        }
        return createIndex(row, column, list[row].get());
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        return child.isValid() ? IndexOf(Node(child)->Parent()) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() && parent.column() != 0) {
            return 0;
        }
        return static_cast<int>(parent.isValid() ? Node(parent)->Children().size() : m_ctrl.m_tree.Roots().size());
    }

    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(columns.size()); }

    QVariant Image(int image) const
    {
        return image >= 0 && image < static_cast<int>(images.size()) ? QVariant(images[image]) : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        const CItemInfo& info = Node(index)->Data();
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return ToQt(column == 0 ? info.label : info.SubItem(column));
        case Qt::DecorationRole:
            if (column == 0) {
                return Image(rowImage ? rowImage(*Node(index)) : info.image);
            } else {
                const auto it = info.cellImages.find(column);
                return it != info.cellImages.end() ? Image(it->second) : QVariant();
            }
        case Qt::BackgroundRole: {
            const auto it = info.cellColours.find(column);
            return it != info.cellColours.end() ? QVariant(FromColorRef(it->second)) : QVariant();
        }
        case Qt::ForegroundRole:
            return column == 0 ? QVariant(FromColorRef(info.textColour)) : QVariant();
        case Qt::CheckStateRole:
            return column == 0 ? QVariant(info.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.isValid() && role == Qt::CheckStateRole && m_ctrl.m_onTick) {
            m_ctrl.m_onTick(Node(index), value.toInt() == Qt::Checked);
        }
        return false;  // the owner changes the tree, which reports the change
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) {
            return Qt::ItemIsDropEnabled;
        }
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        if (index.column() == 0) {
            f |= Qt::ItemIsUserCheckable;
        }
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(columns.size())) {
            return ToQt(columns[section].header);
        }
        return {};
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kRowMime}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        if (indexes.isEmpty()) {
            return nullptr;
        }
        auto* data = new QMimeData;
        const auto pointer = reinterpret_cast<quintptr>(Node(indexes.front()));
        data->setData(kRowMime, QByteArray::number(static_cast<qulonglong>(pointer)));
        return data;
    }

    bool dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) override
    {
        if (data == nullptr || !data->hasFormat(kRowMime) || !parent.isValid()) {
            return false;
        }
        auto* dragged = reinterpret_cast<CTreeItem*>(static_cast<quintptr>(data->data(kRowMime).toULongLong()));
        bool known = false;
        m_ctrl.m_tree.Visit([&](CTreeItem& node) { known = known || &node == dragged; });
        if (known) {
            m_ctrl.DropRow(Node(parent), dragged);
        }
        return false;  // the tree has moved the row itself
    }

    void SetColumns(const std::vector<SuperGridColumn>& newColumns)
    {
        beginResetModel();
        columns = newColumns;
        endResetModel();
    }

    void StructureChanged() override
    {
        if (m_ctrl.m_syncing) {
            return;  // the window's own expand or collapse
        }
        m_pending.clear();  // rows may be gone; the reset draws them all
        beginResetModel();
        endResetModel();
        m_ctrl.ApplyExpansion();
        m_ctrl.ShowSelection();
    }

    // Changed rows are drawn again together once the current work is done:
    // a few row by row, many by drawing the visible rows again.
    void CellChanged(CTreeItem* item, int) override
    {
        m_pending.insert(item);
        if (!m_flushQueued) {
            m_flushQueued = true;
            QMetaObject::invokeMethod(this, [this] { FlushChanges(); }, Qt::QueuedConnection);
        }
    }

    void FlushChanges()
    {
        m_flushQueued = false;
        if (m_pending.size() > kRowByRowLimit) {
            m_ctrl.viewport()->update();
        } else {
            for (CTreeItem* item : m_pending) {
                emit dataChanged(IndexOf(item, 0), IndexOf(item, std::max(0, columnCount() - 1)));
            }
        }
        m_pending.clear();
    }

private:
    static constexpr std::size_t kRowByRowLimit = 32;

    std::set<CTreeItem*> m_pending;
    bool m_flushQueued = false;
    CSuperGridCtrl& m_ctrl;
};

CSuperGridCtrl::CSuperGridCtrl(CSuperGridTree& tree, std::string layoutKey, QWidget* parent)
    : QTreeView(parent), m_tree(tree), m_layoutKey(std::move(layoutKey)), m_model(new CSuperGridModel(*this))
{
    setModel(m_model);
    m_tree.SetListener(m_model);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    setItemDelegate(new CGridLineDelegate(this));
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        m_syncing = true;
        m_tree.Expand(CSuperGridModel::Node(index));
        m_syncing = false;
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        m_syncing = true;
        m_tree.Collapse(CSuperGridModel::Node(index));
        m_syncing = false;
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_syncing) {
            m_tree.SelectNode(current.isValid() ? CSuperGridModel::Node(current) : nullptr);
        }
    });
}

CSuperGridCtrl::~CSuperGridCtrl()
{
    SaveLayout();
    m_tree.SetListener(nullptr);
}

void CSuperGridCtrl::SetColumns(const std::vector<SuperGridColumn>& columns)
{
    m_model->SetColumns(columns);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const SuperGridColumn& column = columns[static_cast<std::size_t>(i)];
        int width = WidthShowingTitle(*header(), ToQt(column.header), column.width);
        if (!column.widest.empty()) {
            width = WidthShowingCell(*this, ToQt(column.widest), width);
        }
        setColumnWidth(i, width);
    }
    ApplyExpansion();
}

int CSuperGridCtrl::ColumnCount() const { return m_model->columnCount(); }

void CSuperGridCtrl::SetImageList(std::vector<QPixmap> images) { m_model->images = std::move(images); }

void CSuperGridCtrl::SetRowImageRule(RowImageRule rule) { m_model->rowImage = std::move(rule); }

bool CSuperGridCtrl::RestoreLayout()
{
    const auto saved = LoadLayout(m_layoutKey, kColumnsValue);
    if (!saved) {
        return false;
    }
    const QByteArray before = header()->saveState();
    if (!header()->restoreState(*saved) || header()->count() != ColumnCount()) {
        header()->restoreState(before);
        return false;
    }
    return true;
}

bool CSuperGridCtrl::SaveLayout()
{
    return ColumnCount() > 0 && ::platform::ui::SaveLayout(m_layoutKey, kColumnsValue, header()->saveState());
}

void CSuperGridCtrl::ApplyExpansion()
{
    m_syncing = true;
    m_tree.Visit([this](CTreeItem& node) {
        if (node.HasChildren()) {
            setExpanded(m_model->IndexOf(&node), !node.IsCollapsed());
        }
    });
    m_syncing = false;
}

void CSuperGridCtrl::ShowSelection()
{
    const QModelIndex at = m_model->IndexOf(m_tree.Selected());
    m_syncing = true;
    if (at.isValid()) {
        setCurrentIndex(at);
        scrollTo(at);
    } else {
        clearSelection();
    }
    m_syncing = false;
}

bool CSuperGridCtrl::DropRow(CTreeItem* target, CTreeItem* dragged)
{
    if (target == nullptr || dragged == nullptr || target == dragged || dragged->Parent() == target ||
        CSuperGridTree::IsChildOf(dragged, target)) {
        return false;
    }
    if (m_onDrop && !m_onDrop(target, dragged)) {
        return false;
    }
    return m_tree.MoveItem(dragged, target);
}

void CSuperGridCtrl::startDrag(Qt::DropActions actions)
{
    if (!m_dragAllowed || m_dragAllowed()) {
        QTreeView::startDrag(actions);
    }
}

}  // namespace platform::ui
