// The fleet tree control: groups and units of the unit collection with tick
// boxes, so the operator can tick any set of units, whole groups at a time.
// Used by the in-cab message composer, the report centre and the replay's
// tree combo.
//
// The tick logic lives in CFleetTreeModel; this widget shows it. Group
// labels are bold blue, units take their unit type's colour (black for a
// unit the collection no longer holds). Images come from the tote's list:
// 4 for a top-level item, 0/1 for an expanded/collapsed group, the unit's
// symbol image (9 + symbol index) for a unit.
//
// A click on a box ticks everything below the item as the item, then emits
// TickClicked once (the owner reads the new states then); the space bar
// does the same without the signal. Ticks set from code emit nothing.
#pragma once

#include "lumvex/views/fleettree/FleetTreeModel.h"

#include <QTreeWidget>

#include <string>
#include <vector>

class CVehicleCollection;

namespace fleettree {

class CFleetTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kTopLevelImage = 4;
    static constexpr int kOpenFolderImage = 0;
    static constexpr int kClosedFolderImage = 1;
    static constexpr int kUnknownUnitImage = 2;
    static constexpr int kFirstUnitSymbolImage = 9;

    explicit CFleetTreeCtrl(QWidget* parent = nullptr, CVehicleCollection* units = nullptr);

    void SetVehicleCollection(CVehicleCollection* units) { m_units = units; }
    // Rebuilds the tree; an empty filter takes every unit, any other keeps
    // the aliases that contain it.
    void PopulateFleetTree(const std::string& filter = {});
    void SetTickedItems(const std::vector<std::string>& labels);
    std::vector<std::string> GetTickedItems() const { return m_model.GetTickedItems(); }
    // The item, its following siblings and everything below them.
    void SetSiblingCheckMarks(QTreeWidgetItem* item, bool ticked);
    // Select All / Clear All of the owners: from the first top-level item.
    void SetAllCheckMarks(bool ticked);
    // Expand All of the owners: everything, first top-level item at the top.
    void ExpandEverything();

    QTreeWidgetItem* FindItem(const std::string& label) const;
    static bool IsFleet(const std::string& label) { return CFleetTreeModel::IsFleet(label); }
    bool IsFleet(const QTreeWidgetItem* item) const;
    int ImageOf(const QTreeWidgetItem* item) const;
    const CFleetTreeModel& Model() const { return m_model; }

signals:
    // The owner's check-state notification (WM_USER + 100): after a click
    // on the item's box, once the item and everything below have changed.
    void TickClicked(QTreeWidgetItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Input { Code, Mouse, Key };

    void OnItemChanged(QTreeWidgetItem* item);
    void ShowChecks();
    void RefreshImage(QTreeWidgetItem* item);
    int NodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(int node) const { return m_items.at(static_cast<std::size_t>(node)); }
    QColor UnitColour(const std::string& label) const;

    CVehicleCollection* m_units = nullptr;
    CFleetTreeModel m_model;
    std::vector<QTreeWidgetItem*> m_items;  // by node number
    Input m_input = Input::Code;
    bool m_showing = false;
};

}  // namespace fleettree
