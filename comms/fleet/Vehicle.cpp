/*
 * Applies the rules behind a unit's settings: which ids, numbers and indices are accepted, how
 * schedule and fleet renames reach a unit, and how one unit type stands for several stored comms
 * settings. The type table serves both directions: SetUnitType spreads a row over the data method,
 * radio method and station mode, and GetUnitType works the type back from them, with the base link
 * telling base from remote. A changed data method or logging interval also sends a message through
 * the main window's dispatcher, after the new value is stored.
 */
#include "comms/fleet/Vehicle.h"

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/ResourceConfigChange.h"
#include "comms/messages/OrbelGlobals.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <cctype>
#include <limits>

// VERSIONABLE_SCHEMA hands older schema numbers to Serialize instead of having the archive refuse
// them. CStandardVehicle goes without it and so accepts its own schema alone.
IMPLEMENT_SERIAL(CVehicle, CObject, CVehicle::s_wSchema | VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CStandardVehicle, CVehicle, CStandardVehicle::s_wSchema)

namespace {

// The first character of the base link tells what follows: ":COM3" names a port and makes the unit
// a base, "\Depot" names a base unit and makes it a remote. The initial "< unspecified >" starts
// with neither mark, so such a unit is neither.
constexpr char kBasePortMark = ':';
constexpr char kBaseUnitMark = '\\';
constexpr char kFleetSeparator = '/';
constexpr int kHighestOwnUnitGeofenceId = 240;
constexpr int kHighestSteppGeofenceId = 99;
constexpr int kHighestOtherGeofenceId = 1;
constexpr int kResourceChangeFlag = 1;

// What each unit type is called, shown in, and set to by SetUnitType.
struct UnitTypeRow {
    CVehicle::E_UnitType type;
    const char* description;
    std::uint32_t colour;  // 0x00BBGGRR
    CVehicle::E_DataCommsMethod data;
    CVehicle::E_RadioCommsMethod radio;
    CVehicle::E_MultipleBasestationMode mode;
};

// clang-format off
constexpr UnitTypeRow kUnitTypes[] = {
    {CVehicle::eNotSpecified,   "Not Specified",         0x000000, CVehicle::eTrovexUnit,  CVehicle::eNoRadioComms, CVehicle::ePrimary},
    {CVehicle::eOwnPrimary,     "Ardo (Primary)",        0x000000, CVehicle::eTrovexUnit,  CVehicle::eNoRadioComms, CVehicle::ePrimary},
    {CVehicle::eOwnSecondary,   "Ardo (Secondary)",      0x8C008C, CVehicle::eTrovexUnit,  CVehicle::eNoRadioComms, CVehicle::eSecondary},
    {CVehicle::eOwnCompatible,  "Ardo (Compatible)",     0x000000, CVehicle::eTrovexUnit,  CVehicle::eNoRadioComms, CVehicle::eCompatible},
    {CVehicle::eBenefon,        "Benefon",               0x00008C, CVehicle::eBenefonPhone, CVehicle::eNoRadioComms, CVehicle::eNotApplicable},
    {CVehicle::eTrackBoxUnit,   "TrackBox",              0x71B33C, CVehicle::eTrackBox,    CVehicle::eNoRadioComms, CVehicle::eNotApplicable},
    {CVehicle::eSteppPrimary,   "Ardo Lite (Primary)",   0xCD5A6A, CVehicle::eFalcomStepp, CVehicle::eNoRadioComms, CVehicle::ePrimary},
    {CVehicle::eSteppSecondary, "Ardo Lite (Secondary)", 0xFFBF00, CVehicle::eFalcomStepp, CVehicle::eNoRadioComms, CVehicle::eSecondary},
    {CVehicle::eFMBase,         "Radio Base",            0x000000, CVehicle::eNoDataComms, CVehicle::eFMRadio,      CVehicle::eNotApplicable},
    {CVehicle::eFMRemote,       "Radio Remote",          0x787878, CVehicle::eNoDataComms, CVehicle::eFMRadio,      CVehicle::eNotApplicable},
    {CVehicle::eTDMABase,       "TDMA Base",             0x000000, CVehicle::eNoDataComms, CVehicle::eTDMARadio,    CVehicle::eNotApplicable},
    {CVehicle::eTDMARemote,     "TDMA Remote",           0x787878, CVehicle::eNoDataComms, CVehicle::eTDMARadio,    CVehicle::eNotApplicable},
};
// clang-format on

const UnitTypeRow* FindUnitType(int type)
{
    for (const UnitTypeRow& row : kUnitTypes) {
        if (row.type == type) return &row;
    }
    // Reached for numbers without a row, which SetUnitType can be given because it takes a plain
    // int.
    return nullptr;
}

// An empty result covers three cases: no link, a link with the other mark, or the mark with
// nothing after it.
std::string TextAfterMark(const std::string& link, char mark)
{
    return !link.empty() && link.front() == mark ? link.substr(1) : std::string();
}

bool StartsWith(const std::string& link, char mark) { return !link.empty() && link.front() == mark; }

}  // namespace

