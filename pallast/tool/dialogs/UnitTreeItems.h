// The tree of groups and units that the main dialog and the load dialog
// share: group items at the top level with key 0, unit items carrying their
// unit's key, under their group's item or, without a group, at the top
// level; labels sorted, groups matched by exact name.
#pragma once

#include <cstdint>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace unit_tree {

void Prepare(QTreeWidget& tree);
// The unit's item, made under its group's item (made when missing), which
// is expanded.
QTreeWidgetItem* Insert(QTreeWidget& tree, const std::string& group, const std::string& name, std::uint32_t key);
std::uint32_t KeyOf(const QTreeWidgetItem& item);
// The item of a unit; null when the tree has none.
QTreeWidgetItem* FindUnit(const QTreeWidget& tree, std::uint32_t key);

}  // namespace unit_tree
