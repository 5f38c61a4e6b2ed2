/*
 * Holds the choices of the report centre, checks them and hands them to the code that runs the
 * report. The constructor loads the choices from the preferences, Start passes them to the pages,
 * and choosing a type decides which page, unit tree and shift group apply. Create then reads the
 * pages back, runs the checks in order and saves the choices only when all pass. The report dates
 * come from that step, so Create must succeed before GetReportDates is of use.
 */
#include "lumvex/dialogs/reports/ReportCentre.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/ReportTypes.h"

#include <algorithm>
#include <cstdlib>

namespace reportcentre {

// The preferences store an index into this table, so a new order would change what a saved index
// means. ComputeReportPeriod also reads the texts: a fixed period needs its number first and "Day"
// or "Week" in it.
const char* const kPeriodEntries[kPeriodEntryCount] = {"1 Day",   "2 Days",  "5 Days",  "1 Week",
                                                       "2 Weeks", "3 Weeks", "4 Weeks", kToEndDate};

namespace {

constexpr const char* kDateErrorTitle = "Date Error";
// The date messages spell this year out, so they have to change along with it.
constexpr int kEarliestYear = 1999;
constexpr int kMaxDruskMetres = 99;
constexpr int kMaxIdlingMode = 3;
constexpr int kMaxIdlingMinutes = 30;
constexpr int kMaxStandingMinutes = 30;
constexpr const char* kTimeFormat = "%H:%M";

void Show(const char* text)
{
    platform::UserServices().MessageBox(settingsdlg::kApplicationName, text, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
}

void ShowDateError(const char* text)
{
    platform::UserServices().MessageBox(kDateErrorTitle, text, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
}

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

bool IsAllUnitsType(int id)
{
    // An id without options counts as not being an all-units type.
    const SReportTypeOptions* options = FindReportTypeOptions(id);
    return options != nullptr && options->units == EUnitsNeeded::AllUnits;
}

COleDateTime InvalidTime()
{
    COleDateTime time;
    CClock::InvalidateDateTime(time);
    return time;
}

}  // namespace

// Turns a period entry into a first and last day, both included. "2 Weeks" is 14 days and gives a
// span of 13: from 1 March with afterStart it runs to 14 March, and without afterStart a start of
// 14 March gives 1 to 14 March. The end passed in is used only by entries that have no day count.
void ComputeReportPeriod(const std::string& entry, bool afterStart, const COleDateTime& start,
                         const COleDateTime& end, COleDateTime& periodStart, COleDateTime& periodEnd)
{
    int days = 0;
    if (entry.find("Day") != std::string::npos) {
        days = std::atoi(entry.c_str());
    } else if (entry.find("Week") != std::string::npos) {
        days = 7 * std::atoi(entry.c_str());
    } else {
        periodStart = start;
        periodEnd = end;
        return;
    }
    // An entry without a leading number reads as 0 and is treated like a free choice of both
    // dates.
    if (days <= 0) {
        periodStart = start;
        periodEnd = end;
        return;
    }
    // One less than the day count because the start day itself belongs to the period; "1 Day"
    // gives a span of 0 and the same day twice.
    const COleDateTimeSpan span(static_cast<long>(days - 1), 0, 0, 0);
    periodStart = afterStart ? start : start - span;
    periodEnd = afterStart ? start + span : start;
}

// Keeps day and month and changes the year. SetDate returns 0 on success; 29 February does not
// exist in 1999, so the loop steps down and settles on 28 February.
COleDateTime MoveTo1999(const COleDateTime& date)
{
    COleDateTime moved;
    for (int day = date.GetDay(); day > 0; --day) {
        if (moved.SetDate(kEarliestYear, date.GetMonth(), day) == 0) break;
    }
    return moved;
}

CReportCentre::CReportCentre(std::vector<int> offeredTypes, const std::vector<CDriverDetails>& drivers,
                             const std::string& fleetFilter, int reportKind, IOrbelDoc* document, COrbelPrefs& prefs)
    : m_prefs(prefs), m_offered(std::move(offeredTypes)), m_allDrivers(drivers)
{
    CVehicleCollection* units = document != nullptr ? document->GetVehicleCollection() : nullptr;
    // Must be set before ReadPrefs, which looks the remembered place up in this collection.
    // Without a document there are no units and no places.
    m_places = document != nullptr ? document->GetUserPlaceCollection() : nullptr;
    if (units != nullptr) {
        CVehicleCollection::POSITION position {};
        for (CVehicle* unit = units->GetFirstVehicle(position); unit != nullptr;
             unit = units->GetNextVehicle(position)) {
            m_allUnits.push_back(unit->GetUniqueId());
        }
    }
    for (int id : m_offered) {
        // Ids of 0 or below are left out of the list the user chooses from.
        if (id > 0) m_entries.push_back(id);
    }
    ReadPrefs(reportKind, fleetFilter);
    // A fleet filter replaces the remembered ticks. The test is a case-sensitive search anywhere
    // in the alias, so "North" also finds "Northwest/VAN2".
    if (!fleetFilter.empty() && units != nullptr) {
        std::vector<std::string> aliases;
        units->ExtractFleetAliases(aliases);
        m_tickedUnits.clear();
        for (const std::string& alias : aliases) {
            if (alias.find(fleetFilter) == std::string::npos) continue;
            const size_t slash = alias.rfind('/');
            // What follows the last slash is the unit: "North/VAN1" ticks "VAN1", and an alias
            // without a slash is taken whole.
            m_tickedUnits.push_back(slash == std::string::npos ? alias : alias.substr(slash + 1));
        }
    }
    // Invalid until CheckAnalysisDates accepts a period, so GetReportDates refuses before that.
    m_reportStart = InvalidTime();
    m_reportEnd = InvalidTime();
    if (!zentrice::IsReportTypeInRange(m_selectedType)) m_selectedType = zentrice::eReportLocation;
}

void CReportCentre::ReadPrefs(int reportKind, const std::string& fleetFilter)
{
    m_analysisStart = m_prefs.AnalysisStartDate.Get();
    m_analysisEnd = m_prefs.AnalysisEndDate.Get();
    m_periodIndex = m_prefs.AnalysisPeriodTypeIndex;
    m_afterStart = m_prefs.AnalysisPeriodAfterStart != 0;
    m_shiftBoxTicked = m_prefs.UseShift != 0;
    m_useShift = m_shiftBoxTicked;
    m_shiftStart = m_prefs.ShiftStartTime.Get();
    m_shiftEnd = m_prefs.ShiftEndTime.Get();
    m_useFirstLastDay = m_prefs.UseFirstDayLastDayTime != 0;
    m_firstDayStart = m_prefs.FirstDayStartTime.Get();
    // The end of the last day is kept under the preference named FirstDayEndTime; SaveUserValues
    // writes to the same one, so the two must stay paired.
    m_lastDayEnd = m_prefs.FirstDayEndTime.Get();
    m_druskGeo = m_prefs.DRUSKGeoReferencing != 0;
    m_druskHigh = m_prefs.DRUSKHighAccuracy != 0;
    m_druskMetres = m_prefs.DRUSKMetres;
    m_positionReduce = m_prefs.PositionReduceAddress != 0;
    m_positionType = m_prefs.PositionReductionType;
    m_geofenceMethod = m_prefs.GeofenceCalculationMethod;
    m_idlingMinimum = m_prefs.MinimumIdleTimeForIdleReport;
    m_standingMinimum = m_prefs.MinimumStandTimeForStandReport;
    m_idlingMode = m_prefs.ReportCentreIdlingAccuracy;
    m_selectedDrivers = m_prefs.ReportCentreDrivers.Get();
    // With a fleet filter the ticks are left empty here, and the constructor fills them from the
    // aliases.
    if (fleetFilter.empty()) m_tickedUnits = m_prefs.ReportCentreUnits.Get();

    const std::int64_t placeId = m_prefs.ReportCentreUserPlace;
    // 0 stands for no place. A remembered place that the collection no longer finds is dropped, so
    // m_place stays empty.
    if (placeId != 0 && m_places != nullptr && m_places->GetUserPlace(Cint64(placeId)) != nullptr) {
        m_place = Cint64(placeId);
    }

    const int last = m_prefs.SelectedReportStringId;
    // A report opened for units cannot start on a type that takes all units, so such a remembered
    // type gives way to the location report. Any kind other than the two constants is itself the
    // type id to select.
    if (reportKind == kKindUnitReport) {
        m_selectedType = IsAllUnitsType(last) ? static_cast<int>(zentrice::eReportLocation) : last;
    } else if (reportKind == kKindLastType) {
        m_selectedType = last;
    } else {
        m_selectedType = reportKind;
    }
}

// Gives -1 for an empty list, and the first entry when the selected type is not among those
// offered.
int CReportCentre::SelectedListIndex() const
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), m_selectedType);
    if (m_entries.empty()) return -1;
    return found == m_entries.end() ? 0 : static_cast<int>(found - m_entries.begin());
}

