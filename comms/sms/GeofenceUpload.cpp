/*
 * Builds the geofence records to upload to one unit from a set of place ids, the place collection
 * and the unit's cross reference of short ids. The CSet overload takes a snapshot and hands it to
 * the other one, which filters the places, obtains short ids, makes the headers through
 * BuildHeader and passes them to Build with a time derived from the inputs. Records can also be
 * added singly, and GotoStart begins a walk with GetNext.
 */
#include "comms/sms/GeofenceUpload.h"

#include "comms/fleet/Vehicle.h"
#include "comms/sms/GeofenceCrossReference.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/Set.h"
#include "shared/time/Clock.h"

namespace {

// The flags byte of an enter/leave value: log both ways always, SMS on
// entering (1), leaving (2) or both (3).
constexpr std::uint8_t kEnterLeaveFlags[] = {0x05, 0x07, 0x0D, 0x0F};
constexpr int kMinutesInHour = 60;

std::uint8_t FlagsOf(const CUserPlace& place)
{
    using Header = CGsmUploadGeofenceHeader;
    const int enterLeave = place.GetGeofenceEnterLeave();
    // Each entry contains 0x05; value 1 adds 0x02, value 2 adds 0x08 and value 3 adds both, giving
    // 0x0F. A value outside 0-3 falls back to logging without SMS.
    std::uint8_t flags = enterLeave >= 0 && enterLeave < 4 ? kEnterLeaveFlags[enterLeave] : kEnterLeaveFlags[0];
    if (place.GetGeofenceFirstActivation()) flags |= Header::eSMSOnceADay;
    if (place.GetGeofenceSendSmsInsidePeriod() || place.GetGeofenceSendSmsOutsidePeriod()) {
        flags |= Header::eSMSToPhonebookEntry;
    }
    if (place.GetGeofenceSendSmsOutsidePeriod()) flags |= Header::eSMSOutsidePeriod;
    return flags;
}

std::uint16_t MinuteOfDay(const COleDateTime& time)
{
    // An invalid time counts as midnight. Otherwise 17:30 gives 17 * 60 + 30 = 1050, and the
    // largest value, 1439, fits the 16 bits.
    if (time.GetStatus() != COleDateTime::valid) return 0;
    return static_cast<std::uint16_t>(time.GetHour() * kMinutesInHour + time.GetMinute());
}

std::uint8_t DaysOf(const CUserPlace& place)
{
    std::uint8_t days = 0;
    for (int day = 0; day < 7; ++day) {
        // Bit i stands for day i: days 0 and 6 give 0x41.
        if (place.GetGeofenceDoWeekday(day)) days = static_cast<std::uint8_t>(days | (1u << day));
    }
    return days;
}

// The header sends the largest radius it holds in place of a larger one:
// the user is told which place and unit that concerns.
void WarnOfRadiusBeyondTheField(const CUserPlace& place, const CVehicle& unit)
{
    using Header = CGsmUploadGeofenceHeader;
    const int radius = place.GetGeofenceRadius();
    if (radius <= Header::kMaxRadius) return;
    CLog::AddToLog(CLog::Warning, "Geofence radius %d m of place '%s' for unit %s is more than %d m: %d m sent", radius,
                   place.GetMapLabelText().c_str(), unit.GetUniqueId().c_str(), Header::kMaxRadius,
                   Header::kMaxRadius);
}

}  // namespace

CGsmUploadGeofenceHeader CGeofenceUpload::BuildHeader(const CUserPlace& place, std::uint8_t shortId)
{
    return CGsmUploadGeofenceHeader(place, shortId, FlagsOf(place),
                                    static_cast<std::uint8_t>(place.GetGeofenceThreshold()),
                                    MinuteOfDay(place.GetGeofenceStartTime()), MinuteOfDay(place.GetGeofenceEndTime()),
                                    DaysOf(place));
}

void CGeofenceUpload::CreateGeofenceMessagesCollection(CVehicle* unit, const CUserPlaceCollection* places,
                                                       const CSet* set)
{
    if (set == nullptr) {
        // A bare nullptr would fit both pointer overloads, so the cast selects the one for a
        // snapshot.
        CreateGeofenceMessagesCollection(unit, places, static_cast<const CSetSnapshot*>(nullptr));
        return;
    }
    const CSetSnapshot snapshot = set->GetSnapshot();
    CreateGeofenceMessagesCollection(unit, places, &snapshot);
}

