/*
 * Interprets the event ids of a real-time events record and reads the record's own fix and event
 * list. An id is first placed in one of the ranges of a table; the range's kind then decides its
 * category, its partner event, its geofence number and its array index. These rules are static and
 * work on a bare id, while the per-record methods fetch an id by position and pass it on to them.
 * Descriptions come from a table of named ids first and are built from the range only when that
 * has no entry.
 */
#include "comms/messages/DownloadRTEvents.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "shared/time/Clock.h"

namespace {

const CMessageClassRegistration<CGsmDownloadRTEvents> s_registration;

// The ranges of the event-id numbering.
enum class ERangeKind { Paired, Single, GeofenceEnter, GeofenceLeave };

struct SEventIdRange {
    int first;
    int last;
    ERangeKind kind;
    // Each base continues where the previous paired range stops: ids 0 to 17 make pairs 0 to 8,
    // the next sixteen ids pairs 9 to 16, and the last range starts at 17. Lengthening a paired
    // range means moving the bases after it.
    int pairIndexBase;  // paired ranges: the pair index of the range's first pair
};

// The ranges do not overlap, so their order does not matter. Paired ranges must begin with an even
// id, because the category is taken from the id's parity alone.
constexpr SEventIdRange kRanges[] = {
    {0, 17, ERangeKind::Paired, 0},
    {0x3000, 0x300F, ERangeKind::Paired, 9},
    {0x3200, 0x320F, ERangeKind::Paired, 17},
    {0x1000, 0x20FE, ERangeKind::Single, 0},
    {0x3100, 0x3107, ERangeKind::Single, 0},
    {0x3400, 0x34EF, ERangeKind::GeofenceEnter, 0},
    {0x3500, 0x35EF, ERangeKind::GeofenceLeave, 0},
};

const SEventIdRange* FindRange(int id)
{
    for (const SEventIdRange& range : kRanges) {
        if (id >= range.first && id <= range.last) {
            return &range;
        }
    }
    return nullptr;
}

// Ids with a text of their own.
struct SNamedEvent {
    int id;
    const char* text;
};

// These texts win over the ones built from the ranges, so 0x3200 reads "Fridge On" and not as a
// numbered temperature input. Ids from 0x3206 up have no entry and get the numbered form.
constexpr SNamedEvent kNamedEvents[] = {
    {0, "'PTO-Eng'"},
    {1, "'PTO-Dis'"},
    {2, "'Cruise-Eng'"},
    {3, "'Cruise-Dis'"},
    {4, "'Alarm-Arm'"},
    {5, "'Alarm-Dis'"},
    {6, "'Brake-Eng'"},
    {7, "'Brake-Dis'"},
    {8, "'Clutch-Eng'"},
    {9, "'Clutch-Dis'"},
    {10, "'CoastingStart'"},
    {11, "'CoastingEnd'"},
    {12, "'OverspeedStart'"},
    {13, "'OverspeedEnd'"},
    {14, "'OverrevStart'"},
    {15, "'OverrevEnd'"},
    {16, "'EnteredShallowWater'"},
    {17, "'LeftShallowWater'"},
    {4096, "'OilPressAlarm'"},
    {4097, "'OilTempAlarm'"},
    {4098, "'WaterTempAlarm'"},
    {4099, "'FuelLowAlarm'"},
    {4100, "'FuelLossAlarm'"},
    {4101, "'HarshBrakingAlarm'"},
    {4102, "'StillInShallowWater'"},
    {4352, "'Exc Period 4 1/2h'"},
    {4353, "'Exc DailyTotal 9h'"},
    {4354, "'Exc DailyTotal 10h'"},
    {4355, "'Exc WorkingDay 13h'"},
    {4356, "'Exc WorkingDay 15h'"},
    {8192, "'SystemSuperReset'"},
    {8193, "'SystemStartup'"},
    {8194, "'SMSOverflow'"},
    {8195, "'SystemShutdown'"},
    {8441, "'ModemResetNoCalls'"},
    {8443, "'ModemResetNoNetwork'"},
    {8444, "'ModemResetEchoOn'"},
    {8446, "'ModemResetNoResponse'"},
    {0x3200, "Fridge On"},
    {0x3201, "Fridge Off"},
    {0x3202, "Door Open"},
    {0x3203, "Door Shut"},
    {0x3204, "Defrost On"},
    {0x3205, "Defrost Off"},
};

constexpr int kGeneralPurposeFirst = 0x3000;
constexpr int kGeneralPurposeLast = 0x300F;
constexpr int kGeneralPurposeAlarmBase = 0x30FF;  // id - base: input 1-8
constexpr int kGeneralPurposeAlarmFirst = 0x3100;
constexpr int kGeneralPurposeAlarmLast = 0x3107;
constexpr int kTemperatureFirst = 0x3200;
constexpr int kTemperatureLast = 0x320F;
constexpr int kGeofenceEnterFirst = 0x3400;
constexpr int kGeofenceLeaveFirst = 0x3500;

}  // namespace

