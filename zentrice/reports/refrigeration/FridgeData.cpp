/*
 * Builds the rows of a refrigeration report: one row per temperature reading or fridge event, one
 * summary row per unit, and one master row. Each unit's records are walked in order with a running
 * state of door, fridge, defrost, tag and sensors, and every detail row is stamped with that state
 * as it stands at that moment. Unit totals are then folded into members shared by all units.
 * CreateData reads those members, so it must come after the last unit has been added.
 */
#include "zentrice/reports/refrigeration/FridgeData.h"

#include <algorithm>
#include <cstdlib>

#include "comms/messages/CallBackRecords.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/TemperatureRecords.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/nearestfix/NearestFixFinder.h"

namespace {

using NOrbelMetrics::E_TemperatureUnits;

// The three temperature markers are negative, so none can be mistaken for a Kelvin reading, which
// counts only from 0 up.
constexpr double kSensorDisabled = -3000.0;
constexpr double kNoReadingInRow = -2000.0;
constexpr double kNoValue = -999.0;
constexpr double kNoCoordinate = -999.0;
constexpr long kNoFixOffset = -99999;
constexpr int kUnknownState = -1;
constexpr int kNoEventId = -3;
// A single dash means that no text was ever set; the double dash below means that a position was
// looked up but gave no text.
constexpr const char* kNoText = "-";
constexpr const char* kNoAddress = "--";

constexpr int kTemperatureRow = 1;
constexpr int kEventRow = 2;

constexpr int kTrailerUnitType = -1;
constexpr int kSeveralTypes = 0;
constexpr int kNoType = -1;

enum EException : int { eHasTemperatures = 0, eNoLoggedData = 1, eOtherData = 2 };

// The refrigeration events and the state each one sets.
enum EFridgeEvent : int {
    eFridgeOn = 12800,
    eFridgeOff = 12801,
    eDoorOpen = 12802,
    eDoorShut = 12803,
    eDefrostOn = 12804,
    eDefrostOff = 12805,
};

// The order fixes the column order of both tables: all Kelvin columns, then Celsius, then
// Fahrenheit.
const E_TemperatureUnits kUnits[] = {NOrbelMetrics::eTemperatureKelvin, NOrbelMetrics::eTemperatureCelsius,
                                     NOrbelMetrics::eTemperatureFahrenheit};

std::string OrNoAddress(const std::string& text) { return text.empty() ? kNoAddress : text; }

// One value of a set of types when it holds exactly one, else `several`
// (or `none` when empty).
int OneTypeOf(const std::set<int>& types, int several, int none)
{
    // The master row passes the same value for `several` and `none`. With {3} the result is 3 and
    // with {3, 5} it is 0; an empty set gives -1 in a unit row but 0 in the master row.
    if (types.empty()) {
        return none;
    }
    return types.size() == 1 ? *types.begin() : several;
}

}  // namespace

// Lives for one call of AddVehicleData, so no state leaks from one unit into the next. The state
// fields hold the last known value and stay at -1 until a record sets them; the counters feed the
// unit row and most of them the master totals.
struct CFridgeData::SUnit {
    int index = 0;
    int doorState = kUnknownState;
    int fridgeState = kUnknownState;
    int defrostState = kUnknownState;
    int fridgeEvents = 0;
    int doorOpenings = 0;
    int fridgeOff = 0;
    int defrostOn = 0;
    int tagId = -1;
    std::string tagName = kNoText;
    std::array<double, kSensors> minimum{kSensorDisabled, kSensorDisabled, kSensorDisabled, kSensorDisabled};
    std::array<double, kSensors> maximum{kSensorDisabled, kSensorDisabled, kSensorDisabled, kSensorDisabled};
    std::array<int, kSensors> alarmState{kUnknownState, kUnknownState, kUnknownState, kUnknownState};
    std::array<int, kSensors> temperatureType{kUnknownState, kUnknownState, kUnknownState, kUnknownState};
    // All false until a temperature record inside the period arrives, so event rows before it show
    // every sensor as disabled.
    std::array<bool, kSensors> enabled{};
    // Starting at the far ends lets the first reading win both the min and the max comparison
    // without a special case.
    COleDateTime firstTemperature = CClock::GetSafeDateInFuture();
    COleDateTime lastTemperature = CClock::GetSafeDateInPast();
    int temperaturesInside = 0;
    int temperaturesOutside = 0;
    int eventMessagesInside = 0;
    int eventSlotsOutside = 0;
    int tagRecords = 0;
    int alarmIncidents = 0;
    std::set<int> deviceTypes;
    // A set, so a tractor whose tag is read many times counts once.
    std::set<int> tractors;
};

