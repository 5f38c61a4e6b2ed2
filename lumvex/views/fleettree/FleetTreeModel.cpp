/*
 * Builds the group and unit tree by comparing each alias with the chain of groups in m_pathList,
 * then searches and ticks it by item number. The nodes sit in one flat vector and refer to each
 * other by index, so growing the vector breaks no link. The recursive walks go down by passing an
 * item's first child as the new start, which SiblingsFrom turns into the whole child list.
 * Populate numbers the items afresh, so numbers kept from before it no longer apply.
 */
#include "lumvex/views/fleettree/FleetTreeModel.h"

#include <algorithm>

namespace fleettree {

bool CFleetTreeModel::IsFleet(const std::string& label)
{
    return !label.empty() && label.back() == ':';
}

void CFleetTreeModel::Clear()
{
    m_nodes.clear();
    m_topLevel.clear();
    m_pathList.clear();
}

void CFleetTreeModel::Populate(const std::vector<std::string>& aliases)
{
    Clear();
    for (const std::string& alias : aliases) AddAlias(alias);
}

const std::vector<int>& CFleetTreeModel::Children(int item) const
{
    return item == kRoot ? m_topLevel : Node(item).children;
}

int CFleetTreeModel::AddChild(int parent, const std::string& label)
{
    const int item = Size();
    // This push may move the whole vector, so the parent is looked up by index afterwards and no
    // reference into m_nodes may be held across it.
    m_nodes.push_back(FleetTreeNode {label, parent, {}, false});
    (parent == kRoot ? m_topLevel : m_nodes[static_cast<std::size_t>(parent)].children).push_back(item);
    return item;
}

void CFleetTreeModel::AddAlias(const std::string& alias)
{
    int parent = kRoot;
    std::size_t compare = 0;  // index into the path list of the entry to compare
    bool madeNewGroup = false;
    std::size_t begin = alias.empty() || alias.front() != '/' ? 0 : 1;
    // Example: after "/Top:/North:/AB12" has made items 0, 1 and 2, "/Top:/South:/CD34" matches
    // Top: (item 0), meets North: where it wants South:, cuts the path to one entry and makes
    // South: item 3 and CD34 item 4.
    for (;;) {
        const std::size_t slash = alias.find('/', begin);
        if (slash == std::string::npos) break;
        const std::string label = alias.substr(begin, slash - begin);
        begin = slash + 1;
        if (!madeNewGroup && compare < m_pathList.size() && Node(m_pathList[compare]).label == label) {
            parent = m_pathList[compare++];
            continue;
        }
        if (!madeNewGroup) {
            m_pathList.resize(std::min(compare, m_pathList.size()));
            madeNewGroup = true;
        }
        parent = AddChild(parent, label);
        m_pathList.push_back(parent);
    }
    AddChild(parent, alias.substr(begin));
}

std::vector<int> CFleetTreeModel::SiblingsFrom(int start) const
{
    if (start == kRoot) return m_topLevel;
    const std::vector<int>& siblings = Children(Node(start).parent);
    const auto at = std::find(siblings.begin(), siblings.end(), start);
    return {at, siblings.end()};
}

int CFleetTreeModel::FindItem(const std::string& label, int start) const
{
    for (int item : SiblingsFrom(start)) {
        if (Node(item).label == label) return item;
        if (!Node(item).children.empty()) {
            const int found = FindItem(label, Node(item).children.front());
            if (found != kNone) return found;
        }
    }
    return kNone;
}

std::vector<std::string> CFleetTreeModel::GetTickedItems(int start) const
{
    std::vector<std::string> labels;
    for (int item : SiblingsFrom(start)) {
        const FleetTreeNode& node = Node(item);
        if (node.ticked && !IsFleet(node.label)) labels.push_back(node.label);
        if (!node.children.empty()) {
            const std::vector<std::string> below = GetTickedItems(node.children.front());
            labels.insert(labels.end(), below.begin(), below.end());
        }
    }
    return labels;
}

void CFleetTreeModel::SetSiblingCheckMarks(int item, bool ticked)
{
    for (int sibling : SiblingsFrom(item)) {
        FleetTreeNode& node = m_nodes[static_cast<std::size_t>(sibling)];
        if (!node.children.empty()) SetSiblingCheckMarks(node.children.front(), ticked);
        node.ticked = ticked;
    }
}

std::vector<int> CFleetTreeModel::SetTickedItems(const std::vector<std::string>& labels)
{
    std::vector<int> found;
    for (const std::string& label : labels) {
        // Only the first match is ticked, so a unit that stands in two groups gets one tick.
        // Labels not found are skipped, and ticks already set stay.
        const int item = FindItem(label);
        if (item == kNone) continue;
        m_nodes[static_cast<std::size_t>(item)].ticked = true;
        if (IsFleet(label) && !Node(item).children.empty()) SetSiblingCheckMarks(Node(item).children.front(), true);
        found.push_back(item);
    }
    return found;
}

void CFleetTreeModel::ToggleWithCascade(int item)
{
    // The new state is fixed first, so everything below takes the item's new tick, whatever each
    // had before.
    const bool ticked = !Node(item).ticked;
    if (!Node(item).children.empty()) SetSiblingCheckMarks(Node(item).children.front(), ticked);
    m_nodes[static_cast<std::size_t>(item)].ticked = ticked;
}

}  // namespace fleettree
