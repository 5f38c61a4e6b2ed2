/*
 * Gives the preferences their starting values and converts them into the forms other code asks
 * for. Initialisation and GetEngineSettings both walk the preference table's user and machine
 * rows, so the table decides which members they touch. Most of the remaining functions pack dates
 * and times into plain integers, as day numbers and seconds, and unpack them again; in the in-cab
 * values -1 marks one that was never set.
 */
#include "drevant/facade/prefs/OrbelPrefs.h"

#include "drevant/facade/prefs/PrefsTable.h"
#include "platform/paths/DataPaths.h"
#include "shared/time/Clock.h"

#include <cmath>

using namespace drevant::prefs;

const char* const COrbelPrefs::s_strRegistryKeyStem = "Software\\Quorvane Solutions Ltd\\Kovra";

COrbelPrefs OrbelPrefs;

namespace {

constexpr int kNever = -1;
constexpr int kInitialIdlingAccuracy = 3;

// Sets every member of the rows to its initial value.
void SetInitialValues(COrbelPrefs& prefs, std::span<const PrefRow> rows)
{
    for (const PrefRow& row : rows) {
        // A row marked Untouched is skipped, so its member keeps the value it had; any other
        // initial value is resolved and assigned.
        const Moment* moment = std::get_if<Moment>(&row.initial);
        if (moment == nullptr || *moment != Moment::Untouched)
            Assign(prefs, row, Resolve(row.initial));
    }
}

COleDateTime DayOnly(long day)
{
    return COleDateTime(static_cast<DATE>(day));
}

// The whole days of a date-time, cut toward zero.
int DayNumber(const COleDateTime& when)
{
    // 45000.75 gives 45000, and -1.5 gives -1 rather than -2.
    return static_cast<int>(std::trunc(static_cast<DATE>(when)));
}

}  // namespace

COrbelPrefs::COrbelPrefs() : m_openSecrets(platform::OpenSecretStore)
{
    for (DateTime* date : {&AnalysisStartDate, &AnalysisEndDate, &FirstDayStartTime, &FirstDayEndTime, &ShiftStartTime,
                           &ShiftEndTime})
        date->Set(COleDateTime());
    InitialisePrefs();
    InitialiseLocalMachinePrefs();
}

COrbelPrefs::~COrbelPrefs() = default;

void COrbelPrefs::InitialisePrefs()
{
    SetInitialValues(*this, UserRows());
    // Set after the walk, so this value wins over one from the table.
    ReportCentreIdlingAccuracy = kInitialIdlingAccuracy;
}

void COrbelPrefs::InitialiseLocalMachinePrefs()
{
    SetInitialValues(*this, MachineRows());
}

void COrbelPrefs::VerifyAndCorrectOrbelPrefs()
{
    if (MaxCallBackRetries <= 0)
        MaxCallBackRetries = 1;
}

drevant::EngineSettings COrbelPrefs::GetEngineSettings() const
{
    drevant::EngineSettings settings;
    for (std::span<const PrefRow> rows : {UserRows(), MachineRows()}) {
        for (const PrefRow& row : rows) {
            const Stored held = Held(*this, row);
            const long* number = std::get_if<long>(&held);
            if (number == nullptr)
                continue;
            // The field is a variant of member pointers, where monostate marks a preference with
            // no engine counterpart. For a bool field, a held 2 becomes true, or false if the row
            // sets trueOnlyAtOne.
            std::visit(
                [&](auto field) {
                    if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                        using Field = std::remove_reference_t<decltype(settings.*field)>;
                        if constexpr (std::is_same_v<Field, bool>)
                            settings.*field = row.engine.trueOnlyAtOne ? *number == 1 : *number != 0;
                        else
                            settings.*field = static_cast<Field>(*number);
                    }
                },
                row.engine.field);
        }
    }
    return settings;
}

void COrbelPrefs::SetSecretStoreFactory(SecretStoreFactory factory)
{
    m_openSecrets = std::move(factory);
}

std::unique_ptr<platform::ISecretStore> COrbelPrefs::OpenSecrets() const
{
    // An empty factory yields null; loading then falls back to the settings file's value, and
    // saving reports the password as not written.
    return m_openSecrets ? m_openSecrets() : nullptr;
}

unsigned COrbelPrefs::GetMapUnits() const
{
    // Any nonzero value counts as metric here, unlike the flag accessors, which accept only 1.
    return UseMetricMeasures != 0 ? 1 : 0;
}

std::string COrbelPrefs::GetMapUnitsString() const
{
    return UseMetricMeasures != 0 ? "Km" : "Miles";
}

std::string COrbelPrefs::MapsFolder() const
{
    return platform::ResolvedFromDataRoot(MapsPath.Get()).string();
}

void COrbelPrefs::SetTrackVehicleLastValues(std::uint32_t unit, const COleDateTime& start, const COleDateTime& end,
                                            std::uint32_t period, int afterStart)
{
    TrackVehicleId = static_cast<int>(unit);
    // Only the day survives: the time of day is dropped, and GetTrackVehicleLastValues hands back
    // midnight.
    TrackStartDate = DayNumber(start);
    TrackEndDate = DayNumber(end);
    TrackAnalysisPeriod = static_cast<int>(period);
    TrackAnalysisAfterStartDate = afterStart;
}

void COrbelPrefs::GetTrackVehicleLastValues(std::uint32_t& unit, COleDateTime& start, COleDateTime& end,
                                            std::uint32_t& period, int& afterStart) const
{
    unit = static_cast<std::uint32_t>(TrackVehicleId.load());
    start = DayOnly(TrackStartDate);
    end = DayOnly(TrackEndDate);
    period = static_cast<std::uint32_t>(TrackAnalysisPeriod.load());
    afterStart = TrackAnalysisAfterStartDate;
}

COleDateTime COrbelPrefs::GetInCabLastAutoExtractTime() const
{
    const int day = InCabLastExtractedAtDate;
    if (day == kNever) {
        COleDateTime never;
        CClock::InvalidateDateTime(never);
        return never;
    }
    // Adds the seconds as a fraction of a day: day 45000 with 21600 seconds gives 45000.25, which
    // is 06:00.
    return COleDateTime(static_cast<DATE>(day) + InCabLastExtractedAtTime * CClock::GetSecondFraction());
}

void COrbelPrefs::SetInCabLastAutoExtractTime(const COleDateTime& when)
{
    // A date whose day number is -1 would read back as never, since the getter tests only the day.
    InCabLastExtractedAtDate = DayNumber(CClock::GetDateOnly(when));
    InCabLastExtractedAtTime = static_cast<int>(CClock::GetSecondsInTimePart(when));
}

void COrbelPrefs::SetInCabExtractAtTime(const COleDateTime& time)
{
    // 06:30:15 is stored as 6 * 3600 + 30 * 60 + 15 = 23415.
    InCabExtractAtTime = time.GetHour() * CClock::GetSecondsInHour() + time.GetMinute() * CClock::GetSecondsInMinute()
                         + time.GetSecond();
}

COleDateTime COrbelPrefs::GetExtractInCabAtTime() const
{
    // The date is cut after the conversion to local time, as the UTC day can differ near midnight.
    COleDateTime today =
        CClock::GetDateOnly(CClock::ConvertSmartlyFromUTCToLocal(COleDateTime::GetCurrentTime()));
    const int seconds = InCabExtractAtTime;
    if (seconds == kNever) {
        today.SetStatus(COleDateTime::invalid);
        return today;
    }
    return COleDateTime(static_cast<DATE>(today) + seconds * CClock::GetSecondFraction());
}
