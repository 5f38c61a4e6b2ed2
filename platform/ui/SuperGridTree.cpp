#include "platform/ui/SuperGridTree.h"

#include <algorithm>
#include <cctype>

namespace platform::ui {

const std::string& CItemInfo::SubItem(int column) const
{
    static const std::string kEmpty;
    const int index = column - 1;
    return index >= 0 && index < static_cast<int>(subItems.size()) ? subItems[index] : kEmpty;
}

void CItemInfo::SetSubItem(int column, const std::string& text)
{
    const int index = column - 1;
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int>(subItems.size())) {
        subItems.resize(index + 1);
    }
    subItems[index] = text;
}

int CTreeItem::Depth() const
{
    int depth = 0;
    for (const CTreeItem* up = m_parent; up != nullptr; up = up->m_parent) {
        ++depth;
    }
    return depth;
}

CTreeItem* CSuperGridTree::InsertRootItem(CItemInfo info)
{
    auto node = std::make_unique<CTreeItem>();
    node->m_info = std::move(info);
    m_roots.push_back(std::move(node));
    Index(m_roots.back().get());
    StructureChanged();
    return m_roots.back().get();
}

CTreeItem* CSuperGridTree::InsertItem(CTreeItem* parent, CItemInfo info, bool expand)
{
    if (parent == nullptr) {
        return InsertRootItem(std::move(info));
    }
    auto node = std::make_unique<CTreeItem>();
    node->m_info = std::move(info);
    node->m_parent = parent;
    parent->m_children.push_back(std::move(node));
    Index(parent->m_children.back().get());
    if (expand) {
        parent->m_collapsed = false;
    }
    StructureChanged();
    return parent->m_children.back().get();
}

namespace {

std::unique_ptr<CTreeItem> Detach(std::vector<std::unique_ptr<CTreeItem>>& siblings, const CTreeItem* item)
{
    const auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto& n) { return n.get() == item; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<CTreeItem> node = std::move(*it);
    siblings.erase(it);
    return node;
}

}  // namespace

void CSuperGridTree::ForgetSelectionIn(const CTreeItem* item)
{
    if (m_selected == item || IsChildOf(item, m_selected)) {
        m_selected = nullptr;
    }
}

void CSuperGridTree::DeleteItem(CTreeItem* item)
{
    if (item == nullptr) {
        return;
    }
    ForgetSelectionIn(item);
    auto& siblings = item->m_parent != nullptr ? item->m_parent->m_children : m_roots;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto& n) { return n.get() == item; });
    if (it != siblings.end()) {
        Unindex(item);
        siblings.erase(it);
        StructureChanged();
    }
}

void CSuperGridTree::DeleteAll()
{
    m_selected = nullptr;
    m_roots.clear();
    m_byLabel.clear();
    StructureChanged();
}

bool CSuperGridTree::MoveItem(CTreeItem* item, CTreeItem* newParent)
{
    if (item == nullptr || newParent == nullptr || item == newParent || IsChildOf(item, newParent)) {
        return false;
    }
    auto& siblings = item->m_parent != nullptr ? item->m_parent->m_children : m_roots;
    std::unique_ptr<CTreeItem> node = Detach(siblings, item);
    if (node == nullptr) {
        return false;
    }
    node->m_parent = newParent;
    newParent->m_children.push_back(std::move(node));
    StructureChanged();
    return true;
}

CTreeItem* CSuperGridTree::CopyItem(const CTreeItem* item, CTreeItem* newParent)
{
    if (item == nullptr || newParent == nullptr || item == newParent || IsChildOf(item, newParent)) {
        return nullptr;
    }
    SetRedraw(false);
    CTreeItem* copy = InsertItem(newParent, item->m_info);
    copy->m_collapsed = item->m_collapsed;
    for (const auto& child : item->m_children) {
        CopyItem(child.get(), copy);
    }
    SetRedraw(true);
    return copy;
}

