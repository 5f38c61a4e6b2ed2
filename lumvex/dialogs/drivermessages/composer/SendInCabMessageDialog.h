// The composer's window: tick units in the fleet tree, pick or edit a
// preset, choose the permitted replies and delivery, and Send. The rules
// live in CInCabComposer; this dialog shows them.
#pragma once

#include "lumvex/dialogs/drivermessages/composer/InCabComposer.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace fleettree {
class CFleetTreeCtrl;
}
namespace platform::ui {
class CChoiceWindowBtn;
}

namespace drivermessages {

class CInCabEdit;

class CSendInCabMessageDialog : public QDialog {
public:
    CSendInCabMessageDialog(IOrbelDoc* document, EDialogType type, COrbelPrefs& prefs, IComposerHost& host,
                            QWidget* parent = nullptr, CSerialSource* serials = nullptr);
    ~CSendInCabMessageDialog() override;

    void SetPreselectedVehicles(const UnitIds& units) { m_preselected = units; }
    // The modal run: true when a message was posted.
    bool Run();
    // Opens the preset send texts editor ("Manage Presets..."); by default
    // CPresetSendMessagesDialog over the document.
    void SetManagePresets(std::function<void()> manage) { m_managePresets = std::move(manage); }

    // Set up as on opening (Run calls it; tests and the demo may call it
    // before showing the dialog without a modal run).
    void Initialise();

    // Its parts, for tests and the demo.
    fleettree::CFleetTreeCtrl& Tree() const { return *m_tree; }
    QComboBox& Presets() const { return *m_presets; }
    CInCabEdit& Edit() const { return *m_edit; }
    QLabel& Counter() const { return *m_counter; }
    QLabel& SecondaryWarning() const { return *m_warning; }
    QCheckBox& DeliverBySms() const { return *m_bySms; }
    QCheckBox& ReplyUrgent() const { return *m_replyUrgent; }
    platform::ui::CChoiceWindowBtn& Responses() const { return *m_responses; }
    QGroupBox& ResponseGroup() const { return *m_responseGroup; }
    void OnSend();
    void OnNewPreset();

private:
    void BuildLayout();
    void FillPresets(int selectIndex);
    void OnPresetChosen(int row);
    void UpdateSecondaryWarning();

    std::unique_ptr<CInCabComposer> m_composer;
    UnitIds m_preselected;
    std::function<void()> m_managePresets;
    fleettree::CFleetTreeCtrl* m_tree = nullptr;
    QComboBox* m_presets = nullptr;
    CInCabEdit* m_edit = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_warning = nullptr;
    QCheckBox* m_bySms = nullptr;
    QCheckBox* m_replyUrgent = nullptr;
    QGroupBox* m_responseGroup = nullptr;
    platform::ui::CChoiceWindowBtn* m_responses = nullptr;
    bool m_initialised = false;
};

}  // namespace drivermessages