// The clock is read once so that both stamps start equal. This relies on m_geofenceSetChanged
// being declared before m_phonebookSetChanged, since members are initialised in declaration order.
CVehicle::CVehicle()
    : m_geofenceSetChanged(CClock::GetLocalDateTime()), m_phonebookSetChanged(m_geofenceSetChanged)
{
}

// Fields are assigned directly, not through the setters: no change message goes out for a unit
// still being built, and the caller is the one to supply a legal id and number. The new unit reads
// back as eOwnSecondary.
CVehicle::CVehicle(const std::string& uniqueId, const std::string& dataNumber) : CVehicle()
{
    m_strUniqueId = uniqueId;
    m_strDataNumber = dataNumber;
    m_eDataComms = eTrovexUnit;
    m_strLogScheduleName = s_szDefaultSchedule;
    m_eStationMode = eSecondary;
}

// ---- identity ----

bool CVehicle::IsVehicleNameLegal(const std::string& name)
{
    // The two dot names are refused because a file system takes them as the current and the parent
    // directory.
    if (name.size() > s_nMaxIdLength || name == "." || name == ".." || !NOrbelGlobals::IsFileNameLegal(name)) {
        return false;
    }
    // The cast matters: iscntrl is defined for unsigned char values and EOF, and a plain char
    // above 127 may be negative.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; });
}

bool CVehicle::SetUniqueId(const std::string& name)
{
    if (name.empty() || !IsVehicleNameLegal(name)) return false;
    m_strUniqueId = name;
    return true;
}

// ---- numbers ----

bool CVehicle::IsNumberLegal(const std::string& number)
{
    // Searching from index 1 lets a leading '+' through: "+4412" passes, "44+12" does not. An
    // empty number passes too, as the search then finds nothing, so the setters can clear a
    // number.
    const std::size_t plus = number.find('+', 1);
    return plus == std::string::npos;
}

bool CVehicle::SetDataPhoneNumber(const std::string& number)
{
    if (!IsNumberLegal(number)) return false;
    m_strDataNumber = number;
    return true;
}

bool CVehicle::SetVoicePhoneNumber(const std::string& number)
{
    if (!IsNumberLegal(number)) return false;
    m_strVoiceNumber = number;
    return true;
}

// Blanks and '+' are skipped wherever they stand, so "+44 12x9" gives 4412. Text that starts with
// another character, such as "INVALID", gives 0, which keeps it distinct from the -1 of an empty
// number.
long long CVehicle::NumberAsInt(const std::string& number)
{
    if (number.empty()) return -1;
    long long value = 0;
    for (char c : number) {
        if (c == ' ' || c == '+') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Stops while value * 10 + 9 is still certain to fit; a longer number yields its leading
        // digits.
        if (value > (std::numeric_limits<long long>::max() - 9) / 10) break;  // no wrap on absurd lengths
        value = value * 10 + (c - '0');
    }
    return value;
}

// Benefon and TrackBox units are dialled on their voice number when they have one; without it, and
// for the other types, the data number is used.
std::string CVehicle::GetDialPhoneNumber() const
{
    const E_UnitType type = GetUnitType();
    if ((type == eBenefon || type == eTrackBoxUnit) && !m_strVoiceNumber.empty()) return m_strVoiceNumber;
    return m_strDataNumber;
}

