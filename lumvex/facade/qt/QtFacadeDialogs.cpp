/*
 * Runs the facade's questions and editors as modal Qt dialogs over one parent window and turns
 * their endings into plain values. Most dialogs are local objects that live for one run; the
 * preferences dialog is the exception and is handed back alive, since its pages are still read and
 * written afterwards. Schedule operations go through a short-lived CScheduleList built by
 * ScheduleList. Optional collaborators supply the composer, report viewer and unit editor, and
 * where one is missing the request is logged and dropped.
 */
#include "lumvex/facade/qt/QtFacadeDialogs.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/reports/ReportCentreDialog.h"
#include "lumvex/dialogs/schedules/choice/ScheduleChoiceDialogs.h"
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"
#include "lumvex/dialogs/settings/preferences/OrbelPrefsDialog.h"
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "lumvex/dialogs/units/special/SpecialUnitQuestions.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/sets/OrbelSetModifier.h"
#include "shared/sets/SetCollection.h"

#include <QObject>

namespace lumvex {
namespace {

// The pages outlive the dialog's run: the facade reads and puts back the
// database folder, then writes every page. The dialog owns the pages.
class QtPreferencesEdit : public IPreferencesEdit {
public:
    // Being a QObject lets the pages be handed to the dialog as a child, so that Qt deletes them
    // together with it.
    struct Pages : QObject {
        Pages(COrbelPrefs& prefs, bool anyModemActive, const std::string& folder)
            : pages(prefs, anyModemActive, folder)
        {
        }
        COrbelPrefsPages pages;
    };

    // Keeps a reference into the pages object and ownership of the dialog that owns it. The pages
    // must already be a child of that dialog, or nothing would delete them.
    QtPreferencesEdit(std::unique_ptr<COrbelPrefsDialog> dialog, Pages* pages)
        : m_dialog(std::move(dialog)), m_pages(pages->pages)
    {
    }

