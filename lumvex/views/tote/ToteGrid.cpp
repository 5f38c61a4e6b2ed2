/*
 * Keeps the tree of groups and units and turns edits to it into back-end messages through the
 * host. Rows are looked up by label across the whole tree, so labels act as keys. A group's path
 * is not stored but rebuilt from the labels of its ancestors, which is why old paths are read
 * before a rename or delete. Tick changes, clicked or programmatic, go through SetTick to
 * OnCheckChanged, which spreads a group's tick over its rows and reports single units. The root
 * has to exist before groups or units can be added.
 */
#include "lumvex/views/tote/ToteGrid.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"

#include <cstdio>
#include <utility>

using platform::ui::CSuperGridTree;
using platform::ui::CTreeItem;

namespace {

constexpr const char* kFleetInUse = "The fleet name: '%s' is already in use.";
constexpr const char* kUntickFleetQuestion =
    "Are you sure you wish to disable call scheduling for all vehicles in fleet: %s?";
constexpr const char* kUntickUnitQuestion = "Are you sure you wish to disable call scheduling for vehicle: %s?";
constexpr const char* kEmptyCell = "-";

// The format must hold exactly one %s. The result is cut to 1023 characters if the label is very
// long, and a percent sign inside the label is printed as it stands.
std::string Format(const char* format, const std::string& text)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

// Adding the colon is idempotent: "Vans" and "Vans:" both give "Vans:". An empty name gives ":",
// which InsertFleet recognises by its length of one.
std::string WithColon(const std::string& name)
{
    return !name.empty() && name.back() == ':' ? name : name + ":";
}

}  // namespace

CToteSuperGrid::CToteSuperGrid(tote::IToteHost& host, platform::IUserServices& ui) : m_host(host), m_ui(ui) {}

void CToteSuperGrid::InitializeGrid()
{
    // A second call keeps the existing rows, because the root is made only when there is none.
    if (m_tree.Root() == nullptr) {
        CreateRoot();
    }
}

// ---- labels and paths ----

bool CToteSuperGrid::IsIdFleet(const std::string& label)
{
    return !label.empty() && label.back() == ':';
}

// Steps through a path one name per call, with start and end carried between calls; begin with
// start at 0. For "/Fleet:/Vans:/" the first call gives "Fleet:" with start 1 and end 7, the
// second "Vans:" with start 8 and end 13. The third finds nothing after the last slash and sets
// end to -1. A last name with no closing slash is returned, but also with end -1.
std::string CToteSuperGrid::ExtractNextFleetName(const std::string& path, int& start, int& end)
{
    const auto slash = path.find('/', static_cast<std::size_t>(std::max(start, 0)));
    if (slash == std::string::npos) {
        end = -1;
        return {};
    }
    start = static_cast<int>(slash) + 1;
    const auto next = path.find('/', static_cast<std::size_t>(start));
    end = next == std::string::npos ? -1 : static_cast<int>(next);
    return end == -1 ? path.substr(start) : path.substr(start, end - start);
}

std::string CToteSuperGrid::GetFleetPathForItem(const CTreeItem* item) const
{
    if (item == nullptr) {
        return {};
    }
    // A unit has no path of its own, so it answers with that of its parent group. A unit under
    // North: gives "/Fleet:/Vans:/North:/", the same as North: itself.
    const CTreeItem* group = item->Data().group ? item : item->Parent();
    std::string path = "/";
    std::vector<const CTreeItem*> chain;
    for (const CTreeItem* up = group; up != nullptr; up = up->Parent()) {
        chain.push_back(up);
    }
    // The chain was collected from the row upwards, so it is read backwards to put the root first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->Data().label + "/";
    }
    return path;
}

// An image set on the row wins over the rest; -1 means none was set. Otherwise a row with children
// shows an open or closed folder, a childless group a closed folder, and a childless unit the
// lorry.
int CToteSuperGrid::GetIcon(const CTreeItem& item)
{
    if (item.Data().image != -1) {
        return item.Data().image;
    }
    if (item.HasChildren()) {
        return item.IsCollapsed() ? tote::s_iClosedFolderImage : tote::s_iOpenFolderImage;
    }
    return IsIdFleet(item.Data().label) ? tote::s_iClosedFolderImage : tote::s_iLorryImage;
}

