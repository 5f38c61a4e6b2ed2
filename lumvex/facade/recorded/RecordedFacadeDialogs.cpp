/*
 * Each operation first records its name and main input, then hands over to its script function
 * where one is set, or gives a fixed answer. Recording comes first so that the call list shows the
 * order in which dialogs were opened, even when a script itself triggers another dialog. The
 * operations without a script only record.
 */
#include "lumvex/facade/recorded/RecordedFacadeDialogs.h"

#include "lumvex/facade/handlers/MessageHandlers.h"

namespace lumvex {
namespace {

// Differs from kReportCentreCreate, which is 0, so an unscripted report centre ends the loop that
// runs it after one round.
constexpr int kCancelled = 1;

std::string Joined(const std::vector<std::string>& texts)
{
    // The comma depends on there being text already, so "A" and "B" give "A,B", one name stands
    // alone and an empty list gives an empty text.
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ",") + text;
    return joined;
}

}  // namespace

std::vector<std::string> RecordedFacadeDialogs::DialogNames() const
{
    std::vector<std::string> names;
    for (const Call& call : m_calls)
        names.push_back(call.dialog);
    return names;
}

std::unique_ptr<IPreferencesEdit> RecordedFacadeDialogs::RunPreferences(COrbelPrefs& prefs, bool anyModemActive,
                                                                        const std::string& databaseFolder)
{
    Record("Preferences", databaseFolder);
    // Without a script the caller gets a null pointer, meaning there are no edited preferences to
    // apply.
    return preferences ? preferences(prefs, anyModemActive, databaseFolder) : nullptr;
}

void RecordedFacadeDialogs::RunUserPlaceList(CUserPlaceCollection&, CGeofenceSetCollection&) { Record("UserPlaceList"); }

void RecordedFacadeDialogs::RunMasterPhonebook(CMasterPhonebook&, CPhonebookSetCollection*) { Record("MasterPhonebook"); }

void RecordedFacadeDialogs::RunSetEditor(const SetEditorRequest& request)
{
    Record("SetEditor", request.title);
    if (setEditor)
        setEditor(request);
}

ScheduleChoice RecordedFacadeDialogs::ChooseSchedule(const std::vector<std::string>& names, std::string& selected)
{
    Record("SelectSchedule", Joined(names));
    // Without a script the selected name is left as the caller passed it.
    return chooseSchedule ? chooseSchedule(names, selected) : ScheduleChoice::Cancelled;
}

DefaultScheduleAnswer RecordedFacadeDialogs::AskDefaultSchedule()
{
    Record("DefaultSchedule");
    return defaultSchedule ? defaultSchedule() : DefaultScheduleAnswer::UseDefault;
}

std::string RecordedFacadeDialogs::CreateNewSchedule()
{
    Record("NewSchedule");
    return newSchedule ? newSchedule() : std::string();
}

void RecordedFacadeDialogs::EditSchedule(const std::string& name) { Record("EditSchedule", name); }

void RecordedFacadeDialogs::EditUnit(const std::string& unitId) { Record("EditUnit", unitId); }

void RecordedFacadeDialogs::ComposeMessage(ComposeKind kind, const std::vector<std::string>& preselected)
{
    // Any kind other than InCabMessage is recorded as "ComposeSms".
    Record(kind == ComposeKind::InCabMessage ? "ComposeInCab" : "ComposeSms", Joined(preselected));
}

int RecordedFacadeDialogs::AskFuelMeterType()
{
    Record("FuelMeter");
    return fuelMeterType ? fuelMeterType() : 15;
}

drevant::RegistrationAnswer RecordedFacadeDialogs::AskRegistration(const std::string& caption)
{
    Record("VehicleReg", caption);
    return registration ? registration(caption) : drevant::RegistrationAnswer {};
}

int RecordedFacadeDialogs::RunReportCentre(const ReportCentreRequest& request, ReportRequest& choice)
{
    Record("ReportCentre", request.fleetPath);
    // A script must at some point return something other than kReportCentreCreate, because
    // DisplayReportCentreDialog opens the centre again after each Create and would otherwise never
    // return.
    return reportCentre ? reportCentre(request, choice) : kCancelled;
}

int RecordedFacadeDialogs::RunReportViewer(int reportType)
{
    Record("ReportViewer", std::to_string(reportType));
    return reportViewer ? reportViewer(reportType) : 0;
}

}  // namespace lumvex