// The pending "Temperature" row, with the defaults it keeps when nothing
// sets a column.
struct CFridgeData::SRow {
    int type = kTemperatureRow;
    COleDateTime messageTime{0.0};
    double latitude = kNoCoordinate;
    double longitude = kNoCoordinate;
    std::string location = kNoText;
    std::string postcode = kNoText;
    COleDateTime fixTime{0.0};
    long fixOffset = kNoFixOffset;
    int sensorType = kNoType;
    std::array<double, kSensors> kelvin{kNoValue, kNoValue, kNoValue, kNoValue};
    int eventId = kNoEventId;
    std::string description = kNoText;
};

CFridgeData::CFridgeData(const CReportDisplayInfo& display, const CReportCalculationInfo& calculation,
                         const CAnyChunk& period)
    : m_Display(display), m_Calculation(calculation), m_AnalysisPeriod(period)
{
}

std::unique_ptr<NReportObjects::IVehicleListData> CFridgeData::Make(const CZentrice& request)
{
    return std::make_unique<CFridgeData>(request.GetDisplayInfo(), request.GetCalculationInfo(),
                                         request.GetAnalysisPeriod());
}

// Without a second collection an empty one stands in for the fixes. It is a local that outlives
// the inner call, and the finder using it exists only inside that call.
void CFridgeData::AddVehicleData(CMessageCollection& records, CMessageCollection* second, int)
{
    if (second != nullptr) {
        AddVehicleData(records, *second);
        return;
    }
    const CMessageCollection noFixes(CMessageCollection::eExtractGPSFix);
    AddVehicleData(records, noFixes);
}

// Records are handled strictly in collection order, because each one may change the state that
// later rows show. Message types other than the three tested here are passed over.
void CFridgeData::AddVehicleData(const CMessageCollection& records, const CMessageCollection& fixes)
{
    SUnit unit;
    // Unit numbers start at 1 and link the detail rows to their unit row.
    unit.index = ++m_nUnits;
    CNearestFixFinder finder(fixes, kFixWindowSeconds, CNearestFixFinder::kModeNearest);
    for (unsigned int i = 0; i < records.GetMessageCount(); ++i) {
        const CMessage* message = records.GetMessageA(i);
        if (const auto* temperature = dynamic_cast<const CGsmDownloadTemperature*>(message)) {
            AddTemperature(*temperature, unit, finder);
        } else if (const auto* events = dynamic_cast<const CGsmDownloadRTEvents*>(message)) {
            AddEvents(*events, unit);
        } else if (const auto* tag = dynamic_cast<const CGsmDownloadTrailerTag*>(message)) {
            AddTag(*tag, unit);
        }
    }
    // Without a reading the two dates still hold their far-future and far-past start values, so
    // they are replaced by the zero date before the row is written.
    if (unit.temperaturesInside == 0) {
        unit.firstTemperature = COleDateTime(0.0);
        unit.lastTemperature = COleDateTime(0.0);
    }
    AppendUnitRow(unit, records.GetVehicleId());
    m_nAlarmIncidents += unit.alarmIncidents;
    m_nFridgeEvents += unit.fridgeEvents;
    m_nDoorOpenings += unit.doorOpenings;
    m_nFridgeOff += unit.fridgeOff;
    m_nDefrostOn += unit.defrostOn;
    // Merging the sets instead of adding their sizes keeps a shared tractor from counting twice:
    // units with {7, 9} and {9} give 2 in the master row, although their own rows say 2 and 1.
    m_Tractors.insert(unit.tractors.begin(), unit.tractors.end());
    m_DeviceTypes.insert(unit.deviceTypes.begin(), unit.deviceTypes.end());
}

