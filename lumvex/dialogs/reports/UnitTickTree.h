// Fleets and their units with tick boxes, for choosing the units of a
// report.
//
// This is the report centre's own small tree until the shared fleet tree
// control takes its place; the centre sees it only as an IReportUnitTree.
// Top-level items are fleets (the first part of each fleet path), their
// children the units; a unit in no fleet hangs under "(No Fleet)".
//
// Invariants: a unit id is ticked when any of its items is ticked; ticking
// a fleet ticks all its units.
#pragma once

#include "lumvex/dialogs/reports/ReportCentre.h"

#include <QTreeWidget>

class CVehicleCollection;

namespace reportcentre {

class CUnitTickTree : public QTreeWidget, public IReportUnitTree {
public:
    explicit CUnitTickTree(QWidget* parent = nullptr);

    void PopulateFleetTree(const CVehicleCollection* units);
    std::vector<std::string> GetTickedItems() const override;
    void SetTickedItems(const std::vector<std::string>& units) override;
    void SetAllCheckMarks(bool ticked);
    void ExpandAllItems();

private:
    void ItemChanged(QTreeWidgetItem* item);
    bool m_updating = false;
};

}  // namespace reportcentre