int CToteSuperGrid::LookUpImage(char symbol)
{
    // The cast to an unsigned byte keeps symbols above 127 from turning negative where char is
    // signed.
    const auto code = NOrbelGlobals::GetTrueSymbolChar(static_cast<std::uint8_t>(symbol));
    return NOrbelGlobals::LookUpVehicleSymbolIndex(static_cast<std::uint8_t>(code)) + tote::s_iFirstSymbolImage;
}

// ---- queries ----

CTreeItem* CToteSuperGrid::FindVehicleInList(const std::string& label) const
{
    return m_tree.Search(label);
}

CTreeItem* CToteSuperGrid::FindVehicleInList(const std::string& label, int& index) const
{
    CTreeItem* item = m_tree.Search(label);
    index = m_tree.NodeToIndex(item);
    return item;
}

std::string CToteSuperGrid::GetSelectedVehicle() const
{
    return m_tree.Selected() != nullptr ? m_tree.Selected()->Data().label : std::string();
}

std::string CToteSuperGrid::GetSelectedFleet() const
{
    // Gives the name without its colon, "Vans" for "Vans:", and an empty string when a unit or
    // nothing is selected.
    const std::string label = GetSelectedVehicle();
    return IsIdFleet(label) ? label.substr(0, label.size() - 1) : std::string();
}

int CToteSuperGrid::GetSelectedIndex() const
{
    return m_tree.NodeToIndex(m_tree.Selected());
}

std::vector<std::string> CToteSuperGrid::GetAllVehicleNames() const
{
    // This still covers the whole tree after the root was renamed: if the label is not found,
    // GetAllVehiclesInFleet starts from the root.
    return GetAllVehiclesInFleet(s_szRootLabel);
}

std::vector<std::string> CToteSuperGrid::GetAllVehiclesInFleet(const std::string& label) const
{
    std::vector<std::string> names;
    const CTreeItem* top = m_tree.Search(label);
    // An unknown label does not give an empty list; it falls back to the root and so lists all
    // units.
    if (top == nullptr) {
        top = m_tree.Root();
    }
    // The walk goes through nested groups too, so units of subgroups are included while group rows
    // are skipped.
    for (const CTreeItem* node = CSuperGridTree::GetNext(top, top); node != nullptr;
         node = CSuperGridTree::GetNext(top, node)) {
        if (!node->Data().group) {
            names.push_back(node->Data().label);
        }
    }
    return names;
}

int CToteSuperGrid::DoesFleetExist(const std::string& name) const
{
    // The search covers the whole tree, so a group name has to be unique everywhere and not just
    // among its siblings.
    if (m_tree.Search(WithColon(name)) == nullptr) {
        return 0;
    }
    m_ui.MessageBox(m_host.ApplicationName(), Format(kFleetInUse, name), platform::MessageIcon::Warning,
                    platform::MessageButtons::Ok);
    return 1;
}

// ---- row changes ----

CToteSuperGrid::CItemInfo CToteSuperGrid::NewRow(const std::string& label) const
{
    CItemInfo info;
    info.label = label;
    // One sub-item fewer than there are columns, because column 0 is the label itself.
    info.subItems.assign(tote::kColumnCount - 1, kEmptyCell);
    info.textColour = tote::s_WindowTextColour;
    return info;
}

CTreeItem* CToteSuperGrid::NewGroup(CTreeItem* parent, const std::string& label)
{
    CItemInfo info = NewRow(label);
    info.group = true;
    info.textColour = tote::s_FleetTextColour;
    m_tree.SetRedraw(false);
    CTreeItem* group = m_tree.InsertItem(parent, std::move(info));
    m_tree.Expand(group);
    m_tree.SetRedraw(true);
    return group;
}

CTreeItem* CToteSuperGrid::CreateRoot()
{
    CItemInfo info = NewRow(s_szRootLabel);
    info.group = true;
    info.textColour = tote::s_FleetTextColour;
    // This image also marks the row as the root: DeleteSelectedFleet refuses a row that carries
    // it.
    info.image = tote::s_iRootImage;
    CTreeItem* root = m_tree.InsertRootItem(std::move(info));
    m_tree.Expand(root);
    m_tree.SelectNode(root);
    return root;
}