// ---- comms ----

bool CVehicle::NotifyResourceConfigChange(const std::string& uniqueId)
{
    platform::IDispatcher* dispatcher = platform::MainWindowDispatcher();
    if (dispatcher == nullptr) return false;
    // The change object is shared with the message so that an answer can come back in it. The flag
    // starts at 1 and is read after Send, so the result is true unless a receiver sets it to 0.
    auto change = std::make_shared<ResourceConfigChange>(ResourceConfigChange {uniqueId, kResourceChangeFlag});
    dispatcher->Send(platform::MakeMessage<platform::WM_APP_RESOURCE_CONFIG_CHANGE>(change));
    return change->flag != 0;
}

void CVehicle::SetDataCommsMethod(E_DataCommsMethod method)
{
    // Spares the message when nothing changes, for example when SetUnitType turns a primary unit
    // into a secondary one and both use eTrovexUnit.
    if (method == m_eDataComms) return;
    // Stored before the message is sent, so that a receiver looking at the unit finds the new
    // method.
    m_eDataComms = method;
    NotifyResourceConfigChange(m_strUniqueId);
}

bool CVehicle::StoreLoggingInterval(std::uint16_t seconds)
{
    if (seconds == m_wLoggingInterval) return false;
    m_wLoggingInterval = seconds;
    return true;
}

bool CVehicle::SetLoggingInterval(std::uint16_t seconds)
{
    // The short circuit keeps an unchanged interval from sending anything. A false result can also
    // follow a stored change, so it does not mean that the interval was refused.
    return StoreLoggingInterval(seconds) && NotifyResourceConfigChange(m_strUniqueId);
}

// ---- radio link ----

std::string CVehicle::GetBaseUnitPortId() const { return TextAfterMark(m_strBaseLink, kBasePortMark); }
std::string CVehicle::GetBaseUnitId() const { return TextAfterMark(m_strBaseLink, kBaseUnitMark); }

// Any radio method other than TDMA counts as FM here, eNoRadioComms included; the link mark alone
// then decides between base and remote.
bool CVehicle::IsAnFMBaseUnit() const { return StartsWith(m_strBaseLink, kBasePortMark) && m_eRadioComms != eTDMARadio; }
bool CVehicle::IsATDMABaseUnit() const { return StartsWith(m_strBaseLink, kBasePortMark) && m_eRadioComms == eTDMARadio; }
bool CVehicle::IsAnFMRemoteUnit() const { return StartsWith(m_strBaseLink, kBaseUnitMark) && m_eRadioComms != eTDMARadio; }
bool CVehicle::IsATDMARemoteUnit() const
{
    return StartsWith(m_strBaseLink, kBaseUnitMark) && m_eRadioComms == eTDMARadio;
}

// ---- unit type ----

CVehicle::E_UnitType CVehicle::GetUnitType() const
{
    // The data method decides first, and the radio method counts only when none of these cases
    // applies, as with eNoDataComms. A station mode that does not fit the data method gives
    // eNotSpecified, for example eFalcomStepp with eCompatible.
    switch (m_eDataComms) {
    case eTrovexUnit:
        if (m_eStationMode == eCompatible) return eOwnCompatible;
        if (m_eStationMode == ePrimary) return eOwnPrimary;
        return m_eStationMode == eSecondary ? eOwnSecondary : eNotSpecified;
    case eBenefonPhone: return eBenefon;
    case eTrackBox: return eTrackBoxUnit;
    case eFalcomStepp:
        if (m_eStationMode == ePrimary) return eSteppPrimary;
        return m_eStationMode == eSecondary ? eSteppSecondary : eNotSpecified;
    default: break;
    }
    // Without a base unit id in the link, a radio unit counts as a base.
    if (m_eRadioComms == eFMRadio) return IsAnFMRemoteUnit() ? eFMRemote : eFMBase;
    if (m_eRadioComms == eTDMARadio) return IsATDMARemoteUnit() ? eTDMARemote : eTDMABase;
    return eNotSpecified;
}

