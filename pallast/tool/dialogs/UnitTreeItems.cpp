/*
 * Builds and searches a two-level tree in which an item's key, kept in its Qt::UserRole data,
 * tells units from groups. MakeItem stores the key and KeyOf reads it back; Insert and FindUnit
 * rely on KeyOf, so a unit's key must not be 0.
 */
#include "pallast/tool/dialogs/UnitTreeItems.h"

#include "platform/ui/QtText.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace unit_tree {

namespace {
constexpr int kKeyRole = Qt::UserRole;

QTreeWidgetItem* MakeItem(const std::string& label, std::uint32_t key)
{
    auto* item = new QTreeWidgetItem(QStringList(platform::ui::ToQt(label)));
    item->setData(0, kKeyRole, static_cast<qulonglong>(key));
    return item;
}
}  // namespace

void Prepare(QTreeWidget& tree)
{
    tree.header()->hide();
    tree.setRootIsDecorated(true);
    tree.setSortingEnabled(true);
    tree.sortByColumn(0, Qt::AscendingOrder);
}

QTreeWidgetItem* Insert(QTreeWidget& tree, const std::string& group, const std::string& name, std::uint32_t key)
{
    QTreeWidgetItem* unit = MakeItem(name, key);
    if (group.empty()) {
        tree.addTopLevelItem(unit);
        return unit;
    }
    const QString label = platform::ui::ToQt(group);
    QTreeWidgetItem* parent = nullptr;
    for (int n = 0; n < tree.topLevelItemCount() && parent == nullptr; ++n) {
        QTreeWidgetItem* item = tree.topLevelItem(n);
        // The key test keeps a top-level unit that happens to bear the group's name from being
        // taken as the group.
        if (KeyOf(*item) == 0 && item->text(0) == label) parent = item;
    }
    if (parent == nullptr) {
        parent = MakeItem(group, 0);
        tree.addTopLevelItem(parent);
    }
    parent->addChild(unit);
    parent->setExpanded(true);
    return unit;
}

std::uint32_t KeyOf(const QTreeWidgetItem& item)
{
    return static_cast<std::uint32_t>(item.data(0, kKeyRole).toULongLong());
}

QTreeWidgetItem* FindUnit(const QTreeWidget& tree, std::uint32_t key)
{
    // Walks groups too, so a key of 0 would return the first group item rather than null.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it)
        if (KeyOf(**it) == key) return *it;
    return nullptr;
}

}  // namespace unit_tree
