// The editor of one user place: its labels, its use as an address and as a
// geofence, the geofence's rules, and its symbol and colour on the map.
//
// The dialog works on copies of the place's fields (CUserPlaceEditor) and
// writes them into the place only when OK passes the checks; Cancel leaves
// the place alone. GetUserPlaceChanged tells the caller that a
// geofence-relevant control was touched, so the geofence sets holding the
// place are stamped for upload.
//
// The ">>" expander widens the dialog to show the geofence attributes; the
// height never changes.
#pragma once

#include "lumvex/dialogs/settings/places/UserPlaceEditor.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class CUserPlace;

namespace platform::ui {
class CXTColorPicker;
}

class CUserPlaceDialog : public QDialog {
public:
    CUserPlaceDialog(CUserPlace* place, bool isNew, QWidget* parent = nullptr);

    std::uint8_t GetSymbolChar() const { return m_fields.symbolChar; }
    std::uint32_t GetSymbolColour() const { return m_fields.symbolColour; }
    const std::string& GetMapLabelText() const { return m_fields.mapLabel; }
    const std::string& GetReportLabelText() const { return m_fields.reportLabel; }
    bool GetUserPlaceChanged() const { return m_editor.GetUserPlaceChanged(); }

    struct Controls {
        QLineEdit* mapLabel = nullptr;
        QLineEdit* reportLabel = nullptr;
        QCheckBox* useAsAddress = nullptr;
        QLineEdit* addressRadius = nullptr;
        QCheckBox* useAsGeofence = nullptr;
        QLineEdit* geofenceRadius = nullptr;
        QRadioButton* enterLeave[4] = {};  // None, Enter, Leave, Both
        QPushButton* change = nullptr;
        platform::ui::CXTColorPicker* colour = nullptr;
        QListWidget* symbols = nullptr;
        QLabel* symbolDisplay = nullptr;
        QPushButton* expander = nullptr;
        QWidget* marker = nullptr;  // the geofence attributes, hidden while collapsed
        QTimeEdit* start = nullptr;
        QTimeEdit* end = nullptr;
        QLabel* nextDay = nullptr;
        QCheckBox* weekdays[7] = {};  // Sunday first
        QCheckBox* firstActivation = nullptr;
        QLineEdit* threshold = nullptr;
        QRadioButton* sms[3] = {};  // during, outside, don't send
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }

    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }
    // Shows or hides the symbol list ("Change").
    void ToggleSymbolList();
    void ChooseSymbol(int index);

    void accept() override;  // OK

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* BuildGeofenceAttributes();
    void ShowFields();
    SUserPlaceFields ReadFields() const;
    void ApplyEnabling();
    void ShowSymbol();

    CUserPlace* m_place;
    SUserPlaceFields m_fields;
    CUserPlaceEditor m_editor;
    Controls m_ui;
    bool m_expanded = false;
    int m_collapsedWidth = 0;
    int m_fullWidth = 0;
};
