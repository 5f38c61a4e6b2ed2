// The facade's dialogs without windows: each operation records its call
// and answers from a script (a function a test or the demo sets), or with
// the Cancel answer when none is set. Used by tests and the demo program.
#pragma once

#include "lumvex/facade/FacadeDialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace lumvex {

class RecordedFacadeDialogs : public IFacadeDialogs {
public:
    struct Call {
        std::string dialog;  // the operation's name
        std::string text;    // its main input (name, caption, title, ...)
    };

    // ---- the script ----
    std::function<std::unique_ptr<IPreferencesEdit>(COrbelPrefs&, bool, const std::string&)> preferences;
    std::function<void(const SetEditorRequest&)> setEditor;
    std::function<ScheduleChoice(const std::vector<std::string>&, std::string&)> chooseSchedule;
    std::function<DefaultScheduleAnswer()> defaultSchedule;
    std::function<std::string()> newSchedule;
    std::function<int()> fuelMeterType;
    std::function<drevant::RegistrationAnswer(const std::string&)> registration;
    std::function<int(const ReportCentreRequest&, ReportRequest&)> reportCentre;
    std::function<int(int)> reportViewer;

    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<std::string> DialogNames() const;

    std::unique_ptr<IPreferencesEdit> RunPreferences(COrbelPrefs& prefs, bool anyModemActive,
                                                     const std::string& databaseFolder) override;
    void RunUserPlaceList(CUserPlaceCollection& places, CGeofenceSetCollection& geofenceSets) override;
    void RunMasterPhonebook(CMasterPhonebook& phonebook, CPhonebookSetCollection* sets) override;
    void RunSetEditor(const SetEditorRequest& request) override;
    ScheduleChoice ChooseSchedule(const std::vector<std::string>& names, std::string& selected) override;
    DefaultScheduleAnswer AskDefaultSchedule() override;
    std::string CreateNewSchedule() override;
    void EditSchedule(const std::string& name) override;
    void EditUnit(const std::string& unitId) override;
    void ComposeMessage(ComposeKind kind, const std::vector<std::string>& preselected) override;
    int AskFuelMeterType() override;
    drevant::RegistrationAnswer AskRegistration(const std::string& caption) override;
    int RunReportCentre(const ReportCentreRequest& request, ReportRequest& choice) override;
    int RunReportViewer(int reportType) override;

private:
    void Record(std::string dialog, std::string text = {}) { m_calls.push_back({std::move(dialog), std::move(text)}); }

    std::vector<Call> m_calls;
};

}  // namespace lumvex
