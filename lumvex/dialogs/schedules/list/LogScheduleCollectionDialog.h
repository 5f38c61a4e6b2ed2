// "Call Schedules": every call schedule in a list, with the buttons and
// context menu to create, edit and delete them. The rules live in
// CScheduleList; the window shows its rows and keeps the selection in step.
#pragma once

#include "lumvex/dialogs/schedules/list/ScheduleList.h"

#include <QDialog>

class QMenu;
class QPushButton;

namespace platform::ui {
class CPersistentListCtrl;
}

namespace schedulelist {
// The schedule editor as the list runs it: modal over the parent.
ScheduleEditorRun ModalScheduleEditor(QWidget* parent = nullptr);
}  // namespace schedulelist

class CLogScheduleCollectionDialog : public QDialog {
public:
    CLogScheduleCollectionDialog(CLogScheduleCollection& schedules, schedulelist::IScheduleListBackEnd& backEnd,
                                 schedulelist::ScheduleEditorRun editor, QWidget* parent = nullptr,
                                 platform::IUserServices& ui = platform::UserServices());

    struct Controls {
        platform::ui::CPersistentListCtrl* list = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* close = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }
    schedulelist::CScheduleList& Model() { return m_model; }

    void UpdateSchedulesList();
    QMenu* BuildContextMenu();  // null without a selection

    static constexpr const char* kListLayoutKey = "Layout\\LogScheduleCollectionDialog\\MainList";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void SelectionChanged();

    schedulelist::CScheduleList m_model;
    Controls m_ui;
};