void CReportCentre::Start()
{
    if (m_entries.empty()) {
        CLog::AddToLog(2, "CReportCentreDialog::SetupMainDialogData() m_iNumStringIdEntries=%d",
                       static_cast<int>(m_offered.size()));
        Show("No Reports selected in Preferences");
    }
    if (m_tree != nullptr) m_tree->SetTickedItems(m_tickedUnits);
    m_druskPage.geoReferencing = m_druskGeo;
    m_druskPage.SetHighAccuracy(m_druskHigh);
    m_druskPage.metres = static_cast<int>(m_druskMetres);
    m_driverPage.Fill(m_allDrivers, m_selectedDrivers);
    m_geofencePage.Fill(m_places, m_place);
    m_geofencePage.SetMethod(m_geofenceMethod);
    m_idlingPage.SetMode(m_idlingMode);
    m_idlingPage.minimum = m_idlingMinimum;
    m_positionPage.reduce = m_positionReduce;
    m_positionPage.SetType(m_positionType);
    // May replace m_selectedType with the first entry, so the ShowType calls below come after it.
    // They are needed as well, because ApplyReportType only tells the geofence or driver page when
    // the type uses that page.
    SelectListIndex(SelectedListIndex());
    m_geofencePage.ShowType(m_selectedType);
    m_driverPage.ShowType(m_selectedType);
}

