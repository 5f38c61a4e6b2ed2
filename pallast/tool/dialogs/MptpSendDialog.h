// "Send": the units that have messages to send, ticked, for the user to
// pick from.
//
// Only rows with a message count above 0 are listed, in list order, each
// ticked and carrying its unit's key. Send sets the selected flag of every
// row whose unit is ticked and closes; with nothing ticked it says so and
// stays open. The dialog never clears a flag, and Cancel sets none.
// The column layout is kept between runs.
#pragma once

#include "pallast/store/MptpUnitDialogSettings.h"
#include "pallast/tool/MptpDisplayMessageBox.h"

#include <QDialog>

#include <vector>

namespace platform::ui {
class CPersistentListCtrl;
}

class CMptpSendDialog : public QDialog {
public:
    static constexpr const char* kLayoutKey = "Layout\\MptpSendDialog\\MainList";

    // The rows must outlive the dialog.
    explicit CMptpSendDialog(std::vector<CUnitDialogSettings>* rows, QWidget* parent = nullptr);

    void OnSelectAll();
    void OnClearAll();
    // Send.
    void accept() override;

    platform::ui::CPersistentListCtrl& List() const { return *m_list; }

private:
    void FillList();

    std::vector<CUnitDialogSettings>* m_rows;
    platform::ui::CPersistentListCtrl* m_list;
    CMptpDisplayMessageBox m_messageBox;
};
