// The choices of the report centre and their rules, without any window.
//
// The user picks a report type, the units, an analysis period, an optional
// daily shift and the type's options; Create checks them in a fixed order,
// stops at the first check that fails (each check shows its own messages)
// and, only when all pass, writes every choice back into the preferences
// object, so that the next report centre starts from the same values. The
// dialog shows this object and passes the user's changes in; tests and the
// end-to-end report runs drive it directly.
//
// Invariants:
// - The preferences object is untouched until a Create has passed every
//   check; Close remembers nothing.
// - The remembered user place is kept by id and looked up at each use: a
//   place deleted meanwhile is forgotten, never handed out.
// - The use-shift flag is true only while the box is ticked and the selected
//   type takes a shift.
// - The report period is invalid until a Create succeeded.
#pragma once

#include "lumvex/dialogs/reports/ReportPageValues.h"
#include "lumvex/dialogs/reports/ReportTypeOptions.h"
#include "zentrice/journeys/ReportSettings.h"

#include <optional>
#include <string>
#include <vector>

class COrbelPrefs;
class CUserPlace;
class CUserPlaceCollection;
class IOrbelDoc;

namespace reportcentre {

// The unit tree as the centre needs it, so that any tree control can serve.
class IReportUnitTree {
public:
    virtual ~IReportUnitTree() = default;
    virtual std::vector<std::string> GetTickedItems() const = 0;
    virtual void SetTickedItems(const std::vector<std::string>& units) = 0;
};

// The entries of the analysis period drop-down, in order.
extern const char* const kPeriodEntries[8];
inline constexpr int kPeriodEntryCount = 8;
inline constexpr const char* kToEndDate = "To End Date";

// The report period for a period entry: n days after or before the start
// ("1 Day", "2 Weeks", ...), or start to end for "To End Date"; both as
// given, not reduced to dates.
void ComputeReportPeriod(const std::string& entry, bool afterStart, const COleDateTime& start,
                         const COleDateTime& end, COleDateTime& periodStart, COleDateTime& periodEnd);

// The same day and month in 1999 (the last day of that month when the day
// does not exist then, e.g. 29 February).
COleDateTime MoveTo1999(const COleDateTime& date);

class CReportCentre {
public:
    enum E_TimeComparison { eSame = 0, eNextDay = 1, eFine = 2 };
    // The kinds a caller opens the centre with; any other value is a type id.
    static constexpr int kKindLastType = 0;
    static constexpr int kKindUnitReport = 1;

    struct SShiftNotices {
        bool sameTime = false;
        bool nextDay = false;
        bool createEnabled = true;
    };

    CReportCentre(std::vector<int> offeredTypes, const std::vector<CDriverDetails>& drivers,
                  const std::string& fleetFilter, int reportKind, IOrbelDoc* document, COrbelPrefs& prefs);

    // ---- Start: the list's selection and every page's values ----
    void Start();
    // The offered ids above 0, in the caller's order (the list's entries).
    const std::vector<int>& ListEntries() const { return m_entries; }
    int SelectedListIndex() const;

    void SetUnitTree(IReportUnitTree* tree) { m_tree = tree; }
    const std::vector<std::string>& AllUnitIds() const { return m_allUnits; }
    const std::vector<std::string>& TickedUnits() const { return m_tickedUnits; }
    void SetTickedUnits(std::vector<std::string> units) { m_tickedUnits = std::move(units); }

    // ---- The user's changes ----
    void SelectListIndex(int index);
    void ApplyReportType(int id);
    void SetShiftBoxTicked(bool ticked);
    void SetShiftTimes(const COleDateTime& start, const COleDateTime& end);
    void SetPeriodIndex(int index) { m_periodIndex = index; }
    void SetAfterStart(bool after) { m_afterStart = after; }
    void SetAnalysisDates(const COleDateTime& start, const COleDateTime& end);
    // Takes the advanced options dialog's values back (its times only when
    // both are valid).
    void TakeAdvancedOptions(const reportpages::CAdvancedOptionsValues& values);

    // ---- What the dialog shows ----
    EReportPage Page() const { return m_page; }
    bool UnitTreeShown() const { return m_unitTreeShown; }
    bool ShiftGroupEnabled() const { return m_shiftGroupEnabled; }
    bool AdvancedEnabled() const { return m_advancedEnabled; }
    bool AdvancedTimesShown() const { return m_advancedEnabled && m_useFirstLastDay; }
    std::string AdvancedStartText() const;
    std::string AdvancedEndText() const;
    const SShiftNotices& ShiftNotices() const { return m_notices; }
    bool ShiftBoxTicked() const { return m_shiftBoxTicked; }
    bool PeriodRadiosEnabled() const;
    bool EndDateEnabled() const { return !PeriodRadiosEnabled(); }
    int PeriodIndex() const { return m_periodIndex; }
    bool AfterStart() const { return m_afterStart; }
    COleDateTime AnalysisStart() const { return m_analysisStart; }
    COleDateTime AnalysisEnd() const { return m_analysisEnd; }
    COleDateTime ShiftStart() const { return m_shiftStart; }
    COleDateTime ShiftEnd() const { return m_shiftEnd; }
    reportpages::CAdvancedOptionsValues AdvancedOptions() const;

