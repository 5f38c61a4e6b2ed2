// The tree-structured grid control: a list with a tree of rows, per-cell
// texts, background colours and images, a tick box on every row, expand and
// collapse, drag and drop of rows with a notice before the move, and a
// column layout kept under a "Layout\..." key. It draws a CSuperGridTree
// (which holds the rows) through an item model, so whoever owns the tree can
// change it with or without the window.
//
// Invariants:
// - The control never changes a tick by itself: a click on a tick box is
//   reported (TickClicked) and the owner decides.
// - A drop is reported first (DropRequested with target and dragged row);
//   the row moves only when the owner answers true, and never under itself
//   or a row below it. While drags are refused nothing is dragged.
// - Expansion in the window and in the tree stay the same.
// - The selection of the window is the tree's selection.
// - Cell changes are drawn together once the user-interface thread is free
//   again, so a burst of reports costs one repaint.
#pragma once

#include "platform/ui/SuperGridTree.h"

#include <QPixmap>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class CSuperGridModel;

struct SuperGridColumn {
    std::string header;
    int width;
    // The widest text the column's cells show (a time stamp of the
    // column's format), given at least the room it needs; empty: none.
    std::string widest = {};
};

class CSuperGridCtrl : public QTreeView {
public:
    using RowImageRule = std::function<int(const CTreeItem&)>;
    using TickHandler = std::function<void(CTreeItem*, bool ticked)>;
    using DropHandler = std::function<bool(CTreeItem* target, CTreeItem* dragged)>;

    CSuperGridCtrl(CSuperGridTree& tree, std::string layoutKey, QWidget* parent = nullptr);
    ~CSuperGridCtrl() override;

    void SetColumns(const std::vector<SuperGridColumn>& columns);
    int ColumnCount() const;
    // Images by index; an index without image shows nothing.
    void SetImageList(std::vector<QPixmap> images);
    void SetRowImageRule(RowImageRule rule);
    void SetTickHandler(TickHandler handler) { m_onTick = std::move(handler); }
    void SetDropHandler(DropHandler handler) { m_onDrop = std::move(handler); }
    void SetDragAllowed(std::function<bool()> allowed) { m_dragAllowed = std::move(allowed); }

    bool RestoreLayout();
    bool SaveLayout();

    // Shows the tree's selection and scrolls it into view.
    void ShowSelection();
    CSuperGridTree& Tree() { return m_tree; }
    // For tests: the drop as the mouse would give it.
    bool DropRow(CTreeItem* target, CTreeItem* dragged);

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    friend class CSuperGridModel;
    void ApplyExpansion();

    CSuperGridTree& m_tree;
    std::string m_layoutKey;
    CSuperGridModel* m_model;
    TickHandler m_onTick;
    DropHandler m_onDrop;
    std::function<bool()> m_dragAllowed;
    bool m_syncing = false;
};

}  // namespace platform::ui