// An id's position here is the index GetCategoryArrayIndex returns for it, so reordering the list
// or inserting into it changes the index of existing events.
const int CGsmDownloadRTEvents::s_arrEventID[28] = {
    eOilPressAlarm,        eOilTempAlarm,          eWaterTempAlarm,       eFuelLowAlarm,
    eFuelLossAlarm,        eHarshBrakingAlarm,     eStillInShallowWater,  eExcPeriod4AndAHalfHours,
    eExcDailyTotal9Hours,  eExcDailyTotal10Hours,  eExcWorkingDay13Hours, eExcWorkingDay15Hours,
    eSystemSuperReset,     eSystemStartup,         eSMSOverflow,          eSystemShutdown,
    eModemResetNoCalls,    eModemResetNoNetwork,   eModemResetEchoOn,     eModemResetNoResponse,
    eGpIn1Alarm,           eGpIn2Alarm,            eGpIn3Alarm,           eGpIn4Alarm,
    eGpIn5Alarm,           eGpIn6Alarm,            eGpIn7Alarm,           eGpIn8Alarm,
};

int CGsmDownloadRTEvents::GetNumberOfSingleEventTypes() { return static_cast<int>(std::size(s_arrEventID)); }

// --- fix ---

void CGsmDownloadRTEvents::InitialiseFix(const CGPSFix& other)
{
    // Raw values are copied without conversion, so both fixes must use the same scaling. The fix
    // time and the dilutions of precision are not taken over.
    m_raw.longitude = other.GetRawLongitude();
    m_raw.latitude = other.GetRawLatitude();
    m_raw.course = other.GetRawCourse();
    m_raw.speed = other.GetRawSpeed();
    m_raw.distance = other.GetRawDistance();
}

COleDateTime CGsmDownloadRTEvents::GetFixTimeStamp() const
{
    return CClock::ConvertDWORD2COleDateTime(std::uint32_t{m_raw.fixTime});
}

// --- the record's events ---

int CGsmDownloadRTEvents::GetIndexedEvent(int n) const
{
    // The limit is the array's capacity, not the number of events in the record; a position
    // outside it gives -1, which the callers below treat as no event.
    return n >= 0 && n < s_nMaxEvents ? m_raw.eventIds[n] : -1;
}

int CGsmDownloadRTEvents::GetEventCategoryByIndex(int n) const
{
    const int id = GetIndexedEvent(n);
    return id < 0 ? eCategoryUnknown : GetEventCategoryByEventId(id);
}

int CGsmDownloadRTEvents::GetNumSpecificFixedSingleEvent(E_FixedSingleEvents id) const
{
    // Repeats count separately, and only the slots given by EventsToWalk are looked at, so
    // leftovers behind them are not counted.
    return static_cast<int>(std::count(m_raw.eventIds, m_raw.eventIds + EventsToWalk(), id));
}

bool CGsmDownloadRTEvents::GetIsGeneralPurposePairedEvent(int n) const
{
    // A position out of range gives -1, which lies below the first id and so answers false without
    // a check of its own.
    const int id = GetIndexedEvent(n);
    return id >= kGeneralPurposeFirst && id <= kGeneralPurposeLast;
}

bool CGsmDownloadRTEvents::GetIsTemperatureEvent(int n) const
{
    const int id = GetIndexedEvent(n);
    return id >= kTemperatureFirst && id <= kTemperatureLast;
}

std::string CGsmDownloadRTEvents::FormatDebugData() const
{
    std::string list;
    for (int n = 0; n < EventsToWalk(); ++n) {
        list += GetEventDescription(m_raw.eventIds[n]);
    }
    return DebugHead("CGsmDownloadRTEvents") +
           FormatMessageText(" EventCount=%d EventList=%s Speed=%s Course=%s Lat=%f Long=%f", GetEventCount(),
                             list.c_str(), GetSpeedKphString(true).c_str(), GetCourseString(false).c_str(),
                             GetLatitude(), GetLongitude());
}