    // The shift check and its effect on the notices and on Create.
    E_TimeComparison ValidateStartAndEndTimes() const;
    void ValidateAndHandleShiftTimes();

    // ---- Create ----
    // Runs every check in order; true (and everything remembered) when all
    // passed.
    bool Create();
    bool CheckAnalysisDates();
    bool CheckCorrectNumberOfUnits();
    bool CheckDriverDetails();
    bool CheckGeofenceDetails();
    bool CheckDruskDetails();
    bool CheckIdlingsDetails();
    bool CheckStandingsDetails();
    bool CheckPositionDetails();

    // ---- The pages' values ----
    reportpages::CDriverPageValues& DriverPage() { return m_driverPage; }
    reportpages::CGeofencePageValues& GeofencePage() { return m_geofencePage; }
    reportpages::CIdlingPageValues& IdlingPage() { return m_idlingPage; }
    reportpages::CPositionPageValues& PositionPage() { return m_positionPage; }
    reportpages::CDruskValues& DruskPage() { return m_druskPage; }
    int& StandingMinimum() { return m_standingMinimum; }
    CUserPlaceCollection* UserPlaces() const { return m_places; }

    // ---- Getters, valid after a successful Create ----
    int GetSelectedReportType() const { return m_selectedType; }
    std::vector<std::string> GetSelectedUnits() const;
    bool GetReportDates(COleDateTime& start, COleDateTime& end) const;
    bool GetAnalysisDates(COleDateTime& start, COleDateTime& end) const;
    bool GetShiftDetails(bool& useShift, COleDateTime& start, COleDateTime& end) const;
    bool GetAnalysisType(int& periodIndex, bool& afterStart) const;
    bool GetFirstDayLastDayTimes(bool& use, COleDateTime& firstDayStart, COleDateTime& lastDayEnd) const;
    bool GetDruskGeoReferencing() const { return m_druskGeo; }
    bool GetDruskHighAccuracy() const { return m_druskHigh; }
    double GetDruskMetres() const { return m_druskMetres; }
    int GetIdlingDisplayMode() const { return m_idlingMode; }
    CUserPlace* GetSelectedUserPlace() const;
    const std::vector<CDriverDetails>& GetSelectedDriverDetails() const { return m_selectedDrivers; }
    CReportCalculationInfo GetReportCalculationInfo() const;

private:
    void ReadPrefs(int reportKind, const std::string& fleetFilter);
    void SwitchShiftDetails(bool on);
    void ApplyShiftGroup(bool enabled);
    bool CheckDates(const char* prefix, const COleDateTime& start, const COleDateTime& end) const;
    void SaveUserValues();

    COrbelPrefs& m_prefs;
    CUserPlaceCollection* m_places = nullptr;
    IReportUnitTree* m_tree = nullptr;
    std::vector<int> m_offered;
    std::vector<int> m_entries;
    std::vector<std::string> m_allUnits;
    std::vector<std::string> m_tickedUnits;
    std::vector<CDriverDetails> m_allDrivers;
    std::vector<CDriverDetails> m_selectedDrivers;

    int m_selectedType = 0;
    int m_periodIndex = 0;
    bool m_afterStart = true;
    COleDateTime m_analysisStart;
    COleDateTime m_analysisEnd;
    COleDateTime m_reportStart;
    COleDateTime m_reportEnd;

    bool m_shiftBoxTicked = false;
    bool m_useShift = false;
    COleDateTime m_shiftStart;
    COleDateTime m_shiftEnd;
    SShiftNotices m_notices;
    // The fixed settings of the shift check.
    static constexpr bool kSameTimesAllowed = false;
    static constexpr bool kNextDayAllowed = true;
    static constexpr bool kShowNextDayNotice = true;

    bool m_useFirstLastDay = false;
    COleDateTime m_firstDayStart;
    COleDateTime m_lastDayEnd;

    bool m_druskGeo = false;
    bool m_druskHigh = true;
    double m_druskMetres = 1.0;
    int m_idlingMode = 3;
    int m_idlingMinimum = 0;
    int m_standingMinimum = 0;
    bool m_positionReduce = false;
    int m_positionType = 0;
    int m_geofenceMethod = 0;
    std::optional<Cint64> m_place;

    EReportPage m_page = ePageEmpty;
    bool m_unitTreeShown = true;
    bool m_shiftGroupEnabled = true;
    bool m_advancedEnabled = false;

    reportpages::CDriverPageValues m_driverPage;
    reportpages::CGeofencePageValues m_geofencePage;
    reportpages::CIdlingPageValues m_idlingPage;
    reportpages::CPositionPageValues m_positionPage;
    reportpages::CDruskValues m_druskPage;
};

}  // namespace reportcentre