// The new root starts again with the default label, even if the old one had been renamed, and is
// selected. Nothing is sent to the back end, so the units' stored groups stay as they are.
void CToteSuperGrid::ClearGrid()
{
    m_tree.SetRedraw(false);
    m_tree.DeleteItem(m_tree.Root());
    CreateRoot();
    m_tree.SetRedraw(true);
}

void CToteSuperGrid::DeleteAllFleetsAndVehicles()
{
    m_tree.SetRedraw(false);
    m_tree.DeleteAll();
    CreateRoot();
    m_tree.SetRedraw(true);
}

// Follows the path down from the root, adds the groups that are missing and returns the last one.
// An empty path returns the root. A name without a closing slash is ignored, so "/Fleet:/Vans:"
// also ends at the root.
CTreeItem* CToteSuperGrid::CreateFleets(const std::string& path)
{
    CTreeItem* current = m_tree.Root();
    int start = 0;
    int end = 0;
    while (end != -1 && current != nullptr) {
        const std::string name = ExtractNextFleetName(path, start, end);
        if (end == -1) {
            break;
        }
        // Start is 1 only for the first name of a path that begins with a slash, and that name
        // stands for the root. The root is renamed to match instead of getting a child of that
        // name, and the rename is reported like any other.
        if (start == 1) {
            if (current->Data().label != name) {
                RenameFleet(m_tree.NodeToIndex(current), name);
            }
            continue;
        }
        CTreeItem* child = CSuperGridTree::SearchEx(current, name);
        current = child != nullptr ? child : NewGroup(current, name);
    }
    return current;
}

CTreeItem* CToteSuperGrid::InsertVehicle(const std::string& unitId, const std::string& path)
{
    CTreeItem* groups = CreateFleets(path);
    CItemInfo info = NewRow(unitId);
    // A placeholder until SetVehicleImage gives the row the unit's own symbol.
    info.image = tote::s_iYellowEnvelopeImage;
    CTreeItem* row = m_tree.InsertItem(groups, std::move(info));
    // The back end is told only when the row's group is not the one the
    // unit already names (no path, or a path the tree could not follow).
    const std::string rowPath = GetFleetPathForItem(row);
    if (rowPath != path) {
        SendUnitFleet(unitId, rowPath);
    }
    return row;
}

void CToteSuperGrid::DeleteVehicle(const std::string& unitId)
{
    m_tree.DeleteItem(m_tree.Search(unitId));
}

bool CToteSuperGrid::InsertFleet(int selectedIndex, const std::string& name)
{
    const std::string label = WithColon(name);
    // The length test catches an empty name, which WithColon has turned into a lone colon.
    if (DoesFleetExist(label) != 0 || label.size() == 1) {
        return false;
    }
    // Index -1, no selection, means the root. With a unit selected, the new group goes beside it,
    // under the unit's own group.
    CTreeItem* parent = selectedIndex == -1 ? m_tree.Root() : m_tree.IndexToNode(selectedIndex);
    if (parent != nullptr && !parent->Data().group) {
        parent = parent->Parent();
    }
    if (parent == nullptr) {
        return false;
    }
    // Nothing is reported, as an empty group has no units whose stored path could change.
    NewGroup(parent, label);
    return true;
}

void CToteSuperGrid::RenameFleet(int index, const std::string& name)
{
    const std::string label = WithColon(name);
    if (index == -1 || DoesFleetExist(name) != 0 || name.size() <= 1) {
        return;
    }
    CTreeItem* row = m_tree.IndexToNode(index);
    if (row == nullptr || row->Data().label == label) {
        return;
    }
    // The old path has to be read before the label changes, since paths are built from labels.
    // Renaming Vans: to Trucks sends "/Fleet:/Vans:/" and "/Fleet:/Trucks:/"; the units below are
    // not reported one by one.
    const std::string oldPath = GetFleetPathForItem(row);
    m_tree.SetCellText(row, 0, label);
    SendFleetName(oldPath, GetFleetPathForItem(row));
}

