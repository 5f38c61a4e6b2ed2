/*
 * Shows fleets as top-level items with their units below, and reports which unit ids are ticked.
 * Filling the tree rebuilds all items; ticks are then set by the user, by a list of ids or all at
 * once. Qt signals item changes made by code as well as by the user, so the methods that change
 * many items raise a shared flag that keeps the handler from passing ticks down meanwhile. Only
 * unit items count in the result, not the fleet boxes.
 */
#include "lumvex/dialogs/reports/UnitTickTree.h"

#include "comms/fleet/VehicleCollection.h"

#include <QHeaderView>

#include <algorithm>
#include <map>

namespace reportcentre {

namespace {
constexpr const char* kNoFleet = "(No Fleet)";
constexpr int kUnitIdRole = Qt::UserRole;

// "/Fleet:/North:/" gives "North", the deepest named part without ':'.
std::string FleetLabel(const std::string& path)
{
    std::string label;
    size_t begin = 0;
    while (begin <= path.size()) {
        // When no slash is left, find gives npos, which min turns into the path's length; begin
        // then passes the end and the loop stops.
        const size_t end = std::min(path.find('/', begin), path.size());
        std::string part = path.substr(begin, end - begin);
        if (!part.empty() && part.back() == ':') part.pop_back();
        if (!part.empty()) label = part;
        begin = end + 1;
    }
    return label.empty() ? path : label;
}
}  // namespace

CUnitTickTree::CUnitTickTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { ItemChanged(item); });
}

void CUnitTickTree::PopulateFleetTree(const CVehicleCollection* units)
{
    m_updating = true;
    clear();
    // The map sorts fleets by label and merges paths that end in the same name: "/A:/North:/" and
    // "/B:/North:/" share one "North" item.
    std::map<std::string, std::vector<std::string>> fleets;
    if (units != nullptr) {
        CVehicleCollection::POSITION position {};
        for (CVehicle* unit = units->GetFirstVehicle(position); unit != nullptr;
             unit = units->GetNextVehicle(position)) {
            const auto& names = unit->GetAllFleetNames();
            if (names.empty()) fleets[kNoFleet].push_back(unit->GetUniqueId());
            // A unit in several fleets gets an item under each of them, which is why reading the
            // ticks has to remove duplicates.
            for (const std::string& name : names) fleets[FleetLabel(name)].push_back(unit->GetUniqueId());
        }
    }
    for (const auto& [fleet, ids] : fleets) {
        auto* top = new QTreeWidgetItem(this, {QString::fromStdString(fleet)});
        top->setCheckState(0, Qt::Unchecked);
        for (const std::string& id : ids) {
            auto* item = new QTreeWidgetItem(top, {QString::fromStdString(id)});
            // The id is also stored as item data, and the other methods identify units by that
            // rather than by the displayed text.
            item->setData(0, kUnitIdRole, QString::fromStdString(id));
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    m_updating = false;
}

std::vector<std::string> CUnitTickTree::GetTickedItems() const
{
    std::vector<std::string> ticked;
    for (int f = 0; f < topLevelItemCount(); ++f) {
        const QTreeWidgetItem* fleet = topLevelItem(f);
        for (int u = 0; u < fleet->childCount(); ++u) {
            const QTreeWidgetItem* unit = fleet->child(u);
            const std::string id = unit->data(0, kUnitIdRole).toString().toStdString();
            // A unit ticked under two fleets is returned once, at its first place in tree order.
            // The search also compares ids, so it grows with the number already ticked.
            if (unit->checkState(0) == Qt::Checked && std::find(ticked.begin(), ticked.end(), id) == ticked.end()) {
                ticked.push_back(id);
            }
        }
    }
    return ticked;
}

// Every item of a listed unit is ticked and all other units are unticked; ids not in the tree are
// ignored. Fleet boxes keep their state, and fleets holding a ticked unit are opened so that the
// choice is visible.
void CUnitTickTree::SetTickedItems(const std::vector<std::string>& units)
{
    m_updating = true;
    for (int f = 0; f < topLevelItemCount(); ++f) {
        QTreeWidgetItem* fleet = topLevelItem(f);
        for (int u = 0; u < fleet->childCount(); ++u) {
            QTreeWidgetItem* unit = fleet->child(u);
            const std::string id = unit->data(0, kUnitIdRole).toString().toStdString();
            const bool ticked = std::find(units.begin(), units.end(), id) != units.end();
            unit->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            if (ticked) fleet->setExpanded(true);
        }
    }
    m_updating = false;
}

void CUnitTickTree::SetAllCheckMarks(bool ticked)
{
    m_updating = true;
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    for (int f = 0; f < topLevelItemCount(); ++f) {
        QTreeWidgetItem* fleet = topLevelItem(f);
        fleet->setCheckState(0, state);
        // The handler is held off by the flag, so the units must be set here and do not follow
        // from the fleet's box.
        for (int u = 0; u < fleet->childCount(); ++u) fleet->child(u)->setCheckState(0, state);
    }
    m_updating = false;
}

void CUnitTickTree::ExpandAllItems()
{
    expandAll();
    // Expanding can leave the view further down the list, so it is brought back to the first
    // fleet; an empty tree has no item to scroll to.
    if (topLevelItemCount() > 0) scrollToItem(topLevelItem(0), QAbstractItemView::PositionAtTop);
}

void CUnitTickTree::ItemChanged(QTreeWidgetItem* item)
{
    // An item with a parent is a unit, and changing it leaves its fleet's box alone. For a fleet,
    // the new state is copied to every child, so unticking it clears its units too.
    if (m_updating || item->parent() != nullptr) return;
    m_updating = true;
    for (int u = 0; u < item->childCount(); ++u) item->child(u)->setCheckState(0, item->checkState(0));
    m_updating = false;
}

}  // namespace reportcentre