namespace {

// The label as it sorts: case ignored, a group's closing colon left out
// (so "Depot 1:" comes before "Depot 10:").
std::string Folded(const std::string& text)
{
    std::string folded(!text.empty() && text.back() == ':' ? text.substr(0, text.size() - 1) : text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Groups first, then by folded label; equal keys keep their order. Each
// label is folded once, not at every comparison.
void SortChildren(std::vector<std::unique_ptr<CTreeItem>>& nodes)
{
    struct Keyed {
        bool group;
        std::string folded;
        std::unique_ptr<CTreeItem> node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(nodes.size());
    for (auto& node : nodes) {
        const bool group = node->Data().group;
        std::string folded = Folded(node->Data().label);
        keyed.push_back({group, std::move(folded), std::move(node)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group) {
            return a.group;
        }
        return a.folded < b.folded;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        nodes[i] = std::move(keyed[i].node);
    }
}

}  // namespace

void CSuperGridTree::SortBelow(CTreeItem& node)
{
    if (!node.HasChildren()) {
        return;
    }
    SortChildren(node.m_children);
    for (const auto& child : node.m_children) {
        SortBelow(*child);
    }
}

void CSuperGridTree::SortData()
{
    for (const auto& root : m_roots) {
        SortBelow(*root);
    }
    StructureChanged();
}

CTreeItem* CSuperGridTree::GetNext(const CTreeItem* start, const CTreeItem* item)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->HasChildren()) {
        return item->m_children.front().get();
    }
    for (const CTreeItem* node = item; node != nullptr && node != start; node = node->m_parent) {
        const CTreeItem* parent = node->m_parent;
        if (parent == nullptr) {
            return nullptr;
        }
        const std::size_t next = PlaceAmongSiblings(node) + 1;
        if (next < parent->m_children.size()) {
            return parent->m_children[next].get();
        }
    }
    return nullptr;
}

std::size_t CSuperGridTree::PlaceAmongSiblings(const CTreeItem* node)
{
    const auto& siblings = node->m_parent->m_children;
    const std::size_t remembered = node->m_placeAmongSiblings;
    if (remembered < siblings.size() && siblings[remembered].get() == node) {
        return remembered;
    }
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        siblings[i]->m_placeAmongSiblings = i;
    }
    return node->m_placeAmongSiblings;
}

void CSuperGridTree::Visit(const std::function<void(CTreeItem&)>& visit) const
{
    for (const auto& root : m_roots) {
        visit(*root);
        for (CTreeItem* node = GetNext(root.get(), root.get()); node != nullptr; node = GetNext(root.get(), node)) {
            visit(*node);
        }
    }
}

void CSuperGridTree::Index(CTreeItem* node)
{
    m_byLabel.emplace(node->m_info.label, node);
}

void CSuperGridTree::Unindex(const CTreeItem* node)
{
    std::vector<const CTreeItem*> gone {node};
    for (const CTreeItem* below = GetNext(node, node); below != nullptr; below = GetNext(node, below)) {
        gone.push_back(below);
    }
    for (const CTreeItem* n : gone) {
        for (auto [it, end] = m_byLabel.equal_range(n->m_info.label); it != end; ++it) {
            if (it->second == n) {
                m_byLabel.erase(it);
                break;
            }
        }
    }
}

// Whether a comes before b in tree order.
bool CSuperGridTree::IsBefore(const CTreeItem* a, const CTreeItem* b) const
{
    auto path = [](const CTreeItem* node) {
        std::vector<const CTreeItem*> chain;
        for (; node != nullptr; node = node->m_parent) {
            chain.insert(chain.begin(), node);
        }
        return chain;
    };
    const auto pa = path(a);
    const auto pb = path(b);
    std::size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) {
        ++i;
    }
    if (i == pa.size() || i == pb.size()) {
        return pa.size() < pb.size();  // an ancestor comes first
    }
    const auto& siblings = pa[i]->m_parent != nullptr ? pa[i]->m_parent->m_children : m_roots;
    for (const auto& sibling : siblings) {
        if (sibling.get() == pa[i]) {
            return true;
        }
        if (sibling.get() == pb[i]) {
            return false;
        }
    }
    return false;
}

CTreeItem* CSuperGridTree::Search(const std::string& label) const
{
    CTreeItem* best = nullptr;
    for (auto [it, end] = m_byLabel.equal_range(label); it != end; ++it) {
        if (it->second->m_info.label == label && (best == nullptr || IsBefore(it->second, best))) {
            best = it->second;
        }
    }
    if (best != nullptr) {
        return best;
    }
    CTreeItem* found = nullptr;
    for (const auto& root : m_roots) {
        for (CTreeItem* node = root.get(); node != nullptr && found == nullptr; node = GetNext(root.get(), node)) {
            if (node->m_info.label == label) {
                found = node;
            }
        }
        if (found != nullptr) {
            break;
        }
    }
    return found;
}

CTreeItem* CSuperGridTree::SearchEx(const CTreeItem* parent, const std::string& label)
{
    if (parent == nullptr) {
        return nullptr;
    }
    for (const auto& child : parent->m_children) {
        if (child->m_info.label == label) {
            return child.get();
        }
    }
    return nullptr;
}

