// Two sorted list boxes between which the user moves items: "available" on
// the left, "chosen" on the right.
//
// CListBoxPair is laid over list boxes and buttons a dialog already holds:
// the add button moves the left box's selected item to the right box, the
// remove button moves the right box's selected item back, and a double click
// in either box moves the item clicked. Each entry carries an item value (an
// address the dialog gives, never owned by the pair). After every move the
// callback hears which way the item went and its value.
//
// Invariants:
// - Both boxes stay sorted by text, without regard to letter case; entries
//   whose texts compare equal keep the order they were added in.
// - A move keeps the entry's text and value; the moved entry becomes the
//   selected entry of the box it went to.
// - A button is enabled only while the pair is enabled and its source box
//   has a selected entry.
// - Texts are Windows-1252 bytes at this interface.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform::ui {

class CListBoxPair : public QObject {
public:
    enum Side { Left = 0, Right = 1 };
    // Called after a move: the side the item came from and its value.
    using MoveCallback = std::function<void(Side from, std::intptr_t value)>;

    CListBoxPair(QListWidget* left, QListWidget* right, QPushButton* add, QPushButton* remove);

    void SetMoveCallback(MoveCallback callback) { m_onMove = std::move(callback); }

    // Adds an entry in its sorted place and returns its row.
    int AddItem(Side side, const std::string& text, std::intptr_t value);
    void Clear();
    int GetCount(Side side) const;
    std::string GetText(Side side, int row) const;
    std::intptr_t GetValue(Side side, int row) const;
    // Moves the entry at the row to the other box; false for a bad row.
    bool MoveItem(Side from, int row);

    void SetEnabled(bool enable);
    bool IsEnabled() const { return m_enabled; }

    QListWidget* Box(Side side) const { return side == Left ? m_left : m_right; }

private:
    void MoveSelected(Side from);
    void UpdateButtons();

    QListWidget* m_left;
    QListWidget* m_right;
    QPushButton* m_add;
    QPushButton* m_remove;
    MoveCallback m_onMove;
    bool m_enabled = true;
};

}  // namespace platform::ui