// The base link is not touched, so the type read back can differ from the one set: after
// SetUnitType(eFMRemote) a new unit reports eFMBase until SetBaseUnitId is called. Likewise
// eNotSpecified reads back as eOwnPrimary, because both rows hold the same settings.
void CVehicle::SetUnitType(int type)
{
    const UnitTypeRow* row = FindUnitType(type);
    // An unknown number, such as 12 or -1, is treated as an own primary unit, so row is not null
    // below.
    if (row == nullptr) row = FindUnitType(eOwnPrimary);
    SetDataCommsMethod(row->data);
    SetRadioCommsMethod(row->radio);
    SetMultipleBaseStationMode(row->mode);
}

std::string CVehicle::GetUnitTypeShortDescription() const
{
    const UnitTypeRow* row = FindUnitType(GetUnitType());
    // The types GetUnitType returns all have a row; the fallback serves a type added to the enum
    // but not to the table.
    return row == nullptr ? "???" : row->description;
}

std::uint32_t CVehicle::GetTextColourForUnitType() const
{
    const UnitTypeRow* row = FindUnitType(GetUnitType());
    return row == nullptr ? 0 : row->colour;
}

// ---- schedule ----

const CLogSchedule* CVehicle::GetSchedule(const CLogScheduleCollection& schedules) const
{
    // The unit holds the name, not a pointer, so the lookup is repeated on each call and a
    // schedule replaced under the same name is picked up.
    const CLogSchedule* schedule = schedules.GetScheduleWithName(m_strLogScheduleName);
    // An empty name is the unit editor's "Default": no schedule by choice,
    // asked for on every call of such a unit, so not worth a line each time.
    const bool noScheduleChosen = m_strLogScheduleName.empty() || m_strLogScheduleName == s_szDefaultSchedule;
    if (schedule == nullptr && !noScheduleChosen) {
        CLog::AddToLog(CLog::Error, "CVehicle::GetSchedule() Schedule=%s not found for Vehicle=%s",
                       m_strLogScheduleName.c_str(), m_strUniqueId.c_str());
    }
    return schedule;
}

// Units refer to schedules by name, so a rename has to be passed to them or the next lookup
// misses. False means that this unit used another schedule.
bool CVehicle::NotifyScheduleNameChange(const std::string& oldName, const std::string& newName)
{
    if (m_strLogScheduleName != oldName) return false;
    m_strLogScheduleName = newName;
    return true;
}

// ---- fleets ----

bool CVehicle::AddFleetName(const std::string& name)
{
    if (IsThisFleetNameReferenced(name)) return false;
    m_fleetNames.push_back(name);
    return true;
}

bool CVehicle::RemoveFleetName(const std::string& name)
{
    // Matches the exact path: removing "North" leaves "North/Depot" in place, whereas a rename
    // takes sub-fleets along.
    const auto found = std::find(m_fleetNames.begin(), m_fleetNames.end(), name);
    if (found == m_fleetNames.end()) return false;
    m_fleetNames.erase(found);
    return true;
}

bool CVehicle::IsThisFleetNameReferenced(const std::string& name) const
{
    return std::find(m_fleetNames.begin(), m_fleetNames.end(), name) != m_fleetNames.end();
}

bool CVehicle::NotifyFleetNameChange(const std::string& oldName, const std::string& newName)
{
    // An empty old name would match an empty entry or a path beginning with '/', and put the new
    // name in front of it.
    if (oldName.empty()) return false;
    bool changed = false;
    for (std::string& name : m_fleetNames) {
        // Renaming "North" to "South" turns "North/Depot" into "South/Depot" but leaves "Northern"
        // alone, as its character at index 5 is 'e' and not the separator. The comparison must
        // come first: it proves that the name is at least as long as oldName, which keeps the
        // index in range.
        const bool isFleetOrSubFleet = name.compare(0, oldName.size(), oldName) == 0 &&
                                       (name.size() == oldName.size() || name[oldName.size()] == kFleetSeparator);
        if (!isFleetOrSubFleet) continue;
        name = newName + name.substr(oldName.size());
        changed = true;
    }
    return changed;
}