void CToteSuperGrid::DeleteSelectedFleet()
{
    CTreeItem* group = m_tree.Selected();
    if (group == nullptr || !group->Data().group || group->Data().image == tote::s_iRootImage ||
        group->Parent() == nullptr) {
        return;
    }
    CTreeItem* parent = group->Parent();
    // Both paths are taken while the group is still in the tree. Deleting North: under Vans: sends
    // "/Fleet:/Vans:/North:/" with "/Fleet:/Vans:/" as the new path, which moves its units up one
    // level.
    const std::string parentPath = GetFleetPathForItem(parent);
    const std::string groupPath = GetFleetPathForItem(group);
    m_tree.SetRedraw(false);
    // The children are copied to the parent before the group that owns them is deleted. The copies
    // are new nodes, so pointers to the old rows must not be used afterwards.
    for (const auto& child : group->Children()) {
        m_tree.CopyItem(child.get(), parent);
    }
    m_tree.DeleteItem(group);
    m_tree.SelectNode(parent);
    m_tree.SetRedraw(true);
    SendFleetName(groupPath, parentPath);
}

int CToteSuperGrid::SelectVehicle(const std::string& unitId)
{
    CTreeItem* row = m_tree.Search(unitId);
    if (row == nullptr) {
        return -1;
    }
    // Every ancestor is expanded first, so the selected row does not stay hidden in a collapsed
    // group.
    for (CTreeItem* up = row->Parent(); up != nullptr; up = up->Parent()) {
        m_tree.Expand(up);
    }
    m_tree.SelectNode(row);
    return m_tree.NodeToIndex(row);
}

void CToteSuperGrid::SetVehicleImage(const std::string& unitId, char symbol)
{
    SetVehicleImage(m_tree.Search(unitId), symbol);
}

void CToteSuperGrid::SetVehicleImage(CTreeItem* item, char symbol)
{
    m_tree.SetRowImage(item, LookUpImage(symbol));
}

// ---- cells ----

bool CToteSuperGrid::SetVehicleTextItem(const std::string& unitId, int column, const std::string& text,
                                        tote::ColorRef colour)
{
    return SetVehicleTextItem(column, text, m_tree.Search(unitId), colour);
}

bool CToteSuperGrid::SetVehicleTextItem(int column, const std::string& text, CTreeItem* item, tote::ColorRef colour)
{
    if (item == nullptr) {
        return false;
    }
    m_tree.SetCellText(item, column, text);
    // In column 0 the colour applies to the row's text, and 0 leaves it unchanged. In other
    // columns 0 is passed on only when the cell already has a colour, so the earlier one is
    // replaced.
    if (column == 0) {
        if (colour != 0) {
            m_tree.SetTextColour(item, colour);
        }
    } else if (colour != 0 || item->Data().cellColours.count(column) != 0) {
        m_tree.SetCellColour(item, column, colour);
    }
    return true;
}

bool CToteSuperGrid::SetVehicleImageItem(const std::string& unitId, int column, int image, tote::ColorRef colour)
{
    return SetVehicleImageItem(m_tree.Search(unitId), column, image, colour);
}

bool CToteSuperGrid::SetVehicleImageItem(CTreeItem* item, int column, int image, tote::ColorRef colour)
{
    // Column 0 is refused because the text is blanked below, which would wipe the label that
    // searches and paths depend on.
    if (item == nullptr || column < 1) {
        return false;
    }
    SetVehicleTextItem(column, "", item, colour);
    m_tree.SetCellImage(item, column, image);
    return true;
}

void CToteSuperGrid::SetRowTextColour(const std::string& unitId, tote::ColorRef colour)
{
    SetRowTextColour(m_tree.Search(unitId), colour);
}

void CToteSuperGrid::SetRowTextColour(CTreeItem* item, tote::ColorRef colour)
{
    m_tree.SetTextColour(item, colour);
}

// ---- ticks ----

void CToteSuperGrid::SetTick(CTreeItem* item, bool ticked)
{
    // This test also ends the recursion between SetTick and SetResourceChecksOnAllRows: a row
    // already in the wanted state is not handled or reported again.
    if (item == nullptr || item->Data().checked == ticked) {
        return;  // the control reports changes only
    }
    m_tree.SetChecked(item, ticked);
    OnCheckChanged(item, ticked);
}

