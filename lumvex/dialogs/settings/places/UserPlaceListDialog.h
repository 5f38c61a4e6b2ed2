// The list of all user places: edit, delete and locate them, and show or
// hide their address and geofence areas on the map.
//
// The rules live in CUserPlaceListModel; the window shows the rows with
// their icons, sorts them by any column, and keeps its placement and
// column layout under "Layout\UserPlaceListDialog".
#pragma once

#include "lumvex/dialogs/settings/places/UserPlaceListModel.h"
#include "platform/ui/ListCtrlSort.h"
#include "platform/ui/ResizeableDialog.h"

#include <functional>

class QPushButton;

namespace platform::ui {
class CPersistentListCtrl;
}

class CUserPlaceListDialog : public platform::ui::CResizeableDialog {
public:
    CUserPlaceListDialog(CUserPlaceCollection* places, ISetModifier* geofenceSetModifier, QWidget* parent = nullptr,
                         platform::IDispatcher* dispatcher = nullptr);

    // How Edit runs the place editor (the modal editor by default; tests
    // give their own).
    void SetEditorRunner(CUserPlaceListModel::RunEditor runner) { m_runEditor = std::move(runner); }

    struct Controls {
        platform::ui::CPersistentListCtrl* list = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* go = nullptr;
        QPushButton* showArea[2] = {};  // address, geofence
        QPushButton* hideArea[2] = {};
        QPushButton* showAll[2] = {};
        QPushButton* hideAll[2] = {};
        QPushButton* report = nullptr;  // never shown
        QPushButton* close = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }
    const CUserPlaceListModel& GetModel() const { return m_model; }

    void SortByColumn(int column);
    void accept() override;  // Close and the close box

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void FillList();
    void ApplySort();
    void ShowSelected();
    void SelectionChanged();
    void UpdateButtons(bool justFilled = false);

    CUserPlaceListModel m_model;
    CUserPlaceListModel::RunEditor m_runEditor;
    Controls m_ui;
    platform::ui::ListSortState m_sort;
};