bool CSuperGridTree::IsChildOf(const CTreeItem* ancestor, const CTreeItem* item)
{
    if (ancestor == nullptr || item == nullptr) {
        return false;
    }
    for (const CTreeItem* up = item->m_parent; up != nullptr; up = up->m_parent) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

void CSuperGridTree::Expand(CTreeItem* item)
{
    if (item != nullptr && item->m_collapsed) {
        item->m_collapsed = false;
        StructureChanged();
    }
}

void CSuperGridTree::Collapse(CTreeItem* item)
{
    if (item != nullptr && !item->m_collapsed) {
        item->m_collapsed = true;
        StructureChanged();
    }
}

bool CSuperGridTree::IsVisible(const CTreeItem* item)
{
    if (item == nullptr) {
        return false;
    }
    for (const CTreeItem* up = item->m_parent; up != nullptr; up = up->m_parent) {
        if (up->m_collapsed) {
            return false;
        }
    }
    return true;
}

void CSuperGridTree::RebuildIndex() const
{
    if (m_indexValid) {
        return;
    }
    m_visible.clear();
    m_indexOf.clear();
    std::function<void(CTreeItem*)> add = [&](CTreeItem* node) {
        m_indexOf[node] = static_cast<int>(m_visible.size());
        m_visible.push_back(node);
        if (!node->m_collapsed) {
            for (const auto& child : node->m_children) {
                add(child.get());
            }
        }
    };
    for (const auto& root : m_roots) {
        add(root.get());
    }
    m_indexValid = true;
}

int CSuperGridTree::NodeToIndex(const CTreeItem* item) const
{
    RebuildIndex();
    const auto it = m_indexOf.find(item);
    return it == m_indexOf.end() ? -1 : it->second;
}

CTreeItem* CSuperGridTree::IndexToNode(int index) const
{
    RebuildIndex();
    return index >= 0 && index < static_cast<int>(m_visible.size()) ? m_visible[index] : nullptr;
}

int CSuperGridTree::VisibleCount() const
{
    RebuildIndex();
    return static_cast<int>(m_visible.size());
}

void CSuperGridTree::SetCellText(CTreeItem* item, int column, const std::string& text)
{
    if (item == nullptr || (column == 0 ? item->m_info.label : item->m_info.SubItem(column)) == text) {
        return;  // unchanged: nothing to draw again
    }
    if (column == 0) {
        for (auto [it, end] = m_byLabel.equal_range(item->m_info.label); it != end; ++it) {
            if (it->second == item) {
                m_byLabel.erase(it);
                break;
            }
        }
        item->m_info.label = text;
        Index(item);
    } else {
        item->m_info.SetSubItem(column, text);
    }
    CellChanged(item, column);
}

void CSuperGridTree::SetCellColour(CTreeItem* item, int column, std::uint32_t colour)
{
    if (item == nullptr || CellColour(*item, column) == colour) {
        return;  // unchanged: nothing to draw again
    }
    if (colour == 0) {
        item->m_info.cellColours.erase(column);
    } else {
        item->m_info.cellColours[column] = colour;
    }
    CellChanged(item, column);
}

void CSuperGridTree::SetCellImage(CTreeItem* item, int column, int image)
{
    if (item != nullptr) {
        item->m_info.cellImages[column] = image;
        CellChanged(item, column);
    }
}

void CSuperGridTree::SetRowImage(CTreeItem* item, int image)
{
    if (item != nullptr) {
        item->m_info.image = image;
        CellChanged(item, 0);
    }
}

void CSuperGridTree::SetTextColour(CTreeItem* item, std::uint32_t colour)
{
    if (item != nullptr) {
        item->m_info.textColour = colour;
        CellChanged(item, -1);
    }
}

void CSuperGridTree::SetChecked(CTreeItem* item, bool checked)
{
    if (item != nullptr) {
        item->m_info.checked = checked;
        CellChanged(item, 0);
    }
}

std::uint32_t CSuperGridTree::CellColour(const CTreeItem& item, int column)
{
    const auto it = item.m_info.cellColours.find(column);
    return it == item.m_info.cellColours.end() ? 0 : it->second;
}

void CSuperGridTree::SetRedraw(bool on)
{
    if (!on) {
        ++m_redrawOffCount;
        return;
    }
    if (m_redrawOffCount > 0 && --m_redrawOffCount == 0 && m_pendingStructure) {
        m_pendingStructure = false;
        if (m_listener != nullptr) {
            m_listener->StructureChanged();
        }
    }
}

void CSuperGridTree::StructureChanged()
{
    m_indexValid = false;
    if (m_redrawOffCount > 0) {
        m_pendingStructure = true;
    } else if (m_listener != nullptr) {
        m_listener->StructureChanged();
    }
}

void CSuperGridTree::CellChanged(CTreeItem* item, int column)
{
    if (m_redrawOffCount > 0) {
        m_pendingStructure = true;  // drawn again whole when the batch ends
    } else if (m_listener != nullptr) {
        m_listener->CellChanged(item, column);
    }
}

}  // namespace platform::ui