void CReportCentre::SelectListIndex(int index)
{
    // Ignores the -1 of an empty list.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    ApplyReportType(m_entries[static_cast<size_t>(index)]);
}

void CReportCentre::ApplyReportType(int id)
{
    m_selectedType = id;
    const SReportTypeOptions* options = FindReportTypeOptions(id);
    // The type is already stored at this point. A type without options, or one marked as leaving
    // the page unchanged, keeps the page, tree, shift group and advanced state of the type before
    // it.
    if (options == nullptr || options->page == ePageUnchanged) return;
    if (options->page == ePageGeofence) m_geofencePage.ShowType(id);
    if (options->page == ePageDriver) m_driverPage.ShowType(id);
    m_page = options->page;
    m_unitTreeShown = options->unitTree;
    ApplyShiftGroup(options->shift);
    m_advancedEnabled = options->advanced;
}

// Keeps the user's tick apart from its effect: m_shiftBoxTicked survives while the group is
// disabled, and m_useShift is true only when the group is enabled and the box ticked. Going back
// to a type with shifts therefore restores the earlier choice.
void CReportCentre::ApplyShiftGroup(bool enabled)
{
    m_shiftGroupEnabled = enabled;
    SwitchShiftDetails(enabled && m_shiftBoxTicked);
}

void CReportCentre::SwitchShiftDetails(bool on)
{
    if (on) {
        ValidateAndHandleShiftTimes();
        m_useShift = true;
    } else {
        // Notices about shift times have no meaning while shifts are off, so they return to their
        // defaults.
        m_notices = SShiftNotices {};
        m_useShift = false;
    }
}

void CReportCentre::SetShiftBoxTicked(bool ticked)
{
    m_shiftBoxTicked = ticked;
    // While the group is disabled the tick is only remembered; the next type that enables the
    // group applies it.
    if (m_shiftGroupEnabled) ApplyShiftGroup(true);
}

void CReportCentre::SetShiftTimes(const COleDateTime& start, const COleDateTime& end)
{
    m_shiftStart = start;
    m_shiftEnd = end;
    ValidateAndHandleShiftTimes();
}