void CFridgeData::AddTemperature(const CGsmDownloadTemperature& record, SUnit& unit, CNearestFixFinder& finder)
{
    const COleDateTime t = record.GetTimeStamp();
    // Both ends of the period are included. A record outside it is only counted; unlike an event
    // outside, it changes no state.
    if (!m_AnalysisPeriod.DoesContain(t, true, true)) {
        ++unit.temperaturesOutside;
        return;
    }
    SRow row;
    row.messageTime = m_Display.ConvertForUser(t);
    row.sensorType = record.GetDeviceType();
    unit.deviceTypes.insert(row.sensorType);
    for (int s = 0; s < kSensors; ++s) {
        const double kelvin = record.GetTemperatureAsKelvin(s);
        if (kelvin >= 0) {
            // The second test lets the first reading replace the -3000 start value, which would
            // otherwise win every comparison. The maximum needs no such test, as any reading is
            // above its start value. Readings 275, 271 and 278 leave a minimum of 271 and a
            // maximum of 278.
            if (kelvin < unit.minimum[s] || unit.minimum[s] < 0) {
                unit.minimum[s] = kelvin;
            }
            unit.maximum[s] = std::max(unit.maximum[s], kelvin);
        }
        // A negative value is kept out of the extremes but still goes into the row unchanged.
        row.kelvin[s] = kelvin;
        unit.alarmState[s] = record.GetTemperatureAlarmState(s);
        unit.temperatureType[s] = record.GetTemperatureType(s);
        unit.enabled[s] = record.GetIsSensorEnabled(s);
    }
    COleDateTime fixTime;
    long offset = 0;
    const CLocation location = finder.Find(t, fixTime, offset);
    // Without a fix the row keeps its defaults: coordinates of -999, dashes for the texts, the
    // zero date and an offset of -99999.
    if (location.GetStatus() != CLocation::eLocationUnknown) {
        FillPosition(location.GetLat(), location.GetLong(), row);
        row.fixTime = m_Display.ConvertForUser(fixTime);
        // Stored without sign, so a fix 40 seconds before the reading and one 40 seconds after it
        // both give 40.
        row.fixOffset = std::labs(CClock::GetDifferenceInSeconds(t, fixTime));
    }
    ++unit.temperaturesInside;
    unit.alarmIncidents += record.GetNumAlarmIncidents();
    // Has to follow the sensor loop, since the row takes the alarm states and temperature types
    // from the unit.
    AppendTemperatureRow(row, unit);
    unit.firstTemperature = std::min(unit.firstTemperature, t);
    unit.lastTemperature = std::max(unit.lastTemperature, t);
}

void CFridgeData::AddEvents(const CGsmDownloadRTEvents& record, SUnit& unit)
{
    const COleDateTime t = record.GetTimeStamp();
    const bool inside = m_AnalysisPeriod.DoesContain(t, true, true);
    // A record holds at most six events whatever count it states.
    const int slots = std::min(record.GetEventCount(), CGsmDownloadRTEvents::s_nMaxEvents);
    for (int i = 0; i < slots; ++i) {
        const int id = record.GetIndexedEvent(i);
        const bool fridgeEvent = record.GetIsTemperatureEvent(i);
        // The state is set even for events outside the period, while the counters rise only inside
        // it. A door opened before the period thus makes the first rows inside show an open door
        // without adding a door opening. Each open event counts, even if the door was already
        // open.
        switch (id) {
        case eFridgeOn: unit.fridgeState = 1; break;
        case eFridgeOff: unit.fridgeState = 0; unit.fridgeOff += inside ? 1 : 0; break;
        case eDoorOpen: unit.doorState = 1; unit.doorOpenings += inside ? 1 : 0; break;
        case eDoorShut: unit.doorState = 0; break;
        case eDefrostOn: unit.defrostState = 1; unit.defrostOn += inside ? 1 : 0; break;
        case eDefrostOff: unit.defrostState = 0; break;
        default: break;
        }
        if (!inside) {
            // Counts every slot of an outside record, of whatever kind, whereas the inside
            // counters below take only fridge events.
            ++unit.eventSlotsOutside;
            continue;
        }
        if (!fridgeEvent) {
            continue;
        }
        // Both counters step per event slot, not per record: three fridge events in one record add
        // 3 to each and give three rows.
        ++unit.fridgeEvents;
        ++unit.eventMessagesInside;
        SRow row;
        row.type = kEventRow;
        row.messageTime = m_Display.ConvertForUser(t);
        // An event record carries its own position, so the fix time is the message time, the
        // offset is 0 and no nearest fix is searched.
        row.fixTime = row.messageTime;
        row.fixOffset = 0;
        FillPosition(record.GetLatitude(), record.GetLongitude(), row);
        row.eventId = id;
        row.description = CGsmDownloadRTEvents::GetEventDescription(id);
        for (int s = 0; s < kSensors; ++s) {
            // Event rows have no readings. The marker tells a sensor that is enabled but silent
            // here (-2000) from a disabled one (-3000), going by the latest temperature record
            // inside the period.
            row.kelvin[s] = unit.enabled[s] ? kNoReadingInRow : kSensorDisabled;
        }
        AppendTemperatureRow(row, unit);
    }
}

