// The configuration dialogs the user-interface facade runs, one operation
// per dialog, with the dialog's inputs and its result.
//
// The program implements it over its Qt dialogs (QtFacadeDialogs); tests and
// the demo program give a recorded implementation that answers from a
// script. Every operation runs modally on the user-interface thread and
// returns when the dialog has closed; nothing here keeps a dialog.
#pragma once

#include "drevant/engine/modem/ModemBackEnd.h"
#include "lumvex/facade/reports/ReportRequest.h"
#include "shared/ids/Cint64.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class COrbelPrefs;
class CGeofenceSetCollection;
class CMasterPhonebook;
class CPhonebookSetCollection;
class CSetCollection;
class CUserPlaceCollection;
class IOrbelCollection;
class IOrbelDoc;

namespace lumvex {

// The preferences dialog's pages after OK: what the facade reads and puts
// back before the pages are written into the preferences.
class IPreferencesEdit {
public:
    virtual ~IPreferencesEdit() = default;
    virtual std::string DatabaseFolder() const = 0;
    virtual void SetDatabaseFolder(const std::string& folder) = 0;
    virtual int MainRoadRadius() const = 0;
    // Every page into the preferences, in the pages' order.
    virtual void UpdateAll() = 0;
};

// The set editor's configuration.
struct SetEditorRequest {
    IOrbelCollection* items = nullptr;
    CSetCollection* sets = nullptr;
    std::string title;
    std::string itemsName;
    long maxUploadBytes = 0;
    Cint64 selectedSet;
};

// The schedule chooser's answer.
enum class ScheduleChoice { Cancelled = 0, Default = 1, New = 2, Selected = 3 };
// The default-schedule question's answer.
enum class DefaultScheduleAnswer { UseDefault = 0, PickSchedule = 1, NewSchedule = 2 };

// The in-cab message composer's two kinds.
enum class ComposeKind { InCabMessage = 0, FreeTextSms = 1 };

class IFacadeDialogs {
public:
    virtual ~IFacadeDialogs() = default;

    // ---- settings ----
    // Null when the dialog ended with anything but OK.
    virtual std::unique_ptr<IPreferencesEdit> RunPreferences(COrbelPrefs& prefs, bool anyModemActive,
                                                             const std::string& databaseFolder) = 0;
    virtual void RunUserPlaceList(CUserPlaceCollection& places, CGeofenceSetCollection& geofenceSets) = 0;
    // `sets` may be null (the editor then keeps no sets consistent).
    virtual void RunMasterPhonebook(CMasterPhonebook& phonebook, CPhonebookSetCollection* sets) = 0;
    virtual void RunSetEditor(const SetEditorRequest& request) = 0;

    // ---- schedules and units ----
    // The chosen answer and, for Selected, the name.
    virtual ScheduleChoice ChooseSchedule(const std::vector<std::string>& names, std::string& selected) = 0;
    virtual DefaultScheduleAnswer AskDefaultSchedule() = 0;
    // The new-schedule editor; the new schedule's name, empty when cancelled.
    virtual std::string CreateNewSchedule() = 0;
    // The schedule editor on that schedule (it stores and tells the
    // scheduler itself on OK).
    virtual void EditSchedule(const std::string& name) = 0;
    // The unit editor on that unit (it applies the result itself).
    virtual void EditUnit(const std::string& unitId) = 0;
    virtual void ComposeMessage(ComposeKind kind, const std::vector<std::string>& preselected) = 0;

    // ---- special unit actions ----
    // The chosen fuel meter type; 15 when cancelled.
    virtual int AskFuelMeterType() = 0;
    // Flags 255 and an empty text when cancelled.
    virtual drevant::RegistrationAnswer AskRegistration(const std::string& caption) = 0;

    // ---- reports ----
    // The report centre: 0 after Create (with the choice filled in), 1
    // after Cancel; any other value when it could not run.
    virtual int RunReportCentre(const ReportCentreRequest& request, ReportRequest& choice) = 0;
    // The report viewer on a report kind; its result.
    virtual int RunReportViewer(int reportType) = 0;
};

}  // namespace lumvex