// Sorts the shift into same, next day or fine. On one date, 22:00 to 06:00 runs into the next day,
// 08:00 to 17:00 is fine, and 22:00 to 00:00 is fine too, because an end at midnight closes the
// day it started on.
CReportCentre::E_TimeComparison CReportCentre::ValidateStartAndEndTimes() const
{
    if (CClock::AreTimesSameToOneSecond(m_shiftStart, m_shiftEnd)) return eSame;
    // A time of day is a fraction of a day, 06:00 being 0.25, so midnight is tested against a
    // small allowance instead of exactly 0.
    const double endOfDay = static_cast<double>(CClock::GetTimeOnly(m_shiftEnd));
    if (m_shiftBoxTicked && m_shiftStart > m_shiftEnd && endOfDay > CClock::GetFloatingPointAllowance()) {
        return eNextDay;
    }
    return eFine;
}

void CReportCentre::ValidateAndHandleShiftTimes()
{
    const E_TimeComparison result = ValidateStartAndEndTimes();
    SShiftNotices notices;
    // Equal times are refused here unless they are allowed; when they are, they go on to the
    // next-day branch like a shift past midnight.
    if (result == eSame && !kSameTimesAllowed) {
        notices = {true, false, false};
    } else if (result != eFine && kShowNextDayNotice) {
        notices.nextDay = true;
        notices.sameTime = !kNextDayAllowed;
        notices.createEnabled = kNextDayAllowed;
    }
    // Replaced as a whole, so no notice of an earlier pair of times is left over.
    m_notices = notices;
}

// The before or after choice has no effect on a period that runs to the end date, since
// ComputeReportPeriod then takes both dates as given.
bool CReportCentre::PeriodRadiosEnabled() const
{
    const bool toEnd = m_periodIndex >= 0 && m_periodIndex < kPeriodEntryCount &&
                       std::string(kPeriodEntries[m_periodIndex]) == kToEndDate;
    return !toEnd;
}

void CReportCentre::SetAnalysisDates(const COleDateTime& start, const COleDateTime& end)
{
    m_analysisStart = start;
    m_analysisEnd = end;
}

void CReportCentre::TakeAdvancedOptions(const reportpages::CAdvancedOptionsValues& values)
{
    values.Values(m_useFirstLastDay, m_firstDayStart, m_lastDayEnd);
    // Makes the tick follow the dialog whatever Values() wrote to its arguments.
    m_useFirstLastDay = values.use;
}

reportpages::CAdvancedOptionsValues CReportCentre::AdvancedOptions() const
{
    return {m_useFirstLastDay, m_firstDayStart, m_lastDayEnd};
}

std::string CReportCentre::AdvancedStartText() const { return "Start Time: " + m_firstDayStart.Format(kTimeFormat); }
std::string CReportCentre::AdvancedEndText() const { return "End Time: " + m_lastDayEnd.Format(kTimeFormat); }

bool CReportCentre::Create()
{
    if (m_entries.empty()) {
        Show("No Reports selected in Preferences");
        return false;
    }
    // The checks stop at the first refusal, so later ones do not run. Checks for a particular type
    // pass at once for the others, and those that read a page copy its values into the members
    // first. A refusal can therefore change members, but the preferences stay as they were.
    const bool passed = CheckAnalysisDates() && CheckCorrectNumberOfUnits() && CheckDriverDetails() &&
                        CheckGeofenceDetails() && CheckDruskDetails() && CheckIdlingsDetails() &&
                        CheckStandingsDetails() && CheckPositionDetails();
    if (passed) SaveUserValues();
    return passed;
}

