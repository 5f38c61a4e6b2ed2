// The phone tool's main dialog: the unit tree and the page tree on the
// left, the settings pages on the right, "Send Updates" and "Close" (or
// "Exit") under the trees, and the Unit menu.
//
// The dialog is a view over the window-free model: it fills the model's
// hooks while it lives (pages, unit tree, the unit settings, send and load
// dialogs) and hands every command to it. A change of selection stores the
// pages into the unit left and loads the one chosen; a group or nothing
// selected disables the pages. Closing asks when changes were not sent;
// however the dialog ends, the store is written and the pages' shown marks
// are cleared, so the next run starts afresh.
//
// Invariants: tree items carry 0 for a group and their key for a unit; the
// page on show always applies the enabling of the tree's selection.
#pragma once

#include "pallast/pages/MptpPages.h"
#include "pallast/tool/MptpBenefonDialogModel.h"
#include "pallast/tool/dialogs/MptpAddUnitDlg.h"
#include "platform/ui/PrefsDialog.h"

#include <QAction>

#include <map>

class QPushButton;
class QStatusBar;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

class CMptpBenefonDialog : public platform::ui::CZelkPrefsDialog {
public:
    // The menu's commands.
    enum ECommand : int {
        eClearAllSettings = 46000,
        eEdit = 46001,
        eDelete = 46002,
        eAdd = 46003,
        eUndoChanges = 46004,
        eUnitSettings = 46005,
        eExit = 46006,
        eCopySettings = 46007,
    };

    explicit CMptpBenefonDialog(CMptpBenefonDialogModel& model, QWidget* parent = nullptr);
    ~CMptpBenefonDialog() override;

    // Runs a menu command; false when the menu does not hold it.
    bool RunCommand(ECommand command);
    void OnSendUpdates();
    // Close or File, Exit; also Escape and the window's close box.
    void reject() override;
    void done(int result) override;

    QTreeWidget& UnitTree() const { return *m_unitTree; }
    QPushButton& CloseButton() const { return *m_closeButton; }
    QPushButton& SendButton() const { return *m_sendButton; }
    QMenuBar& MenuBar() const { return *m_menuBar; }
    CMptpPageSet& Pages() { return m_pages; }
    CMptpAddUnitDlg& UnitDialog() { return m_unitDialog; }
    // The item of a unit, or of a group by its label; null when missing.
    QTreeWidgetItem* UnitItem(std::uint32_t key) const;
    QTreeWidgetItem* GroupItem(const std::string& group) const;

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void BuildMenu();
    void FillHooks();
    void FillUnitTree();
    void InsertUnitInTree(const CMptpBenefonUnit& unit);
    void OnUnitSelChanged(QTreeWidgetItem* current);
    bool RunUnitDialog(CMptpBenefonDialogModel::UnitDialogRequest& request);
    void EnablePages(bool unitSelected, int typeIndex);

    CMptpBenefonDialogModel& m_model;
    CMptpPageSet m_pages;
    CMptpAddUnitDlg m_unitDialog;
    QTreeWidget* m_unitTree;
    QPushButton* m_sendButton;
    QPushButton* m_closeButton;
    QMenuBar* m_menuBar;
    QStatusBar* m_statusBar;
    std::map<int, QAction*> m_commands;
    bool m_saveDue = false;  // shown and not yet ended: the store is written when the window goes
};
