// The report centre window: report type, units, analysis period, daily shift
// and the type's options on stacked pages.
//
// The rules live in CReportCentre; this window shows its state and hands it
// the user's changes. "Create Report" reads every control into the centre
// and, when its checks pass, ends the run with 0 (the caller then reads the
// getters of GetCentre()); "Close" and Escape end it with 1 and remember
// nothing.
#pragma once

#include "lumvex/dialogs/reports/ReportCentre.h"
#include "lumvex/views/ColorCtrl.h"
#include "platform/ui/StackedDialog.h"

#include <QLabel>

#include <functional>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace reportpages {
class CAdvancedReportOptionsDialog;
class CReportOptionPage;
}  // namespace reportpages

namespace reportcentre {

class CUnitTickTree;

class CReportCentreDialog : public platform::ui::TStackedDialog {
public:
    static constexpr int kResultCreate = 0;
    static constexpr int kResultClose = 1;

    CReportCentreDialog(std::vector<int> offeredTypes, const std::vector<CDriverDetails>& drivers,
                        const std::string& fleetFilter, int reportKind, IOrbelDoc* document, COrbelPrefs& prefs,
                        QWidget* parent = nullptr);
    ~CReportCentreDialog() override;

    CReportCentre& GetCentre() { return m_centre; }

    // How "Advanced" runs its dialog (modally by default; tests give their
    // own).
    using RunAdvanced = std::function<void(reportpages::CAdvancedReportOptionsDialog&)>;
    void SetAdvancedRunner(RunAdvanced runner) { m_runAdvanced = std::move(runner); }

    struct Controls {
        QListWidget* types = nullptr;
        QDateEdit* startDate = nullptr;
        QDateEdit* endDate = nullptr;
        QPushButton* startToday = nullptr;
        QPushButton* endToday = nullptr;
        QComboBox* period = nullptr;
        QRadioButton* after = nullptr;
        QRadioButton* before = nullptr;
        QPushButton* advanced = nullptr;
        QLabel* firstDayStart = nullptr;
        QLabel* lastDayEnd = nullptr;
        CUnitTickTree* tree = nullptr;
        QPushButton* selectAll = nullptr;
        QPushButton* clearAll = nullptr;
        QPushButton* expandAll = nullptr;
        QLabel* noUnits = nullptr;
        QCheckBox* useShift = nullptr;
        QTimeEdit* shiftStart = nullptr;
        QTimeEdit* shiftEnd = nullptr;
        CColorCtrl<QLabel>* sameTime = nullptr;
        CColorCtrl<QLabel>* nextDay = nullptr;
        QPushButton* create = nullptr;
        QPushButton* close = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }
    reportpages::CReportOptionPage* OptionPage(unsigned id) const;

    void OnCreateButton();
    void OnAdvancedButton();
    void reject() override;  // Close, Escape and the close box

protected:
    platform::ui::TStackedPage* CreatePage(unsigned id) override;

private:
    void Build();
    QWidget* BuildPeriodGroup();
    QWidget* BuildShiftGroup();
    QWidget* BuildUnitGroup();
    void SetupMainDialogData();
    void ShowDates();
    void ShowState();
    void ReadControls();
    void ShiftTimesChanged();

    CReportCentre m_centre;
    IOrbelDoc* m_document;
    Controls m_ui;
    QGroupBox* m_shiftGroup = nullptr;
    RunAdvanced m_runAdvanced;
    std::map<unsigned, reportpages::CReportOptionPage*> m_pages;
};

}  // namespace reportcentre
