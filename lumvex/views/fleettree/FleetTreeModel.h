// The fleet tree without a window: groups and units built from the units'
// aliases, with a tick state per item.
//
// An alias is a group path followed by a unit id ("/Top:/North:/AB12").
// Aliases arrive sorted, so those sharing a group path follow one another;
// the walk reuses the group items of the previous alias for as long as the
// labels match from the top down, and once it makes a new group every
// deeper group of that alias is new. So a unit in two groups appears twice,
// and a group holding a group of the same name gives two nested items.
//
// Ticks travel downwards only: a group's tick reaches everything below it,
// and ticking units never changes their group's own tick.
//
// Items are numbered in creation order, which is pre-order (each item before
// its children, children before the next sibling). kRoot stands for the
// invisible root above the top-level items.
#pragma once

#include <string>
#include <vector>

namespace fleettree {

struct FleetTreeNode {
    std::string label;
    int parent = -1;
    std::vector<int> children;
    bool ticked = false;
};

class CFleetTreeModel {
public:
    static constexpr int kRoot = -1;
    static constexpr int kNone = -2;

    // A group label ends with a colon.
    static bool IsFleet(const std::string& label);

    void Clear();
    // Rebuilds every item from sorted aliases.
    void Populate(const std::vector<std::string>& aliases);

    int Size() const { return static_cast<int>(m_nodes.size()); }
    const FleetTreeNode& Node(int item) const { return m_nodes.at(static_cast<std::size_t>(item)); }
    const std::vector<int>& Children(int item) const;
    bool IsFleet(int item) const { return IsFleet(Node(item).label); }

    // The first item in pre-order, from `start` and its following siblings,
    // whose label equals the text exactly; kNone when there is none.
    int FindItem(const std::string& label, int start = kRoot) const;
    // The labels of ticked units at and below `start` and its following
    // siblings, in pre-order; group labels never.
    std::vector<std::string> GetTickedItems(int start = kRoot) const;
    // The item, each following sibling and everything below them take the state.
    void SetSiblingCheckMarks(int item, bool ticked);
    // Ticks each found label; a group label ticks everything below it too.
    // Gives the items found, in order (the window scrolls to and expands them).
    std::vector<int> SetTickedItems(const std::vector<std::string>& labels);
    // A click on the item's box: everything below takes the opposite of the
    // item's present state, then the item toggles.
    void ToggleWithCascade(int item);

private:
    void AddAlias(const std::string& alias);
    int AddChild(int parent, const std::string& label);
    // The item and its following siblings, in order.
    std::vector<int> SiblingsFrom(int start) const;

    std::vector<FleetTreeNode> m_nodes;
    std::vector<int> m_topLevel;
    std::vector<int> m_pathList;  // group items of the previous alias, from the top down
};

}  // namespace fleettree
