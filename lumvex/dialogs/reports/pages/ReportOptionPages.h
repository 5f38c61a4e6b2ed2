// The seven option pages of the report centre, each a thin view over its
// values (ReportPageValues.h): ShowValues puts the values into the
// controls, ReadValues takes the user's changes back. The rules live in the
// value objects; the pages only keep the controls' enabled state in line
// with them.
//
// A frame switches only the controls inside it (its children): the pages
// lie stacked over one another, so switching by rectangle would reach the
// controls of the other pages and of the centre.
#pragma once

#include "lumvex/dialogs/reports/ReportPageValues.h"
#include "platform/ui/StackedDialog.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

class QGroupBox;

namespace platform::ui {
class CPersistentListCtrl;
}  // namespace platform::ui

namespace reportpages {

class CDruskAccuracyControls;

class CReportOptionPage : public platform::ui::TStackedPage {
public:
    virtual void ShowValues() {}
    virtual void ReadValues() {}

protected:
    // The page's group box with the given title, filling the page.
    QWidget* Frame(const char* title);
};

class CReportEmptySubDialog : public CReportOptionPage {
public:
    CReportEmptySubDialog();
};

class CReportDriverSubDialog : public CReportOptionPage {
public:
    static constexpr const char* kLayoutKey = "Layout\\ReportDriverSubDialog\\MainList";
    explicit CReportDriverSubDialog(CDriverPageValues& values);
    void ShowValues() override;
    void ReadValues() override;
    platform::ui::CPersistentListCtrl* List() const { return m_list; }

private:
    CDriverPageValues& m_values;
    platform::ui::CPersistentListCtrl* m_list;
};

class CReportGeofenceSubDialog : public CReportOptionPage {
public:
    static constexpr const char* kLayoutKey = "Layout\\ReportGeofenceSubDialog\\MainList";
    explicit CReportGeofenceSubDialog(CGeofencePageValues& values);
    void ShowValues() override;
    void ReadValues() override;
    platform::ui::CPersistentListCtrl* List() const { return m_list; }
    QGroupBox* MethodFrame() const { return m_methods; }

private:
    CGeofencePageValues& m_values;
    platform::ui::CPersistentListCtrl* m_list;
    QGroupBox* m_methods;
    QRadioButton* m_radios[2];
};

class CReportIdlingsSubDialog : public CReportOptionPage {
public:
    explicit CReportIdlingsSubDialog(CIdlingPageValues& values);
    void ShowValues() override;
    void ReadValues() override;
    QCheckBox* UsePto() const { return m_usePto; }
    QGroupBox* Options() const { return m_options; }

private:
    CIdlingPageValues& m_values;
    QSpinBox* m_minimum;
    QCheckBox* m_usePto;
    QGroupBox* m_options;
    QRadioButton* m_radios[3];
};

class CReportStandingsSubDialog : public CReportOptionPage {
public:
    explicit CReportStandingsSubDialog(int& minimum);
    void ShowValues() override;
    void ReadValues() override;

private:
    int& m_value;
    QSpinBox* m_minimum;
};

class CReportPositionSubDialog : public CReportOptionPage {
public:
    explicit CReportPositionSubDialog(CPositionPageValues& values);
    void ShowValues() override;
    void ReadValues() override;
    QCheckBox* Reduce() const { return m_reduce; }
    QGroupBox* Consecutive() const { return m_frame; }

private:
    CPositionPageValues& m_values;
    QCheckBox* m_reduce;
    QGroupBox* m_frame;
    QRadioButton* m_radios[3];
};

class CReportDruskSubDialog : public CReportOptionPage {
public:
    explicit CReportDruskSubDialog(CDruskValues& values);
    void ShowValues() override;
    void ReadValues() override;
    CDruskAccuracyControls* Controls() const { return m_controls; }

private:
    CDruskAccuracyControls* m_controls;
};

}  // namespace reportpages