bool CReportCentre::CheckAnalysisDates()
{
    // An index outside the table is treated as the entry that uses both dates.
    const std::string entry =
        m_periodIndex >= 0 && m_periodIndex < kPeriodEntryCount ? kPeriodEntries[m_periodIndex] : kToEndDate;
    COleDateTime start;
    COleDateTime end;
    ComputeReportPeriod(entry, m_afterStart, m_analysisStart, m_analysisEnd, start, end);
    const COleDateTime analysisStart = CClock::GetDateOnly(m_analysisStart);
    const COleDateTime analysisEnd = CClock::GetDateOnly(m_analysisEnd);
    // Times of day are cut off before comparing, so a start later on the same day than the end is
    // not refused.
    start = CClock::GetDateOnly(start);
    end = CClock::GetDateOnly(end);
    if (start.GetYear() < kEarliestYear) {
        ShowDateError("Invalid Start Date: Year can only be set to 1999 or beyond.");
        // The date is corrected along with the refusal, giving the user a start in 1999 to try
        // again with.
        m_analysisStart = MoveTo1999(start);
        return false;
    }
    if (end.GetYear() < kEarliestYear) {
        ShowDateError("Invalid End Date: Year can only be set to 1999 or beyond.");
        m_analysisEnd = MoveTo1999(end);
        return false;
    }
    if (start > end) {
        ShowDateError("Date Error: End Date Before Start Date.");
        // The end moves to the start, so another try with these dates asks for a single day.
        m_analysisEnd = start;
        return false;
    }
    // Two pairs are kept: the report dates are the computed period, the analysis dates what the
    // user picked. With "1 Week" after 3 June the report runs from 3 to 9 June while the picked
    // end date keeps its own value.
    m_reportStart = start;
    m_reportEnd = end;
    m_analysisStart = analysisStart;
    m_analysisEnd = analysisEnd;
    return true;
}

bool CReportCentre::CheckCorrectNumberOfUnits()
{
    const SReportTypeOptions* options = FindReportTypeOptions(m_selectedType);
    // Refused types end here with a log entry only; the user gets no message.
    if (options == nullptr || options->units == EUnitsNeeded::Refused) {
        CLog::AddToLog(1, "CReportCentreDialog::CheckCorrectNumberOfUnits() Invalid iReportTypeStringId=%d",
                       m_selectedType);
        return false;
    }
    if (options->units == EUnitsNeeded::AllUnits) return true;
    // Without a tree the ticks from the preferences or the fleet filter are used.
    if (m_tree != nullptr) m_tickedUnits = m_tree->GetTickedItems();
    if (m_tickedUnits.empty()) {
        Show("No Unit selected!");
        return false;
    }
    if (options->units == EUnitsNeeded::ExactlyOne && m_tickedUnits.size() > 1) {
        Show("Only one Unit may be selected at present time!");
        return false;
    }
    return true;
}

bool CReportCentre::CheckDriverDetails()
{
    if (m_selectedType != zentrice::eReportDriverDetails && m_selectedType != zentrice::eReportDriverSummary) {
        return true;
    }
    // Taken from the page before the test, so the member matches the page even when the check
    // fails.
    m_selectedDrivers = m_driverPage.Collect();
    if (m_selectedDrivers.empty()) {
        Show("No Driver selected");
        return false;
    }
    return true;
}

bool CReportCentre::CheckGeofenceDetails()
{
    if (m_selectedType != zentrice::eReportAreaGeofence) return true;
    std::optional<Cint64> place = m_place;
    // The place goes in as the current choice and is stored again whatever the count, so it
    // follows the page even on a refusal.
    const int ticked = m_geofencePage.CountTicked(place);
    m_place = place;
    bool passed = true;
    if (ticked >= 2) {
        Show("Report only valid for one Geofence at present");
        // Does not return yet: the calculation method is read and checked as well, so both
        // problems can be reported in one attempt.
        passed = false;
    } else if (ticked == 0) {
        Show("No Geofence selected");
        passed = false;
    }
    m_geofenceMethod = m_geofencePage.Method();
    if (m_geofenceMethod < 0) {
        Show("Calcualtion Method Error");
        return false;
    }
    return passed;
}

bool CReportCentre::CheckDruskDetails()
{
    if (m_selectedType != zentrice::eReportDrusk) return true;
    m_druskGeo = m_druskPage.geoReferencing;
    m_druskHigh = m_druskPage.HighAccuracy();
    m_druskMetres = m_druskPage.metres;
    // Metres from 0 to 99 pass.
    if (m_druskMetres < 0) {
        Show("Invalid Accuracy - too low");
        return false;
    }
    if (m_druskMetres > kMaxDruskMetres) {
        Show("Invalid Accuracy - too high");
        return false;
    }
    return true;
}