// Tags are not tested against the period. The latest one wins and is shown on all following rows
// of the unit until another tag replaces it; ids of 0 or below are shown but not counted as
// tractors.
void CFridgeData::AddTag(const CGsmDownloadTrailerTag& record, SUnit& unit)
{
    unit.tagId = record.GetTrailerTagId();
    unit.tagName = record.GetCabRegistration();
    if (unit.tagId > 0) {
        unit.tractors.insert(unit.tagId);
    }
    ++unit.tagRecords;
}

void CFridgeData::FillPosition(double latitude, double longitude, SRow& row) const
{
    row.latitude = latitude;
    row.longitude = longitude;
    CZentrice::GetAddressAndPostcode_Caller(latitude, longitude, row.location, row.postcode);
    // Empty texts are replaced only after a lookup, which keeps "--" apart from the "-" of rows
    // that never had a position.
    row.location = OrNoAddress(row.location);
    row.postcode = OrNoAddress(row.postcode);
}

void CFridgeData::AddConverted(CTableEntry& row, double kelvin, int unitsCode) const
{
    // Negative markers go through the same conversion call as real readings; nothing here singles
    // them out.
    row.AddItem(m_Display.ConvertTemperatureForUser(kelvin, static_cast<E_TemperatureUnits>(unitsCode)));
}

// Items are added by position, 39 in all, so their order is the column order of the table. The
// door, fridge, defrost, tag and sensor states are read from the unit at this moment, so callers
// must update it first.
void CFridgeData::AppendTemperatureRow(SRow& pending, const SUnit& unit)
{
    CTableEntry& row = m_rows[eTemperature].Append();
    // The row number runs on across all units, so it is unique in the table and starts at 1.
    row.AddItem(static_cast<long>(++m_nTemperatureRows));
    row.AddItem(static_cast<long>(unit.index));
    row.AddItem(pending.type);
    row.AddItem(CClock::GetDateOnly(pending.messageTime));
    row.AddItem(pending.messageTime);
    row.AddItem(pending.latitude);
    row.AddItem(pending.longitude);
    row.AddItem(pending.location.c_str());
    row.AddItem(pending.postcode.c_str());
    row.AddItem(pending.fixTime);
    row.AddItem(pending.fixOffset);
    row.AddItem(pending.sensorType);
    for (const E_TemperatureUnits units : kUnits) {
        for (int s = 0; s < kSensors; ++s) {
            AddConverted(row, pending.kelvin[s], units);
        }
    }
    for (int s = 0; s < kSensors; ++s) {
        row.AddItem(unit.alarmState[s]);
    }
    for (int s = 0; s < kSensors; ++s) {
        row.AddItem(unit.temperatureType[s]);
    }
    row.AddItem(unit.doorState);
    row.AddItem(unit.fridgeState);
    row.AddItem(unit.defrostState);
    row.AddItem(static_cast<long>(unit.tagId));
    row.AddItem(unit.tagName.c_str());
    row.AddItem(static_cast<long>(pending.eventId));
    row.AddItem(pending.description.c_str());
}

