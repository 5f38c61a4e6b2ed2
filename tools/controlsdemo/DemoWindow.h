// The demo's window: one group per kind of control, and buttons that open
// the dialogs.
#pragma once

#include "lumvex/views/AnimateCtrlEx.h"
#include "lumvex/views/ColorCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListCtrlSort.h"
#include "platform/ui/ResizeableDialog.h"

#include <QLabel>

// A forward declaration is enough, because this header only handles pointers to the type.
class QGroupBox;

class DemoWindow : public platform::ui::CResizeableDialog {
public:
    DemoWindow();

private:
    QGroupBox* MakeList();
    QGroupBox* MakeEdits();
    QGroupBox* MakeEnablingBoxes();
    QGroupBox* MakeColoursAndFonts();
    QGroupBox* MakeAnimations();
    QGroupBox* MakeDialogs();
    QGroupBox* MakeListBoxPair();
    void SortList(int column);
    void RunProgress();

    // This and the two pointers below start null and must be set before anything uses them; the
    // class declares no destructor, so it deletes none of them itself.
    platform::ui::CPersistentListCtrl* m_list = nullptr;
    platform::ui::ListSortState m_sort;
    CColorCtrl<QLabel>* m_swatchLabel = nullptr;
    QLabel* m_result = nullptr;
};