// ---- sets ----

void CVehicle::SetGeofenceSetId(const Cint64& id, bool stamp)
{
    m_geofenceSetId = id;
    // Without the stamp the id changes but its change time stays. With it, the time moves even if
    // the id is the same as before.
    if (stamp) m_geofenceSetChanged = CClock::GetLocalDateTime();
}

void CVehicle::SetPhonebookSetId(const Cint64& id, bool stamp)
{
    m_phonebookSetId = id;
    if (stamp) m_phonebookSetChanged = CClock::GetLocalDateTime();
}

// The limit follows the data method alone, so Benefon, TrackBox and radio units share the lowest
// one.
int CVehicle::GetHighestGeofenceIdForThisType() const
{
    if (IsAFalcomSteppUnit()) return kHighestSteppGeofenceId;
    return IsATrovexUnit() ? kHighestOwnUnitGeofenceId : kHighestOtherGeofenceId;
}

void CVehicle::SetLastSentBenefonGeofence(const Cint64& id, std::int32_t trackingType)
{
    m_lastBenefonGeofenceId = id;
    m_nLastBenefonTrackingType = trackingType;
}

void CVehicle::GetLastSentBenefonGeofence(Cint64& id, std::int32_t& trackingType) const
{
    id = m_lastBenefonGeofenceId;
    trackingType = m_nLastBenefonTrackingType;
}

// ---- temperature ----

bool CVehicle::SetSensorInfo(int n, bool enabled, bool minimumSet, double minimumKelvin, bool maximumSet,
                             double maximumKelvin, bool alarmEnableInput)
{
    // Checked before the first write, so a refused call leaves no sensor half changed.
    if (n < 0 || n >= s_nSensorCount) return false;
    CTemperatureSensorData& sensor = m_sensors[n];
    sensor.SetSensorEnabled(enabled);
    sensor.SetMinimumAlarmSet(minimumSet);
    sensor.SetMinimumAlarmTemperature(minimumKelvin);
    sensor.SetMaximumAlarmSet(maximumSet);
    sensor.SetMaximumAlarmTemperature(maximumKelvin);
    sensor.SetAlarmEnableInput(alarmEnableInput);
    return true;
}

bool CVehicle::GetSensorInfo(int n, bool& enabled, bool& minimumSet, double& minimumKelvin, bool& maximumSet,
                             double& maximumKelvin, bool& alarmEnableInput) const
{
    const CTemperatureSensorData* sensor = GetSensor(n);
    // The output arguments are left untouched here, so callers must test the result before using
    // them.
    if (sensor == nullptr) return false;
    enabled = sensor->IsSensorEnabled();
    minimumSet = sensor->IsMinimumAlarmSet();
    minimumKelvin = sensor->GetMinimumAlarmTemperature();
    maximumSet = sensor->IsMaximumAlarmSet();
    maximumKelvin = sensor->GetMaximumAlarmTemperature();
    alarmEnableInput = sensor->IsAlarmEnableInputSet();
    return true;
}

const CTemperatureSensorData* CVehicle::GetSensor(int n) const
{
    // The pointer leads into the unit's own array: it must not be deleted and ends with the unit.
    return n < 0 || n >= s_nSensorCount ? nullptr : &m_sensors[n];
}

// ---- other ----

void CVehicle::SetSymbolDetails(char symbol, std::uint32_t colour)
{
    m_cSymbol = symbol;
    m_dwSymbolColour = colour;
}

// SetDataCommsMethod leaves the station mode alone, so a unit switched from primary to Benefon
// would still carry ePrimary. This brings the mode in line with the type table for the two methods
// that have none.
void CVehicle::CorrectInvariant()
{
    if (m_eDataComms == eBenefonPhone || m_eDataComms == eTrackBox) m_eStationMode = eNotApplicable;
}

void CStandardVehicle::SetString(int index, const std::string& text)
{
    // An index outside 0..3 is ignored without a report.
    if (index >= 0 && index < s_nStringCount) m_strings[index] = text;
}