void CFridgeData::AppendUnitRow(const SUnit& unit, const std::string& unitId)
{
    int exception = eHasTemperatures;
    // Says why a unit has no temperatures. Fridge events or tags already prove that other data
    // exists, so the database is asked only when both are missing; it then decides between other
    // data (2) and no logged data (1).
    if (unit.temperaturesInside == 0) {
        if (unit.fridgeEvents > 0 || unit.tagRecords > 0) {
            exception = eOtherData;
        } else {
            exception = NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(unitId, m_AnalysisPeriod.GetStart(),
                                                                       m_AnalysisPeriod.GetEnd())
                            ? eOtherData
                            : eNoLoggedData;
        }
    }
    CTableEntry& row = m_rows[eTrailerUnits].Append();
    row.AddItem(static_cast<long>(unit.index));
    row.AddItem(unitId.c_str());
    row.AddItem(kTrailerUnitType);
    row.AddItem(OneTypeOf(unit.deviceTypes, kSeveralTypes, kNoType));
    row.AddItem(exception);
    for (const E_TemperatureUnits units : kUnits) {
        // Minimum and maximum alternate per sensor within each unit of measure, giving 3 * 4 * 2 =
        // 24 items.
        for (int s = 0; s < kSensors; ++s) {
            AddConverted(row, unit.minimum[s], units);
            AddConverted(row, unit.maximum[s], units);
        }
    }
    row.AddItem(static_cast<long>(unit.alarmIncidents));
    row.AddItem(static_cast<long>(unit.fridgeEvents));
    row.AddItem(static_cast<long>(unit.fridgeOff));
    row.AddItem(static_cast<long>(unit.defrostOn));
    row.AddItem(static_cast<long>(unit.doorOpenings));
    row.AddItem(static_cast<long>(unit.tractors.size()));
    row.AddItem(static_cast<long>(unit.temperaturesInside));
    row.AddItem(unit.firstTemperature);
    row.AddItem(unit.lastTemperature);
    row.AddItem(static_cast<long>(unit.eventMessagesInside));
    row.AddItem(static_cast<long>(unit.tagRecords));
    row.AddItem(static_cast<long>(unit.temperaturesOutside));
    row.AddItem(static_cast<long>(unit.eventSlotsOutside));
}

// Writes one master row from the totals gathered so far and returns 1 however many units were
// added. A second call would append a second row.
long CFridgeData::CreateData()
{
    CTableEntry& row = m_rows[eMaster].Append();
    row.AddItem("Not Done");
    row.AddItem(static_cast<long>(m_nUnits));
    row.AddItem(m_Display.GetAnalysisPeriodStartDate());
    row.AddItem(m_Display.GetAnalysisPeriodEndDate());
    row.AddItem(-1L);
    row.AddItem(COleDateTime(0.0));
    row.AddItem(COleDateTime(0.0));
    // Passing the same value twice makes "several types" and "no type" both come out as 0.
    row.AddItem(OneTypeOf(m_DeviceTypes, kSeveralTypes, kSeveralTypes));
    row.AddItem(static_cast<long>(m_nAlarmIncidents));
    row.AddItem(static_cast<long>(m_nFridgeEvents));
    row.AddItem(static_cast<long>(m_nFridgeOff));
    row.AddItem(static_cast<long>(m_nDefrostOn));
    row.AddItem(static_cast<long>(m_nDoorOpenings));
    row.AddItem(static_cast<long>(m_Tractors.size()));
    row.AddItem(m_Display.GetTitle().c_str());
    row.AddItem(m_Display.GetTitleType() == CReportDisplayInfo::eEntityGroup);
    row.AddItem(static_cast<int>(m_Display.GetDisplayMode()));
    row.AddItem(m_Display.GetTimeZoneDescription().c_str());
    row.AddItem(m_Display.IsUsedLocalTime());
    row.AddItem(static_cast<int>(m_Display.GetTemperatureUnits()));
    row.AddItem(static_cast<long>(m_Calculation.GetSecondsBetweenFixes()));
    return 1;
}