// --- the event-id rules ---

int CGsmDownloadRTEvents::GetEventCategoryByEventId(int id)
{
    const SEventIdRange* range = FindRange(id);
    if (range == nullptr) {
        return eCategoryUnknown;
    }
    switch (range->kind) {
    // Even ids start and odd ids end: 12 is the start of overspeed, 13 its end.
    case ERangeKind::Paired: return id % 2 == 0 ? eCategoryStart : eCategoryEnd;
    case ERangeKind::Single: return eCategorySingle;
    case ERangeKind::GeofenceEnter: return eCategoryGeofenceEntered;
    case ERangeKind::GeofenceLeave: return eCategoryGeofenceLeft;
    }
    return eCategoryUnknown;
}

bool CGsmDownloadRTEvents::IsGeofenceEvent(int id)
{
    const int category = GetEventCategoryByEventId(id);
    return category == eCategoryGeofenceEntered || category == eCategoryGeofenceLeft;
}

// Both geofence ranges begin at a multiple of 0x100, so the low byte is the geofence number:
// 0x3405 and 0x3505 both give 5, for entering and leaving the same one.
int CGsmDownloadRTEvents::GetGeofenceIDbyEventID(int id) { return IsGeofenceEvent(id) ? id & 0xFF : -1; }

// The partner of 12 is 13 and the other way round. A single event answers -2, to tell it from the
// -1 of geofence and unknown ids.
int CGsmDownloadRTEvents::GetAssociatedEvent(int id)
{
    switch (GetEventCategoryByEventId(id)) {
    case eCategoryStart: return id + 1;
    case eCategoryEnd: return id - 1;
    case eCategorySingle: return -2;
    default: return -1;
    }
}

int CGsmDownloadRTEvents::GetCategoryArrayIndex(int id)
{
    const SEventIdRange* range = FindRange(id);
    if (range == nullptr) {
        return -1;
    }
    if (range->kind == ERangeKind::Paired) {
        // Both halves of a pair share one index through the integer division: 0x3002 and 0x3003
        // both give 1 + 9 = 10.
        return (id - range->first) / 2 + range->pairIndexBase;
    }
    if (range->kind == ERangeKind::Single) {
        const int* found = std::find(std::begin(s_arrEventID), std::end(s_arrEventID), id);
        // Single events have their own numbering from 0, which overlaps that of the pairs, so an
        // index means something only together with the category. An id inside a single range but
        // not in the list gives -1.
        return found == std::end(s_arrEventID) ? -1 : static_cast<int>(found - std::begin(s_arrEventID));
    }
    return -1;
}

std::string CGsmDownloadRTEvents::GetEventDescription(int id)
{
    for (const SNamedEvent& named : kNamedEvents) {
        if (named.id == id) {
            return named.text;
        }
    }
    const int category = GetEventCategoryByEventId(id);
    if (id >= kGeneralPurposeFirst && id <= kGeneralPurposeLast) {
        // Two ids belong to each input, numbered from 1: 0x3005 gives 5 / 2 + 1 = 3 and, being
        // odd, reads 'GpIn3Inactive'.
        return FormatMessageText(category == eCategoryStart ? "'GpIn%dActive'" : "'GpIn%dInactive'",
                                 (id - kGeneralPurposeFirst) / 2 + 1);
    }
    if (id >= kGeneralPurposeAlarmFirst && id <= kGeneralPurposeAlarmLast) {
        return FormatMessageText("'GpIn%dAlarm'", id - kGeneralPurposeAlarmBase);
    }
    if (id >= kTemperatureFirst && id <= kTemperatureLast) {
        const char* state = category == eCategoryStart ? "Active" : category == eCategoryEnd ? "Inactive" : "Error";
        return FormatMessageText("'Temperature Input No%d%s'", (id - kTemperatureFirst) / 2 + 1, state);
    }
    if (category == eCategoryGeofenceEntered) {
        return FormatMessageText("'GeofenceEnter-Id=%d'", id - kGeofenceEnterFirst);
    }
    if (category == eCategoryGeofenceLeft) {
        return FormatMessageText("'GeofenceLeave-Id=%d'", id - kGeofenceLeaveFirst);
    }
    // Also reached by ids that have the single category but no name, such as 4103, shown in
    // hexadecimal as 1007.
    return FormatMessageText("'Unknown-Event'(%0X)", static_cast<unsigned>(id));
}
