// The tote grid: the tree of groups ("fleets") and units the board shows,
// without a window. Group rows form the tree from the units' group paths
// ("/Fleet:/Vans:/North:/"); unit rows hang under their group and carry the
// unit's scheduling tick. Every change of a unit's group, or of a group's
// name or place, is reported to the back end, which rewrites the group
// names stored in the units. A unit inserted under the group its path
// names is no change and is not reported.
//
// Invariants:
// - A group label ends with a colon; a unit label (its id) never does.
// - There is always exactly one root row, a group ("Fleet:" when created).
// - A group is never moved under itself or a group below it (the drop is
//   refused and nothing is sent).
// - While a bulk tick change runs no question is asked; an untick question
//   refuses the one drag attempt that follows it.
// - Messages to the back end carry copies: 0x820F (payload the unit id,
//   lParam 1 ticked / 0 unticked), 0x8210 (payload pair unit id, new group
//   path), 0x8212 (payload pair old path, new path).
#pragma once

#include "lumvex/views/tote/ToteTypes.h"
#include "platform/ui/SuperGridTree.h"

#include <string>
#include <vector>

namespace platform {
class IUserServices;
}

class CToteSuperGrid {
public:
    using CTreeItem = platform::ui::CTreeItem;
    using CItemInfo = platform::ui::CItemInfo;

    static constexpr const char* s_szRootLabel = "Fleet:";

    CToteSuperGrid(tote::IToteHost& host, platform::IUserServices& ui);

    platform::ui::CSuperGridTree& Tree() { return m_tree; }
    const platform::ui::CSuperGridTree& Tree() const { return m_tree; }

    void InitializeGrid();

    // ---- labels and paths ----
    static bool IsIdFleet(const std::string& label);
    static std::string ExtractNextFleetName(const std::string& path, int& start, int& end);
    std::string GetFleetPathForItem(const CTreeItem* item) const;
    // The image a row shows (the control asks it for every row).
    static int GetIcon(const CTreeItem& item);
    static int LookUpImage(char symbol);

    // ---- queries ----
    CTreeItem* FindVehicleInList(const std::string& label) const;
    CTreeItem* FindVehicleInList(const std::string& label, int& index) const;
    std::string GetSelectedVehicle() const;
    std::string GetSelectedFleet() const;
    int GetSelectedIndex() const;
    std::vector<std::string> GetAllVehicleNames() const;
    std::vector<std::string> GetAllVehiclesInFleet(const std::string& label) const;
    // 1 (after the "already in use" message) when a row has the label.
    int DoesFleetExist(const std::string& name) const;

    // ---- row changes ----
    void ClearGrid();
    void DeleteAllFleetsAndVehicles();
    CTreeItem* CreateFleets(const std::string& path);
    CTreeItem* InsertVehicle(const std::string& unitId, const std::string& path);
    void DeleteVehicle(const std::string& unitId);
    // Adds an empty group under the selected row's group; false when the
    // name is taken or empty.
    bool InsertFleet(int selectedIndex, const std::string& name);
    void RenameFleet(int index, const std::string& name);
    void DeleteSelectedFleet();
    int SelectVehicle(const std::string& unitId);
    void SetVehicleImage(const std::string& unitId, char symbol);
    void SetVehicleImage(CTreeItem* item, char symbol);
    void SortData() { m_tree.SortData(); }

    // ---- cells: true when the row was found ----
    bool SetVehicleTextItem(const std::string& unitId, int column, const std::string& text, tote::ColorRef colour);
    bool SetVehicleTextItem(int column, const std::string& text, CTreeItem* item, tote::ColorRef colour);
    bool SetVehicleImageItem(const std::string& unitId, int column, int image, tote::ColorRef colour);
    bool SetVehicleImageItem(CTreeItem* item, int column, int image, tote::ColorRef colour);
    void SetRowTextColour(const std::string& unitId, tote::ColorRef colour);
    void SetRowTextColour(CTreeItem* item, tote::ColorRef colour);

    // ---- ticks ----
    void SetResourceCheck(const std::string& unitId, bool ticked);
    void SetResourceCheck(CTreeItem* item, bool ticked) { SetTick(item, ticked); }
    void SetResourceChecksOnAllRows(bool ticked, bool fromRoot, CTreeItem* start);
    void ResetResourceChecksOnAllRows() { SetResourceChecksOnAllRows(false, true, nullptr); }
    // The control's report that the operator clicked a tick box.
    void OnTickClicked(CTreeItem* item, bool ticked);
    void OnCheckChanged(CTreeItem* item, bool ticked);

    // ---- dragging ----
    // True when a drag may start now (clears the refuse-next-drag flag).
    bool MayStartDrag();
    // Before the control moves `dragged` under `target`: false refuses the drop.
    bool NotifyDragOperationCompleting(CTreeItem* target, CTreeItem* dragged);

private:
    CItemInfo NewRow(const std::string& label) const;
    CTreeItem* NewGroup(CTreeItem* parent, const std::string& label);
    CTreeItem* CreateRoot();
    void SetTick(CTreeItem* item, bool ticked);
    void SendUnitFleet(const std::string& unitId, const std::string& path);
    void SendFleetName(const std::string& oldPath, const std::string& newPath);

    tote::IToteHost& m_host;
    platform::IUserServices& m_ui;
    platform::ui::CSuperGridTree m_tree;
    bool m_bDragAllowed = true;
    bool m_bRefuseNextDrag = false;
    bool m_bAskBeforeUntick = true;
};
