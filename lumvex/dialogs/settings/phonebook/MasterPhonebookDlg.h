// The master phonebook editor: the office's list of numbers that units may
// call, accept calls from or send alerts to.
//
// The window shows the phonebook's entries and an entry area; the rules live
// in CMasterPhonebookEditor. Every Add, Update and Delete reaches the
// phonebook and its sets at once. The phonebook's vCard file is written when
// the dialog closes with Close, and on Escape or the close box when anything
// changed, so no change in memory is left out of the file; a failed write is
// reported and leaves the former file whole.
//
// The ">>" expander shows the attribute groups by widening the dialog; the
// height never changes.
#pragma once

#include "lumvex/dialogs/settings/phonebook/MasterPhonebookEditor.h"
#include "platform/ui/ListCtrlSort.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class CMasterPhonebook;
class CPhonebookEntry;
class ISetModifier;

namespace platform::ui {
class CEnablingGroupBoxStatic;
class CPersistentListCtrl;
class CValidatingAlphanumericEdit;
}  // namespace platform::ui

class CMasterPhonebookDlg : public QDialog {
public:
    // The columns of the entry list.
    enum Column { kShortNameColumn = 0, kVoiceNumberColumn = 1, kFullNameColumn = 2 };

    CMasterPhonebookDlg(CMasterPhonebook& phonebook, ISetModifier* modifier, std::filesystem::path vcardPath,
                        QWidget* parent = nullptr, const std::string& applicationName = "KOVRA");

    // The controls, for tests and the demo.
    struct Controls {
        platform::ui::CPersistentListCtrl* list = nullptr;
        QLineEdit* shortName = nullptr;
        platform::ui::CValidatingAlphanumericEdit* number = nullptr;
        QLineEdit* fullName = nullptr;
        QPushButton* add = nullptr;
        QPushButton* update = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* undo = nullptr;
        QPushButton* submit = nullptr;
        QPushButton* close = nullptr;
        QPushButton* expander = nullptr;
        platform::ui::CEnablingGroupBoxStatic* ardoGroup = nullptr;
        platform::ui::CEnablingGroupBoxStatic* applicationGroup = nullptr;
        QCheckBox* attribute[6] = {};  // voice, spot, track, SOS, geofence, warnings
        QWidget* marker = nullptr;     // the attribute area, hidden while collapsed
    };
    const Controls& GetControls() const { return m_ui; }

    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }
    void SortByColumn(int column);

    void accept() override;  // Close
    void reject() override;  // Escape and the close box

private:
    void Build(const std::string& applicationName);
    void FillList();
    void InsertRow(CPhonebookEntry* entry);
    void SelectEntry(const CPhonebookEntry* entry);
    CPhonebookEntry* SelectedEntry() const;
    void ApplySort();
    void FillEntryArea();
    SPhonebookForm ReadForm() const;
    void UpdateButtons();
    void UserChangedEntry();
    void ShowFailure(const SPhonebookCheckFailure& failure, const SPhonebookForm& form);
    void FocusShortName();

    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnUndo();
    void WriteFile();

    CMasterPhonebook& m_phonebook;
    CMasterPhonebookEditor m_editor;
    std::filesystem::path m_vcardPath;
    Controls m_ui;
    platform::ui::ListSortState m_sort;
    bool m_expanded = false;
    int m_collapsedWidth = 0;
    int m_fullWidth = 0;
    bool m_filling = false;   // the entry area is being filled, not typed in
    bool m_undoWanted = false;
};
