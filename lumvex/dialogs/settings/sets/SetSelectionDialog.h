// The set editor: the named sets of one item collection (phonebook entries,
// or user places used as geofences) and the items of each set, within the
// bytes a set may take when uploaded to a unit.
//
// The rules live in CSetSelectionModel; the window shows the sets, a name
// edit for the pending set action, and the two item lists as a list-box
// pair. Moves stay in the window until Save; Undo reloads the set.
//
// Before the dialog runs the caller sets the collections, the title word,
// the item noun, the upload limit and the set to select; without a title
// the dialog shows nothing and fills nothing.
#pragma once

#include "lumvex/dialogs/settings/sets/SetSelectionModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform::ui {
class CListBoxPair;
class CPersistentListCtrl;
}  // namespace platform::ui

class CSetSelectionDialog : public QDialog {
public:
    explicit CSetSelectionDialog(QWidget* parent = nullptr);

    void SetCollections(IOrbelCollection* items, CSetCollection* sets) { m_model.SetCollections(items, sets); }
    void SetDialogTitle(const std::string& title) { m_model.SetDialogTitle(title); }
    void SetItemsName(const std::string& noun) { m_model.SetItemsName(noun); }
    void SetMaxUploadBytes(long bytes) { m_model.SetMaxUploadBytes(bytes); }
    void SetSelectedSet(const Cint64& id) { m_model.SetSelectedSet(id); }

    // Fills the dialog from what was set; runs by itself when first shown.
    void Initialise();

    const CSetSelectionModel& GetModel() const { return m_model; }

    struct Controls {
        platform::ui::CPersistentListCtrl* sets = nullptr;
        QLineEdit* name = nullptr;
        QLabel* nameLabel = nullptr;
        QLabel* availableLabel = nullptr;
        QLabel* inSetLabel = nullptr;
        QListWidget* available = nullptr;
        QListWidget* inSet = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* newSet = nullptr;
        QPushButton* renameSet = nullptr;
        QPushButton* copySet = nullptr;
        QPushButton* deleteSet = nullptr;
        QPushButton* accept = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* save = nullptr;
        QPushButton* undo = nullptr;
        QPushButton* close = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }
    platform::ui::CListBoxPair& GetPair() { return *m_pair; }

    void accept() override;  // Close
    void reject() override;  // Escape and the close box

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void FillSetList(const Cint64& select);
    void LoadSelected();
    void StartAction(CSetSelectionModel::EAction action);
    void OnAccept();
    void OnCancel();
    void OnSave();
    void UpdateControls();
    Cint64 SelectedRowSet() const;

    CSetSelectionModel m_model;
    Controls m_ui;
    platform::ui::CListBoxPair* m_pair = nullptr;
    bool m_initialised = false;
};