bool CReportCentre::CheckIdlingsDetails()
{
    if (m_selectedType != zentrice::eReportIdlingTime) return true;
    m_idlingMode = m_idlingPage.Mode();
    bool passed = true;
    if (m_idlingMode < 0) {
        Show("Invalid Accuracy - too low");
        // A wrong mode does not end the check; the minimum is still taken over and tested. Modes 0
        // to 3 and minimum times of 0 to 30 pass.
        passed = false;
    } else if (m_idlingMode > kMaxIdlingMode) {
        Show("Invalid Accuracy - too high");
        passed = false;
    }
    m_idlingMinimum = static_cast<short>(m_idlingPage.minimum);
    if (m_idlingMinimum < 0) {
        Show("Minimum Idling Time - too low");
        return false;
    }
    if (m_idlingMinimum > kMaxIdlingMinutes) {
        Show("Minimum Idling Time - too high");
        return false;
    }
    return passed;
}

bool CReportCentre::CheckStandingsDetails()
{
    if (m_selectedType != zentrice::eReportStandingTime) return true;
    // The value comes from the member, with no page to read first; 0 to 30 passes.
    const short minimum = static_cast<short>(m_standingMinimum);
    if (minimum < 0) {
        Show("Minimum Standing Time - too low");
        return false;
    }
    if (minimum > kMaxStandingMinutes) {
        Show("Minimum Standing Time - too high");
        return false;
    }
    return true;
}

bool CReportCentre::CheckPositionDetails()
{
    if (m_selectedType != zentrice::eReportPosition) return true;
    m_positionReduce = m_positionPage.reduce;
    // The type is read and checked even when address reduction is switched off.
    m_positionType = m_positionPage.Type();
    if (m_positionType < 0) {
        Show("Reduction Type Error");
        return false;
    }
    return true;
}

// Writes back what ReadPrefs loads, so a choice added to one belongs in the other. Create calls it
// only after every check has passed.
void CReportCentre::SaveUserValues()
{
    m_prefs.AnalysisStartDate.Set(m_analysisStart);
    m_prefs.AnalysisEndDate.Set(m_analysisEnd);
    m_prefs.AnalysisPeriodTypeIndex = m_periodIndex;
    m_prefs.AnalysisPeriodAfterStart = m_afterStart ? 1 : 0;
    m_prefs.SelectedReportStringId = m_selectedType;
    m_prefs.UseShift = m_useShift ? 1 : 0;
    m_prefs.ShiftStartTime.Set(m_shiftStart);
    m_prefs.ShiftEndTime.Set(m_shiftEnd);
    m_prefs.UseFirstDayLastDayTime = m_useFirstLastDay ? 1 : 0;
    m_prefs.FirstDayStartTime.Set(m_firstDayStart);
    m_prefs.FirstDayEndTime.Set(m_lastDayEnd);
    m_prefs.DRUSKGeoReferencing = m_druskGeo ? 1 : 0;
    m_prefs.DRUSKHighAccuracy = m_druskHigh ? 1 : 0;
    m_prefs.DRUSKMetres = m_druskMetres;
    m_prefs.PositionReduceAddress = m_positionReduce ? 1 : 0;
    m_prefs.PositionReductionType = m_positionType;
    m_prefs.GeofenceCalculationMethod = m_geofenceMethod;
    m_prefs.MinimumIdleTimeForIdleReport = static_cast<short>(m_idlingMinimum);
    m_prefs.MinimumStandTimeForStandReport = static_cast<short>(m_standingMinimum);
    m_prefs.ReportCentreUnits.Set(m_tickedUnits);
    m_prefs.ReportCentreDrivers.Set(m_selectedDrivers);
    // 0 is written for no place, which ReadPrefs turns back into an empty choice.
    m_prefs.ReportCentreUserPlace = m_place ? m_place->GetNumber() : 0;
    m_prefs.ReportCentreIdlingAccuracy = m_idlingMode;
}

std::vector<std::string> CReportCentre::GetSelectedUnits() const
{
    // An all-units report ignores the ticks, which stay stored for the next type that needs them.
    return IsAllUnitsType(m_selectedType) ? m_allUnits : m_tickedUnits;
}