void CGeofenceUpload::CreateGeofenceMessagesCollection(CVehicle* unit, const CUserPlaceCollection* places,
                                                       const CSetSnapshot* set)
{
    if (unit == nullptr) {
        CLog::AddToLog(CLog::Warning, "CGeofenceUpload::CreateGeofenceMessagesCollection() pVehicle NULL");
        return;
    }
    const COleDateTime setChanged = NUploadTimes::UnitChangeAsUtc(unit->GetGeofenceSetIdLastChanged());
    if (places == nullptr || set == nullptr) {
        CLog::AddToLog(CLog::Warning, "CGeofenceUpload::CreateGeofenceMessagesCollection() %s NULL",
                       set == nullptr ? "pGeofenceSet" : "pUserPlaceCollection");
        // Passes on no records but keeps the built state as it is, along with the time at which
        // the unit's set changed.
        Replace({}, IsBuilt(), nullptr, &setChanged);
        return;
    }

    const int maxShortId = unit->GetHighestGeofenceIdForThisType();
    CGeofenceCrossReference& crossReference = unit->GetGeofenceCrossReference();
    Records entries;
    for (const Cint64& id : set->items) {
        CUserPlace place;
        // These checks run before a short id is requested, so a skipped place neither takes an id
        // nor pushes out the unit's least recently used one. GetUserPlaceCopy comes before
        // GetUseAsGeofence because it fills the place that is asked.
        if (id == Cint64() || !places->GetUserPlaceCopy(id, place) || !place.GetUseAsGeofence()) continue;
        const auto shortId = static_cast<std::uint8_t>(crossReference.AddFullGeofenceId(id, maxShortId));
        WarnOfRadiusBeyondTheField(place, *unit);
        entries.emplace_back(new CGsmUploadGeofenceHeader(BuildHeader(place, shortId)));
    }
    // The time comes from the data and not from the clock, so rebuilding from unchanged places,
    // set and unit gives no newer time and so no reason for another upload.
    Build(std::move(entries), NUploadTimes::Latest({places->GetLastUpdatedTime(), set->lastUpdated, setChanged}));
}

void CGeofenceUpload::CreateGeofenceMessagesCollection()
{
    const int none = 0;
    Replace({}, true, &none, nullptr);
}

void CGeofenceUpload::DeleteGeofenceMessages()
{
    if (IsBuilt()) Replace({}, false, nullptr, nullptr);
}

bool CGeofenceUpload::AddGeofenceEntry(CGsmUploadGeofenceHeader* message)
{
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    std::lock_guard lock(m_mutex);
    // The record and the list's time change under one lock, so a thread that takes the same lock
    // does not see one without the other.
    m_records.emplace_back(message, SGeofenceEntryDeleter {m_bBuilt});
    m_lastUpdated = now;
    return true;
}

std::vector<CGsmUploadGeofenceHeader*> CGeofenceUpload::GetGeofenceMessagesCollection() const { return Pointers(); }

CGsmUploadGeofenceHeader* CGeofenceUpload::GetGeofenceEntry(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_records.size())) return nullptr;
    return m_records[index].get();
}

void CGeofenceUpload::GotoStart() { m_cursor.Set(0); }

CGsmUploadGeofenceHeader* CGeofenceUpload::GetNext()
{
    const std::size_t index = m_cursor.Get().value_or(SIZE_MAX);
    CGsmUploadGeofenceHeader* message = index == SIZE_MAX ? nullptr : GetGeofenceEntry(static_cast<int>(index));
    if (message == nullptr) {
        // Past the last record the cursor is erased, so later calls keep giving null until
        // GotoStart: with two records the walk gives the first, the second, then null each time.
        m_cursor.Erase();
    } else {
        m_cursor.Set(index + 1);
    }
    return message;
}

// Asks for a later time, unlike the driver presets, where any difference is enough.
bool CGeofenceUpload::IsUploadRequired(const COleDateTime& unitStamp) const { return IsLaterThan(unitStamp); }