void CToteSuperGrid::SetResourceCheck(const std::string& unitId, bool ticked)
{
    SetTick(m_tree.Search(unitId), ticked);
}

void CToteSuperGrid::OnTickClicked(CTreeItem* item, bool ticked)
{
    SetTick(item, ticked);
}

void CToteSuperGrid::OnCheckChanged(CTreeItem* item, bool ticked)
{
    if (item == nullptr) {
        return;
    }
    const std::string label = item->Data().label;
    const bool group = IsIdFleet(label);
    if (!ticked && m_bAskBeforeUntick) {
        // Set before the box opens, so a drag attempted while it is showing is refused too.
        m_bRefuseNextDrag = true;
        const auto answer =
            m_ui.MessageBox(m_host.ApplicationName(), Format(group ? kUntickFleetQuestion : kUntickUnitQuestion, label),
                            platform::MessageIcon::Question, platform::MessageButtons::OkCancel);
        if (answer == platform::MessageAnswer::Cancel) {
            // The row was already unticked when the question was asked, so Cancel has to tick it
            // again. That nested call has ticked true and therefore asks nothing.
            SetResourceCheck(label, true);
            return;
        }
    }
    if (group) {
        SetResourceChecksOnAllRows(ticked, false, item);
    } else {
        m_host.SendToBackEnd(platform::MakeMessage<platform::WM_APP_UNIT_LIVE_OR_DORMANT>(label, 0, ticked ? 1 : 0));
    }
}

void CToteSuperGrid::SetResourceChecksOnAllRows(bool ticked, bool fromRoot, CTreeItem* start)
{
    // The old value is saved because this method nests: a subgroup's tick comes back here through
    // OnCheckChanged. Inner runs save and restore false, and only the outermost brings the
    // question back. Unticking a group thus asks once, not once per row.
    const bool ask = m_bAskBeforeUntick;
    m_bAskBeforeUntick = false;
    CTreeItem* top = fromRoot ? m_tree.Root() : (start != nullptr ? start : m_tree.Selected());
    if (top != nullptr) {
        SetTick(top, ticked);
        // The walk is needed even though ticking the top row may already have spread the change:
        // if the top was in the wanted state, SetTick did nothing and rows below it may still
        // differ.
        for (CTreeItem* node = CSuperGridTree::GetNext(top, top); node != nullptr;
             node = CSuperGridTree::GetNext(top, node)) {
            SetTick(node, ticked);
        }
    }
    m_bAskBeforeUntick = ask;
}

// ---- dragging ----

bool CToteSuperGrid::MayStartDrag()
{
    // The refusal is used up by one attempt: the first drag after an untick question fails, the
    // next may start.
    if (!m_bDragAllowed || m_bRefuseNextDrag) {
        m_bRefuseNextDrag = false;
        return false;
    }
    return true;
}

bool CToteSuperGrid::NotifyDragOperationCompleting(CTreeItem* target, CTreeItem* dragged)
{
    // A row may only land on a group, never on itself or below itself.
    if (target == nullptr || dragged == nullptr || !target->Data().group || target == dragged ||
        CSuperGridTree::IsChildOf(dragged, target)) {
        return false;
    }
    // This runs before the control moves the row, so the dragged group's own path is still the old
    // one. Dropping North: from the root onto Vans: sends "/Fleet:/North:/" and
    // "/Fleet:/Vans:/North:/".
    const std::string targetPath = GetFleetPathForItem(target);
    if (dragged->Data().group) {
        SendFleetName(GetFleetPathForItem(dragged), targetPath + dragged->Data().label + "/");
    } else {
        SendUnitFleet(dragged->Data().label, targetPath);
    }
    return true;
}

void CToteSuperGrid::SendUnitFleet(const std::string& unitId, const std::string& path)
{
    m_host.SendToBackEnd(platform::MakeMessage<platform::WM_APP_CHANGE_UNIT_FLEET>(platform::TextPair {unitId, path}));
}

void CToteSuperGrid::SendFleetName(const std::string& oldPath, const std::string& newPath)
{
    m_host.SendToBackEnd(
        platform::MakeMessage<platform::WM_APP_CHANGE_FLEET_NAME>(platform::TextPair {oldPath, newPath}));
}