// Tests the start before the end and reports only the first invalid one, to the log under the
// caller's name and to the user. The getters leave their outputs untouched when it fails.
bool CReportCentre::CheckDates(const char* prefix, const COleDateTime& start, const COleDateTime& end) const
{
    if (!IsValid(start)) {
        CLog::AddToLog(1, "CReportCentreDialog::%s Invalid Start Time %f", prefix, static_cast<double>(start));
        Show("Invalid Start Time");
        return false;
    }
    if (!IsValid(end)) {
        CLog::AddToLog(1, "CReportCentreDialog::%s Invalid End Time %f", prefix, static_cast<double>(end));
        Show("Invalid End Time");
        return false;
    }
    return true;
}

bool CReportCentre::GetReportDates(COleDateTime& start, COleDateTime& end) const
{
    // The dates are those of the last period accepted; a later refused attempt does not clear
    // them.
    if (!CheckDates("GetReportDates()", m_reportStart, m_reportEnd)) return false;
    start = m_reportStart;
    end = m_reportEnd;
    return true;
}

bool CReportCentre::GetAnalysisDates(COleDateTime& start, COleDateTime& end) const
{
    if (!CheckDates("GetAnalysisDates()", m_analysisStart, m_analysisEnd)) return false;
    start = CClock::GetDateOnly(m_analysisStart);
    end = CClock::GetDateOnly(m_analysisEnd);
    return true;
}

bool CReportCentre::GetShiftDetails(bool& useShift, COleDateTime& start, COleDateTime& end) const
{
    // Both times have to be valid even when no shift is in use.
    if (!IsValid(m_shiftStart)) {
        CLog::AddToLog(1, "CReportCentreDialog::GetShiftDetails() Invalid Shift Start Time %f",
                       static_cast<double>(m_shiftStart));
        Show("Invalid Shift Start Time");
        return false;
    }
    if (!IsValid(m_shiftEnd)) {
        CLog::AddToLog(1, "CReportCentreDialog::GetShiftDetails() Invalid Shift End Time %f",
                       static_cast<double>(m_shiftEnd));
        Show("Invalid Shift End Time");
        return false;
    }
    useShift = m_useShift;
    start = m_shiftStart;
    end = m_shiftEnd;
    return true;
}

bool CReportCentre::GetAnalysisType(int& periodIndex, bool& afterStart) const
{
    periodIndex = m_periodIndex;
    afterStart = m_afterStart;
    return true;
}

bool CReportCentre::GetFirstDayLastDayTimes(bool& use, COleDateTime& firstDayStart, COleDateTime& lastDayEnd) const
{
    // Only this report uses the advanced times, so it alone can fail on an invalid one. Other
    // types get use as false and midnight values, and the call succeeds.
    if (m_selectedType == zentrice::eReportDrusk) {
        if (!IsValid(m_firstDayStart) || !IsValid(m_lastDayEnd)) return false;
        use = m_useFirstLastDay;
        firstDayStart = CClock::GetTimeOnly(m_firstDayStart);
        lastDayEnd = CClock::GetTimeOnly(m_lastDayEnd);
        return true;
    }
    use = false;
    firstDayStart = CClock::GetMidnight(m_firstDayStart);
    lastDayEnd = CClock::GetMidnight(m_lastDayEnd);
    return true;
}

CUserPlace* CReportCentre::GetSelectedUserPlace() const
{
    if (!m_place || m_places == nullptr) return nullptr;
    // Looked up on each call, so the answer reflects the collection as it is now.
    return m_places->GetUserPlace(*m_place);
}

CReportCalculationInfo CReportCentre::GetReportCalculationInfo() const
{
    CReportCalculationInfo info;
    // With reduction off, 0 is passed whatever type is remembered; the remembered type itself is
    // kept.
    info.SetPositionReportReductionType(static_cast<CReportCalculationInfo::E_PositionReductionMethod>(
        m_positionReduce ? m_positionType : 0));
    info.SetGeofenceCalculationMethod(
        static_cast<CReportCalculationInfo::E_GeofenceCalculationMethod>(m_geofenceMethod));
    return info;
}

}  // namespace reportcentre
