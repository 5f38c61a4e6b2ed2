// A drop-down list whose list is a fleet tree: a read-only text field, a
// drop-down button and a pop-up tree below the control (above it near the
// screen's bottom). The parent hears of it through combo-box style codes.
// Accepting (Enter, double click, Tab) puts the item's text in the field;
// Escape or a click elsewhere puts back the item selected when it opened.
// Invariants: the field changes only by SetWindowText, SelectString and
// acceptance; IsDropped() is true exactly while the tree shows.
#pragma once

#include <functional>

#include <QWidget>

#include "lumvex/views/replay/treecombo/TreePaths.h"

namespace fleettree {
class CFleetTreeCtrl;
}
class QLineEdit;
class QToolButton;

namespace treecombo {

class CTreeCombo : public QWidget {
public:
    enum Notification { eSelChange = 1, eDblClk = 2, eSetFocus = 3, eKillFocus = 4, eDropDown = 7, eSelEndOk = 9,
                        eSelEndCancel = 10 };
    static constexpr int kDefaultDroppedSize = 200;

    explicit CTreeCombo(QWidget* parent = nullptr);

    fleettree::CFleetTreeCtrl& GetTree() { return *m_tree; }
    CTreePaths& Paths() { return m_paths; }
    QString GetWindowText() const;
    void SetWindowText(const QString& text);
    QTreeWidgetItem* SelectString(const QString& path);
    void ShowDropDown(bool show);
    bool IsDropped() const { return m_dropped; }

    std::function<void(int code)> notify;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DisplayTree();
    void AcceptSelection();
    void CancelSelection(bool tellParent);
    void Notify(int code);

    fleettree::CFleetTreeCtrl* m_tree = nullptr;
    CTreePaths m_paths;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_savedPath;
    bool m_dropped = false;
};

}  // namespace treecombo
