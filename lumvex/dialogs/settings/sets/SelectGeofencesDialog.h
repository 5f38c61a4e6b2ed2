// The geofence chooser: picks geofences out of a prepared geofence upload
// into another, with the inside/outside/deactivate choice and the interval
// of the unit's check (for a phone unit that takes its geofence by SMS).
//
// The rules live in CGeofenceChoice. OK gives the target copies of the
// chosen headers, so the source and the target each delete only their own.
#pragma once

#include "lumvex/dialogs/settings/sets/GeofenceChoice.h"

#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace platform::ui {
class CPersistentListCtrl;
}

class CSelectGeofencesDialog : public QDialog {
public:
    CSelectGeofencesDialog(CGeofenceUpload& source, CGeofenceUpload& target, QWidget* parent = nullptr);

    void AllowOnlySingleSelection();
    void SetSingleAllowedSelection(long row);
    void SetOKButtonText(const std::string& text);

    long GetSingleAllowedSelection() const { return m_choice.GetSingleAllowedSelection(); }
    int GetInsideOutsideRadioValue() const { return m_choice.GetRadio(); }
    long GetMinsInterval() const { return m_minutes; }

    struct Controls {
        platform::ui::CPersistentListCtrl* list = nullptr;
        QGroupBox* notify = nullptr;
        QRadioButton* radio[3] = {};  // Inside, Outside, Deactivate
        QLineEdit* interval = nullptr;
        QLabel* intervalLabel = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }

    void accept() override;

private:
    void Build();
    void Checked(QTreeWidgetItem* item);
    void ShowChecks();
    void UpdateControls();

    CGeofenceUpload& m_source;
    CGeofenceUpload& m_target;
    CGeofenceChoice m_choice;
    Controls m_ui;
    long m_minutes = 5;
    bool m_showingChecks = false;
};
