// The facade's dialogs in the running program: each operation runs the
// program's Qt dialog modally over the back end's document.
//
// The unit editor, the in-cab message composer and the report viewer are
// reached through functions the program sets (their windows come with the
// units list, the composer and the viewer); while one is not set its
// operation logs that and does nothing. The schedule editor runs the
// program's new-schedule dialog unless another runner is set.
#pragma once

#include "lumvex/dialogs/schedules/list/ScheduleList.h"
#include "lumvex/dialogs/units/list/UnitList.h"
#include "lumvex/facade/FacadeBackEnd.h"
#include "lumvex/facade/FacadeDialogs.h"

#include <functional>

class QWidget;

namespace lumvex {

class QtFacadeDialogs : public IFacadeDialogs {
public:
    struct Collaborators {
        schedulelist::IScheduleListBackEnd* scheduleBackEnd = nullptr;
        schedulelist::ScheduleEditorRun scheduleEditor;  // empty: the new-schedule dialog
        unitslist::IUnitListBackEnd* unitBackEnd = nullptr;
        unitslist::UnitEditorRun unitEditor;
        std::function<void(ComposeKind, const std::vector<std::string>&)> compose;
        std::function<int(int)> reportViewer;
    };

    QtFacadeDialogs(IFacadeBackEnd& backEnd, Collaborators collaborators, QWidget* parent = nullptr);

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
    // The schedule list's model over the document's schedules; null
    // without them.
    std::unique_ptr<schedulelist::CScheduleList> ScheduleList();

    IFacadeBackEnd& m_backEnd;
    Collaborators m_with;
    QWidget* m_parent;
};

}  // namespace lumvex
