// "Units Collection": every unit of the fleet in a sortable list, with the
// buttons and context menu to call, create, edit and delete them.
//
// The rules live in CUnitList; the window shows its rows (the row colour by
// unit type, the number that will be dialled in dark green), keeps the
// selection in step with it, sorts by any column without regard to case,
// and keeps its placement and column layout under
// "Layout\VehicleCollectionDialog".
#pragma once

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/dialogs/units/list/UnitList.h"
#include "platform/ui/ListCtrlSort.h"
#include "platform/ui/ResizeableDialog.h"

class QMenu;
class QPushButton;

namespace platform::ui {
class CPersistentListCtrl;
}

namespace unitslist {

// The unit editor as the list runs it: built on the document's collections,
// the two preferences and its ways out, modal over the parent.
struct UnitEditorSettings {
    CEditUnitZelkPrefsDialog::Sources sources;
    bool showCompatibleMode = false;
    int temperatureUnit = 0;
    CEditUnitZelkPrefsDialog::Services services = CEditUnitZelkPrefsDialog::DefaultServices();
};
UnitEditorRun ModalUnitEditor(UnitEditorSettings settings, QWidget* parent = nullptr);

}  // namespace unitslist

class CVehicleCollectionDialog : public platform::ui::CResizeableDialog {
public:
    CVehicleCollectionDialog(CVehicleCollection& units, unitslist::IUnitListBackEnd& backEnd,
                             unitslist::UnitEditorRun editor, QWidget* parent = nullptr,
                             platform::IUserServices& ui = platform::UserServices());

    struct Controls {
        platform::ui::CPersistentListCtrl* list = nullptr;
        QPushButton* call = nullptr;
        QPushButton* add = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* close = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }
    unitslist::CUnitList& Model() { return m_model; }

    void UpdateVehiclesList();
    void SortByColumn(int column);
    const platform::ui::ListSortState& SortState() const { return m_sort; }
    // The context menu of the selected unit; null when nothing is selected.
    QMenu* BuildContextMenu();

    static constexpr const char* kPlacementKey = "Layout\\VehicleCollectionDialog";
    static constexpr const char* kListLayoutKey = "Layout\\VehicleCollectionDialog\\VehicleListCtrl";

protected:
    // A double click on the list: on a row it edits that unit, on empty
    // space it makes a new one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void SortList();
    void SelectionChanged();
    void UpdateButtons();

    unitslist::CUnitList m_model;
    std::vector<unitslist::UnitRow> m_rows;  // by item data: the fill order
    Controls m_ui;
    platform::ui::ListSortState m_sort;
};
