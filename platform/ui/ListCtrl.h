// Report-style list controls: rows of cell texts under a header.
//
// CListCtrl gives the windows the list operations they were written against
// (columns, items by index, sub-item texts, item data, check boxes, a sort
// arrow) over a QTreeWidget without a tree. CPersistentListCtrl adds the
// column layout kept under a "Layout\..." key, and both paint striped rows
// and the row and cell colours the windows set.
//
// Invariants:
// - Texts are Windows-1252 bytes at this interface.
// - Item indexes run 0..GetItemCount()-1 in the order shown; a bad index is
//   refused (false, "" or 0), never a crash.
// - The list never sorts itself: rows move only through InsertItem,
//   DeleteItem and ReorderItems. The sort arrow only shows a direction.
// - Rows are always selected whole, so LVS_EX_FULLROWSELECT changes
//   nothing; user colours are enabled from the start.
// - Colour precedence when painting a cell: the cell's colour, then its
//   row's colour (while user colours are enabled), then the stripe of an odd
//   row (while striping is enabled), then the list's own colours.
#pragma once

#include "platform/ui/QtText.h"

#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Extended styles.
constexpr std::uint32_t LVS_EX_GRIDLINES = 0x01;
constexpr std::uint32_t LVS_EX_CHECKBOXES = 0x04;
constexpr std::uint32_t LVS_EX_HEADERDRAGDROP = 0x10;
constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20;

// A colour value meaning "none set".
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

class CListCtrl : public QTreeWidget {
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Columns. A width below 0 keeps the header's default. Returns the
    // column's index, or -1.
    int InsertColumn(int column, const std::string& title, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    std::string GetColumnTitle(int column) const;

    // Items. InsertItem clamps the index into 0..count and returns where
    // the row went.
    int InsertItem(int item, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    bool DeleteItem(int item);
    void DeleteAllItems();
    bool SetItemData(int item, std::intptr_t data);
    std::intptr_t GetItemData(int item) const;
    // The selected row, or -1.
    int GetSelectedItem() const;
    bool SelectItem(int item);

    void SetExtendedStyle(std::uint32_t styles);
    std::uint32_t GetExtendedStyle() const { return m_extendedStyle; }
    // Check boxes appear with LVS_EX_CHECKBOXES.
    bool SetCheck(int item, bool checked);
    bool GetCheck(int item) const;

    // A clickable header showing a sort arrow, or a plain one.
    void SetHeaderSortArrows(bool enable);
    void SetSortArrow(int column, bool ascending);
    int GetSortArrowColumn() const { return m_sortColumn; }
    bool IsSortArrowAscending() const { return m_sortAscending; }

    // Rows in the given order: order[i] is the present index of the row
    // that becomes row i; false (nothing moved) unless it is a permutation.
    bool ReorderItems(const std::vector<int>& order);

    // Colours (COLORREF; CLR_DEFAULT leaves that colour alone).
    void EnableStripedBackground(bool enable, bool redraw = true);
    bool IsStripedBackground() const { return m_striped; }
    void EnableUserItemColor(bool enable);
    bool IsUserItemColor() const { return m_userColors; }
    bool SetRowColor(int item, COLORREF text, COLORREF background);
    bool SetItemColor(int item, int subItem, COLORREF text, COLORREF background);
    // Removes the cell's colour; subItem -1 removes the row's colour.
    bool RemoveItemColor(int item, int subItem);

    static constexpr COLORREF kStripeColor = RGB(0xE8, 0xEE, 0xF7);
    static constexpr COLORREF kGridColor = RGB(0xC0, 0xC0, 0xC0);

private:
    class ColorDelegate;
    friend class ColorDelegate;

    QTreeWidgetItem* Item(int item) const;
    bool IsColumn(int subItem) const;
    void ApplyCheckBox(QTreeWidgetItem* item) const;

    std::vector<int> m_formats;
    std::uint32_t m_extendedStyle = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_striped = false;
    bool m_userColors = true;
};

// A list whose column widths and order are kept under a layout key.
class CPersistentListCtrl : public CListCtrl {
public:
    // With keepUpToDate the layout is written shortly after every change the
    // user makes, and when the list is destroyed.
    explicit CPersistentListCtrl(std::string layoutKey, bool keepUpToDate = true, QWidget* parent = nullptr);
    ~CPersistentListCtrl() override;

    // Restores the saved layout of the present columns; false when none was
    // saved or it does not fit them.
    bool RestoreLayout();
    bool SaveLayout();
    const std::string& GetLayoutKey() const { return m_layoutKey; }

private:
    void LayoutChanged();
    bool ApplySavedLayout();

    std::string m_layoutKey;
    bool m_keepUpToDate;
    bool m_dirty = false;
    QTimer m_saveTimer;
};

}  // namespace platform::ui