    // Read from the page, so this is the folder as the user left it, not the stored preference.
    std::string DatabaseFolder() const override { return m_pages.database.Values().location; }
    void SetDatabaseFolder(const std::string& folder) override { m_pages.database.SetLocation(folder); }
    int MainRoadRadius() const override { return m_pages.general.Values().mainRoadRadius; }
    void UpdateAll() override { m_pages.UpdateAll(); }

private:
    std::unique_ptr<COrbelPrefsDialog> m_dialog;
    COrbelPrefsPages& m_pages;
};

// The schedule list's back end when the program gave none: the edit is
// kept in the collection and logged.
class LoggedScheduleBackEnd : public schedulelist::IScheduleListBackEnd {
public:
    void NotifyScheduleChanged(const std::string& name) override
    {
        CLog::AddToLog(2, "CLumvex: schedule '%s' changed; no scheduler to tell", name.c_str());
    }
    void ScheduleDeleted(const std::string& name) override
    {
        CLog::AddToLog(2, "CLumvex: schedule '%s' deleted; no scheduler to tell", name.c_str());
    }
};

// Made on first use and kept until the program ends, so a schedule list can safely hold a
// reference to it.
LoggedScheduleBackEnd& LoggedSchedules()
{
    static LoggedScheduleBackEnd backEnd;
    return backEnd;
}

bool RunNewScheduleDialog(scheduleedit::ScheduleEditValues& values)
{
    CNewLogScheduleDialog dialog(values);
    return dialog.exec() == QDialog::Accepted;
}

void NotAvailable(const char* what)
{
    CLog::AddToLog(2, "CLumvex: %s is not available in this program", what);
}

}  // namespace

QtFacadeDialogs::QtFacadeDialogs(IFacadeBackEnd& backEnd, Collaborators collaborators, QWidget* parent)
    : m_backEnd(backEnd), m_with(std::move(collaborators)), m_parent(parent)
{
}

// Returns null when the user cancels, and otherwise an object that keeps the dialog and its pages
// alive. Nothing is written to the preferences here: that waits for UpdateAll, after the facade
// has dealt with the database folder.
std::unique_ptr<IPreferencesEdit> QtFacadeDialogs::RunPreferences(COrbelPrefs& prefs, bool anyModemActive,
                                                                  const std::string& databaseFolder)
{
    auto dialog = std::make_unique<COrbelPrefsDialog>(m_parent);
    auto* pages = new QtPreferencesEdit::Pages(prefs, anyModemActive, databaseFolder);
    pages->pages.database.SetLocation(databaseFolder);
    pages->pages.AddTo(*dialog, m_backEnd.ApplicationName());
    // From here on the dialog owns the pages, so the cancelled path below frees both by dropping
    // the dialog.
    pages->setParent(dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<QtPreferencesEdit>(std::move(dialog), pages);
}

void QtFacadeDialogs::RunUserPlaceList(CUserPlaceCollection& places, CGeofenceSetCollection& geofenceSets)
{
    // The dialog keeps a pointer to the modifier. Locals are destroyed in reverse order, so
    // declaring the modifier first keeps it alive for as long as the dialog.
    COrbelSetModifier modifier(&geofenceSets);
    CUserPlaceListDialog dialog(&places, &modifier, m_parent);
    dialog.exec();
}

void QtFacadeDialogs::RunMasterPhonebook(CMasterPhonebook& phonebook, CPhonebookSetCollection* sets)
{
    // Declared before the dialog for the same reason as in RunUserPlaceList.
    COrbelSetModifier modifier(sets);
    CMasterPhonebookDlg dialog(phonebook, &modifier,
                               drevant::CDrevant::GetInstance().Files().GetMasterPhonebookFilename(), m_parent,
                               m_backEnd.ApplicationName());
    dialog.exec();
}

void QtFacadeDialogs::RunSetEditor(const SetEditorRequest& request)
{
    CSetSelectionDialog dialog(m_parent);
    dialog.SetCollections(request.items, request.sets);
    dialog.SetDialogTitle(request.title);
    dialog.SetItemsName(request.itemsName);
    dialog.SetMaxUploadBytes(request.maxUploadBytes);
    dialog.SetSelectedSet(request.selectedSet);
    dialog.exec();
}

// The result of exec() is not used, because the dialog's own choice also covers cancelling. The
// name is filled in for every ending but means something only for ScheduleChoice::Selected.
ScheduleChoice QtFacadeDialogs::ChooseSchedule(const std::vector<std::string>& names, std::string& selected)
{
    CSelectScheduleDialog dialog(names, m_backEnd.ApplicationName(), m_parent);
    dialog.exec();
    selected = dialog.GetSelectedName();
    // The cast needs the dialog's choices and ScheduleChoice to have the same numeric values; a
    // change to one must be made in the other.
    return static_cast<ScheduleChoice>(dialog.GetChoice());
}

DefaultScheduleAnswer QtFacadeDialogs::AskDefaultSchedule()
{
    CDefaultScheduleDialog dialog(m_parent);
    dialog.exec();
    return static_cast<DefaultScheduleAnswer>(dialog.GetChoice());
}

// Builds a new list for each operation, or returns null without a schedule collection. The list
// works on the document's own collection, so it should be dropped before the document goes.
std::unique_ptr<schedulelist::CScheduleList> QtFacadeDialogs::ScheduleList()
{
    IOrbelDoc* document = m_backEnd.Document();
    CLogScheduleCollection* schedules = document ? document->GetLogScheduleCollection() : nullptr;
    if (schedules == nullptr)
        return nullptr;
    // Both parts fall back separately: a program may supply its own editor and still have changes
    // merely logged, or the reverse.
    schedulelist::IScheduleListBackEnd& backEnd = m_with.scheduleBackEnd ? *m_with.scheduleBackEnd : LoggedSchedules();
    schedulelist::ScheduleEditorRun editor = m_with.scheduleEditor ? m_with.scheduleEditor : RunNewScheduleDialog;
    return std::make_unique<schedulelist::CScheduleList>(*schedules, backEnd, editor);
}

std::string QtFacadeDialogs::CreateNewSchedule()
{
    std::unique_ptr<schedulelist::CScheduleList> list = ScheduleList();
    if (!list)
        return {};
    // The list does the work and remembers the name, so the name has to be read before the list is
    // destroyed. OnChangeScheduleOnVehicles treats an empty one as nothing created.
    list->NewSchedule();
    return list->GetCreatedName();
}

void QtFacadeDialogs::EditSchedule(const std::string& name)
{
    if (std::unique_ptr<schedulelist::CScheduleList> list = ScheduleList()) {
        // EditSchedule takes no name and works on the selection, so the selection must be set
        // first.
        list->SetSelectedName(name);
        list->EditSchedule();
    }
}

void QtFacadeDialogs::EditUnit(const std::string& unitId)
{
    IOrbelDoc* document = m_backEnd.Document();
    CVehicleCollection* units = document ? document->GetVehicleCollection() : nullptr;
    // All three are needed: the collection to edit, the back end to report to and the editor to
    // run. If any is missing the request is logged and no unit changes.
    if (units == nullptr || m_with.unitBackEnd == nullptr || !m_with.unitEditor) {
        NotAvailable("the unit editor");
        return;
    }
    unitslist::CUnitList list(*units, *m_with.unitBackEnd, m_with.unitEditor);
    // As with schedules, the unit to edit is passed by selecting it before the call.
    list.SetSelectedId(unitId);
    list.EditUnit();
}

void QtFacadeDialogs::ComposeMessage(ComposeKind kind, const std::vector<std::string>& preselected)
{
    if (!m_with.compose) {
        NotAvailable("the in-cab message composer");
        return;
    }
    m_with.compose(kind, preselected);
}

int QtFacadeDialogs::AskFuelMeterType() { return specialunits::AskFuelFlowMeterType(m_parent); }

drevant::RegistrationAnswer QtFacadeDialogs::AskRegistration(const std::string& caption)
{
    return specialunits::AskRegistration(caption, m_parent);
}

// Returns the dialog's ending unchanged. The choice is filled only when the user asked for a
// report to be created; for any other ending it keeps what the caller put there.
int QtFacadeDialogs::RunReportCentre(const ReportCentreRequest& request, ReportRequest& choice)
{
    reportcentre::CReportCentreDialog dialog(request.offeredIds, request.drivers, request.fleetPath, request.kind,
                                             m_backEnd.Document(), m_backEnd.Prefs(), m_parent);
    const int ending = dialog.exec();
    if (ending != reportcentre::CReportCentreDialog::kResultCreate)
        return ending;
    const reportcentre::CReportCentre& centre = dialog.GetCentre();
    choice.reportId = centre.GetSelectedReportType();
    choice.units = centre.GetSelectedUnits();
    centre.GetShiftDetails(choice.useShift, choice.shiftStart, choice.shiftEnd);
    centre.GetFirstDayLastDayTimes(choice.useFirstDayLastDay, choice.firstDayTime, choice.lastDayTime);
    centre.GetReportDates(choice.startDate, choice.endDate);
    choice.drivers = centre.GetSelectedDriverDetails();
    choice.place = centre.GetSelectedUserPlace();
    choice.druskGeoReferencing = centre.GetDruskGeoReferencing();
    // High accuracy is expressed as a distance of 0.0 and overrides the entered one: 50 metres
    // stays 50 with it off and becomes 0.0 with it on.
    choice.druskMetres = centre.GetDruskHighAccuracy() ? 0.0 : centre.GetDruskMetres();
    choice.idlingDisplayMode = centre.GetIdlingDisplayMode();
    choice.calculation = centre.GetReportCalculationInfo();
    return ending;
}

// Without a viewer the result is 0, and the log line is what tells this apart from a viewer that
// returned 0 itself.
int QtFacadeDialogs::RunReportViewer(int reportType)
{
    if (!m_with.reportViewer) {
        NotAvailable("the report viewer");
        return 0;
    }
    return m_with.reportViewer(reportType);
}

}  // namespace lumvex
