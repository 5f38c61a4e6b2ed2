// The rows of a tree-structured grid without a window: a forest of nodes
// (CTreeItem), each carrying its row record (CItemInfo: label, sub-item
// texts, per-cell colours and images, row image, text colour, group flag,
// tick), with expansion, search, tree-order walks, visible row indexes,
// moves and sorting. CSuperGridCtrl draws it; models fill it and test it
// without a window.
//
// Invariants:
// - A node's address is stable for its life; children are owned by their
//   parent, root nodes by the tree.
// - A row is visible when no ancestor is collapsed; visible rows are
//   numbered 0.. in tree order (NodeToIndex / IndexToNode), -1 for a hidden
//   row or an unknown node.
// - A move never puts a node under itself or under one of its descendants
//   (it is refused), so the tree never holds a cycle.
// - Every change is reported to the listener (if any): structure changes
//   once per change, or once when a batch (SetRedraw false .. true) ends;
//   cell changes per cell. Setting a cell's text or colour to what it holds
//   is no change.
// - Search gives the first node in tree order with the label, in about
//   constant time for labels set through the tree.
// - Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

struct CItemInfo {
    std::string label;
    std::vector<std::string> subItems;         // columns 1.. (index column-1)
    std::map<int, std::uint32_t> cellColours;  // by column (1..): background COLORREF
    std::map<int, int> cellImages;             // by column (1..): image index
    int image = -1;                            // row image; -1: chosen by the owner's rule
    std::uint32_t textColour = 0;              // COLORREF
    bool group = false;
    bool checked = false;

    const std::string& SubItem(int column) const;  // "" outside the range
    void SetSubItem(int column, const std::string& text);
};

class CTreeItem {
public:
    CItemInfo& Data() { return m_info; }
    const CItemInfo& Data() const { return m_info; }
    CTreeItem* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<CTreeItem>>& Children() const { return m_children; }
    bool HasChildren() const { return !m_children.empty(); }
    bool IsCollapsed() const { return m_collapsed; }
    int Depth() const;

private:
    friend class CSuperGridTree;
    CItemInfo m_info;
    CTreeItem* m_parent = nullptr;
    std::vector<std::unique_ptr<CTreeItem>> m_children;
    bool m_collapsed = true;
    // Where the node was last seen among its parent's children: a walk
    // trusts it when it still holds the node, else numbers the siblings
    // again, so a walk costs about one step a node after any change.
    mutable std::size_t m_placeAmongSiblings = 0;
};

// What a drawing control needs to hear of the tree.
class ISuperGridListener {
public:
    virtual ~ISuperGridListener() = default;
    virtual void StructureChanged() = 0;
    virtual void CellChanged(CTreeItem* item, int column) = 0;
};

class CSuperGridTree {
public:
    CSuperGridTree() = default;
    CSuperGridTree(const CSuperGridTree&) = delete;
    CSuperGridTree& operator=(const CSuperGridTree&) = delete;

    void SetListener(ISuperGridListener* listener) { m_listener = listener; }

    // ---- structure ----
    CTreeItem* InsertRootItem(CItemInfo info);
    // Appends a child; the parent is expanded when `expand` is set.
    CTreeItem* InsertItem(CTreeItem* parent, CItemInfo info, bool expand = false);
    void DeleteItem(CTreeItem* item);  // with everything below it
    void DeleteAll();
    // Moves the node (with what is below it) to the end of newParent's
    // children; false (nothing moves) for a null node or parent, or a
    // parent that is the node or lies below it.
    bool MoveItem(CTreeItem* item, CTreeItem* newParent);
    // Copies the node and what is below it under newParent (the original stays).
    CTreeItem* CopyItem(const CTreeItem* item, CTreeItem* newParent);
    // Sorts every node's children: groups first, then by label, case ignored.
    void SortData();

    // ---- walking and searching ----
    const std::vector<std::unique_ptr<CTreeItem>>& Roots() const { return m_roots; }
    CTreeItem* Root() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }
    // The next node after `item` in tree order within start's subtree
    // (start itself excluded); null at the end.
    static CTreeItem* GetNext(const CTreeItem* start, const CTreeItem* item);
    // The first node, in tree order over all roots, with that label.
    CTreeItem* Search(const std::string& label) const;
    // The first direct child of parent with that label.
    static CTreeItem* SearchEx(const CTreeItem* parent, const std::string& label);
    static bool IsChildOf(const CTreeItem* ancestor, const CTreeItem* item);  // item below ancestor
    void Visit(const std::function<void(CTreeItem&)>& visit) const;          // tree order

    // ---- visibility ----
    void Expand(CTreeItem* item);
    void Collapse(CTreeItem* item);
    static bool IsVisible(const CTreeItem* item);
    int NodeToIndex(const CTreeItem* item) const;
    CTreeItem* IndexToNode(int index) const;
    int VisibleCount() const;

    // ---- selection ----
    CTreeItem* Selected() const { return m_selected; }
    void SelectNode(CTreeItem* item) { m_selected = item; }

    // ---- cells (reported to the listener) ----
    void SetCellText(CTreeItem* item, int column, const std::string& text);
    void SetCellColour(CTreeItem* item, int column, std::uint32_t colour);  // 0 removes it
    static std::uint32_t CellColour(const CTreeItem& item, int column);     // 0: none
    void SetCellImage(CTreeItem* item, int column, int image);
    void SetRowImage(CTreeItem* item, int image);
    void SetTextColour(CTreeItem* item, std::uint32_t colour);
    void SetChecked(CTreeItem* item, bool checked);

    // ---- batching ----
    // Off: structure changes are gathered and reported once when it is on again.
    void SetRedraw(bool on);

private:
    void StructureChanged();
    // Sorts the children of node and of every group below it.
    static void SortBelow(CTreeItem& node);
    // The node's index among its parent's children (it has a parent).
    static std::size_t PlaceAmongSiblings(const CTreeItem* node);
    void CellChanged(CTreeItem* item, int column);
    void Index(CTreeItem* node);
    void Unindex(const CTreeItem* node);  // the node and everything below it
    bool IsBefore(const CTreeItem* a, const CTreeItem* b) const;
    void ForgetSelectionIn(const CTreeItem* item);
    void RebuildIndex() const;

    std::vector<std::unique_ptr<CTreeItem>> m_roots;
    CTreeItem* m_selected = nullptr;
    ISuperGridListener* m_listener = nullptr;
    int m_redrawOffCount = 0;
    bool m_pendingStructure = false;
    mutable bool m_indexValid = false;
    mutable std::vector<CTreeItem*> m_visible;
    mutable std::map<const CTreeItem*, int> m_indexOf;
    // Nodes by the label they were given through the tree (a hint: Search
    // checks it and scans the tree when it finds nothing).
    std::multimap<std::string, CTreeItem*> m_byLabel;
};

}  // namespace platform::ui
