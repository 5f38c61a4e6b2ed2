// "Reports": the stop detection and distance method of journey reports,
// and which reports the report centre offers (24 choices kept in section
// "Reports").
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

class CPrefsSubDialogReports : public CPrefsPage {
public:
    // The report check boxes, in the order of prefsdlg::kReportChoices.
    static const std::array<int, 24> kReportIds;

    explicit CPrefsSubDialogReports(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitReportsPrefs();
    void UpdateReportsPrefs();
    void UpdatePrefs() override { UpdateReportsPrefs(); }
    const prefsdlg::SReportsPrefs& Values() const { return m_values; }

protected:
    void BuildControls() override;

private:
    prefsdlg::SReportsPrefs m_values;
};
