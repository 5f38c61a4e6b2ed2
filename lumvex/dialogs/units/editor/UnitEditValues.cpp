/*
 * Turns a vehicle record into the values the editor pages show and turns them back again, with the
 * rules that judge those values. SetFleetLists comes first, because CopyIn looks up the schedule
 * in its list, removes the unit from its base units and converts sensor limits into its display
 * unit. The pages then change the plain fields, and the Check methods answer with an empty result
 * or the text of the fault. WriteBack reports nothing: a logging interval or remote id that does
 * not convert leaves the unit's own value in place.
 */
#include "lumvex/dialogs/units/editor/UnitEditValues.h"

#include "shared/log/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace uniteditor {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;

// Only the blank counts as space here, so a tab at either end survives the trimming.
bool IsSpace(char c) { return c == ' '; }

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Format(const char* format, double value)
{
    char buffer[64];
    // snprintf cuts the text to fit the buffer and still ends it with a zero; a limit such as
    // -148.0 needs only a few characters.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

// ---- general ----

std::string GeneralValues::TrimmedIdentifier() const
{
    const auto first = std::find_if_not(identifier.begin(), identifier.end(), IsSpace);
    // base() of the reverse search is the position just past the last non-blank, so "  AB " gives
    // the range 2 to 4. In an all-blank text first is the end and last the beginning, and the
    // comparison below keeps that reversed range from being copied.
    const auto last = std::find_if_not(identifier.rbegin(), identifier.rend(), IsSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string GeneralValues::CheckIdentifier() const
{
    // Judges the trimmed text, since that is what WriteBack stores; blanks around the name play no
    // part in the result.
    const std::string id = TrimmedIdentifier();
    if (id.empty() || CVehicle::IsVehicleNameLegal(id)) return {};
    return "The Unit Identifier \"" + id +
           "\" cannot be used: it may not hold \\ / : * ? \" < > | or control characters, nor be \".\" or \"..\".";
}

// ---- GSM ----

char GsmValues::DerivedStationMode() const
{
    // The type limits which station modes exist: index 2 gives 'C' for eTrovexUnit but 'P' for
    // eFalcomStepp. Phones and TrackBox units get '-' whatever the index, and a type outside these
    // four gives '?'.
    switch (UnitType()) {
    case CVehicle::eTrovexUnit:
        return stationIndex == 1 ? 'S' : stationIndex == 2 ? 'C' : 'P';
    case CVehicle::eFalcomStepp:
        return stationIndex == 1 ? 'S' : 'P';
    case CVehicle::eBenefonPhone:
    case CVehicle::eTrackBox:
        return '-';
    default:
        return '?';
    }
}

int GsmValues::StationIndexFor(char mode)
{
    // Every mode other than 'C' and 'S', including '-' and '?', selects index 0.
    return mode == 'C' ? 2 : mode == 'S' ? 1 : 0;
}

void GsmValues::SetLoggingSeconds(std::uint16_t seconds)
{
    // 90 stays 90 seconds, while 120 becomes 2 minutes. Zero also divides evenly and becomes 0
    // minutes, which CheckLogging refuses.
    if (seconds % kSecondsPerMinute != 0) {
        loggingValue = seconds;
        loggingUnit = eSeconds;
    } else {
        loggingValue = seconds / kSecondsPerMinute;
        loggingUnit = eMinutes;
    }
}

std::optional<std::uint16_t> GsmValues::LoggingSeconds() const
{
    // The range check must come before the cast: it caps the product at 60 * 60 = 3600, which fits
    // 16 bits. Without it 1093 minutes would be 65580 and wrap to 44.
    if (!CheckLogging().empty()) return std::nullopt;
    return static_cast<std::uint16_t>(loggingUnit == eSeconds ? loggingValue : loggingValue * kSecondsPerMinute);
}

std::string GsmValues::CheckLogging() const
{
    // Any unit code other than eSeconds is judged as minutes, in step with the conversion in
    // LoggingSeconds. Both ranges end at the same hour.
    if (loggingUnit == eSeconds) {
        if (loggingValue < 1 || loggingValue > kMaxSeconds) return "Logging Interval must be between 1 and 3600 seconds";
    } else if (loggingValue < 1 || loggingValue > kMaxMinutes) {
        return "Logging Interval must be between 1 and 60 minutes";
    }
    return {};
}

std::string GsmValues::ScheduleName() const
{
    // The index is -1 when the unit's schedule is not in the fleet's list. The name handed in is
    // then returned, so WriteBack keeps such a schedule instead of replacing it.
    if (scheduleIndex >= 0 && scheduleIndex < static_cast<int>(scheduleNames.size())) {
        return scheduleNames[scheduleIndex];
    }
    return scheduleName;
}

bool GsmValues::SelectSchedule(const std::string& name)
{
    const std::string wanted = Lower(name);
    for (std::size_t i = 0; i < scheduleNames.size(); ++i) {
        // Both sides are lowered for the comparison only; the list keeps its spelling. If two
        // entries differ only in case, the first one is selected.
        if (Lower(scheduleNames[i]) == wanted) {
            scheduleIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void GsmValues::AddSchedule(const std::string& name)
{
    if (name.empty()) return;
    scheduleNames.push_back(name);
    // Selects by position rather than through SelectSchedule, which would stop at an earlier entry
    // that differs only in case.
    scheduleIndex = static_cast<int>(scheduleNames.size()) - 1;
}

std::string GsmValues::TrimRight(const std::string& text)
{
    // Leading blanks stay. For an all-blank text the search runs to rend(), whose base() is the
    // beginning, so the result is empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace).base();
    return std::string(text.begin(), last);
}

namespace {
// The unit refuses a number holding '+' anywhere but first.
std::string CheckNumber(const std::string& number, const char* name)
{
    // The search starts at the second character: "+4930" passes and "0+49" fails. A blank before
    // the plus also fails, as only the right side is trimmed. An empty number passes, since a
    // search from beyond the end finds nothing.
    if (GsmValues::TrimRight(number).find('+', 1) == std::string::npos) return {};
    return std::string("The ") + name + " may hold '+' only as its first character.";
}
}  // namespace

std::string GsmValues::CheckDataNumber() const { return CheckNumber(dataNumber, "Data Call Number"); }
std::string GsmValues::CheckVoiceNumber() const { return CheckNumber(voiceNumber, "Voice Call Number"); }

// ---- radio ----

std::optional<std::uint16_t> RadioValues::RemoteId() const
{
    unsigned value = 0;
    const char* end = remoteId.data() + remoteId.size();
    const auto [next, error] = std::from_chars(remoteId.data(), end, value);
    // from_chars takes neither blanks nor a sign for an unsigned value, and an empty text is an
    // error. Comparing next with end refuses trailing characters as in "12a", and the last test
    // refuses numbers such as 65536 that parse but do not fit.
    if (error != std::errc() || next != end || value > 0xFFFFu) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string RadioValues::CheckRemoteId() const
{
    return RemoteId() ? std::string() : std::string("Please enter an integer between 0 and 65535.");
}

std::vector<std::string> RadioValues::PortEntries(const std::vector<unsigned>& ports)
{
    std::vector<std::string> entries;
    // Ports 1 and 3 give "COM1", "COM3" and "Disabled"; with no ports the list still holds
    // "Disabled".
    for (unsigned port : ports) entries.push_back("COM" + std::to_string(port));
    entries.push_back(kDisabledPort);
    return entries;
}

// ---- sets ----

void SetPageValues::Choose(const Cint64& id)
{
    // Compares with the latest choice, not the unit's original set, and nothing here clears the
    // flag. Going from set 5 to 7 and back to 5 therefore leaves setChanged true.
    if (id != setId) {
        setId = id;
        setChanged = true;
    }
    shownSetId = id;
}

Cint64 SetPageValues::SetIdToWrite() const
{
    // An explicit choice wins over the shown set. The shown set is taken only when "use" is
    // ticked, the user chose nothing, and that set is valid and differs from setId.
    if (setChanged || !use || !shownSetId.IsSet() || shownSetId == setId) return setId;
    return shownSetId;
}

// Also true when SetIdToWrite substitutes the shown set, so the id and the flag passed to the unit
// agree even though setChanged is false.
bool SetPageValues::SetChangedToWrite() const { return SetIdToWrite() != setId || setChanged; }

std::optional<std::string> GeofenceValues::RaiseRadius()
{
    // A radius of 30 becomes 50 and yields the warning; a second call finds 50 and returns
    // nothing, so the warning is given once per correction.
    if (radius >= kMinimumRadius) return std::nullopt;
    radius = kMinimumRadius;
    return "Auto Geofence radius increased to the minimum of " + std::to_string(kMinimumRadius) + " metres";
}

// ---- temperature ----

void TemperatureValues::SetUnit(int unitCode)
{
    switch (unitCode) {
    case NOrbelMetrics::eTemperatureKelvin:
    case NOrbelMetrics::eTemperatureCelsius:
    case NOrbelMetrics::eTemperatureFahrenheit:
        // The cast is reached only for the three known codes, so the default branches in
        // UnitSuffix, FromKelvin and ToKelvin stand for Celsius.
        unit = static_cast<NOrbelMetrics::E_TemperatureUnits>(unitCode);
        break;
    default:
        CLog::AddToLog(CLog::Warning, "Unit editor: temperature unit %d unknown, Celsius used", unitCode);
        unit = NOrbelMetrics::eTemperatureCelsius;
        break;
    }
}

namespace {
const char* UnitSuffix(NOrbelMetrics::E_TemperatureUnits unit)
{
    switch (unit) {
    case NOrbelMetrics::eTemperatureKelvin:
        return "K";
    case NOrbelMetrics::eTemperatureFahrenheit:
        // The literal is split because a hex escape takes every hex digit that follows, and F and
        // C are hex digits: "\xB0F" would be read as one number. B0 is the degree sign in Latin-1.
        return "\xB0" "F";
    default:
        return "\xB0" "C";
    }
}
}  // namespace

std::string TemperatureValues::MinimumLabel() const { return std::string("Minimum ") + UnitSuffix(unit); }
std::string TemperatureValues::MaximumLabel() const { return std::string("Maximum ") + UnitSuffix(unit); }

double TemperatureValues::FromKelvin(double kelvin) const
{
    switch (unit) {
    case NOrbelMetrics::eTemperatureKelvin:
        return kelvin;
    case NOrbelMetrics::eTemperatureFahrenheit:
        return NOrbelMetrics::ConvertKelvinToFahrenheit(kelvin);
    default:
        return NOrbelMetrics::ConvertKelvinToCelsius(kelvin);
    }
}

double TemperatureValues::ToKelvin(double shown) const
{
    switch (unit) {
    case NOrbelMetrics::eTemperatureKelvin:
        return shown;
    case NOrbelMetrics::eTemperatureFahrenheit:
        return NOrbelMetrics::ConvertFahrenheitToKelvin(shown);
    default:
        return NOrbelMetrics::ConvertCelsiusToKelvin(shown);
    }
}

std::uint8_t TemperatureValues::DayBits() const
{
    std::uint8_t bits = 0;
    for (int day = 0; day < kDays; ++day) {
        // Day 0 is bit 0, so Monday and Friday give 2 + 32 = 34. Bit 7 stays clear.
        if (days[day]) bits |= static_cast<std::uint8_t>(1u << day);
    }
    return bits;
}

void TemperatureValues::SetDayBits(std::uint8_t bits)
{
    // Bit 7 has no day and is dropped, so a value that carries it comes back from DayBits without
    // it.
    for (int day = 0; day < kDays; ++day) days[day] = (bits & (1u << day)) != 0;
}

std::optional<TemperatureValues::Fault> TemperatureValues::CheckSensors() const
{
    // The limits in the display unit, compared on the one decimal shown, so
    // that exactly -100.0 C passes in every unit.
    const auto shown = [](double value) { return std::round(value * 10.0) / 10.0; };
    // Going through Kelvin lets one conversion serve each display unit: in Fahrenheit the limits
    // come out as 212.0 and -148.0.
    const double high = shown(FromKelvin(NOrbelMetrics::ConvertCelsiusToKelvin(kLimitCelsius)));
    const double low = shown(FromKelvin(NOrbelMetrics::ConvertCelsiusToKelvin(-kLimitCelsius)));
    const std::string suffix = std::string(" ") + UnitSuffix(unit) + ")";
    const std::string highest = " (highest " + Format("%0.1f", high) + suffix;
    const std::string lowest = " (lowest " + Format("%0.1f", low) + suffix;
    for (int i = 0; i < kSensors; ++i) {
        const SensorValues& s = sensors[i];
        // The comparisons are strict, so a value equal to a limit passes, as do equal minimum and
        // maximum. The ranges come before the comparison of the two values, whose fault points at
        // the minimum edit.
        if (s.minimum > high) return Fault{i, false, "Temperature too high for Sensor Minimum Temperature" + highest};
        if (s.minimum < low) return Fault{i, false, "Temperature too low for Sensor Minimum Temperature" + lowest};
        if (s.maximum > high) return Fault{i, true, "Temperature too high for Sensor Maximum Temperature" + highest};
        if (s.maximum < low) return Fault{i, true, "Temperature too low for Sensor Maximum Temperature" + lowest};
        if (s.minimum > s.maximum) {
            return Fault{i, false, "Sensor Minimum Temperature greater thab Sensor Maximum Temperature"};
        }
    }
    return std::nullopt;
}

TimeOfDay TimeOfDayFromSeconds(int seconds)
{
    // Keeps the result within one day: a negative value gives 0:00:00 and 86400 gives 23:59:59.
    // Within the range, 3725 gives 1:02:05.
    seconds = std::clamp(seconds, 0, kSecondsPerDay - 1);
    const int rest = seconds % kSecondsPerHour;
    return TimeOfDay{seconds / kSecondsPerHour, rest / kSecondsPerMinute, rest % kSecondsPerMinute};
}

int SecondsFromTimeOfDay(const TimeOfDay& time)
{
    // Adds the parts without clamping, so 1:02:05 gives 3725 but 24:00:00 gives 86400.
    return time.hours * kSecondsPerHour + time.minutes * kSecondsPerMinute + time.seconds;
}

// ---- the whole unit ----

void UnitEditValues::SetFleetLists(const FleetLists& lists, bool showCompatible, int temperatureUnit)
{
    // assign replaces the old list, so a repeated call does not pile up entries, and the default
    // schedule stays at index 0.
    gsm.scheduleNames.assign(1, kDefaultSchedule);
    gsm.scheduleNames.insert(gsm.scheduleNames.end(), lists.scheduleNames.begin(), lists.scheduleNames.end());
    gsm.showCompatible = showCompatible;
    radio.baseUnits = lists.tdmaBaseUnits;
    // Changes the unit only; sensor values already held are not converted. Calling this after
    // CopyIn would make ToKelvin read them in the wrong unit.
    temperature.SetUnit(temperatureUnit);
}

void UnitEditValues::CopyIn(const CVehicle& unit)
{
    // A unit not yet named holds the placeholder id.
    general.identifier = unit.IsValid() ? unit.GetUniqueId() : std::string();
    // Decides whether the General page lets the identifier be edited: only a unit that came
    // without one is new.
    general.newUnit = general.identifier.empty();
    general.symbol = unit.GetSymbolChar();
    general.colour = unit.GetSymbolColour();
    general.commsChoice = unit.IsUsingGSMComms() ? GeneralValues::kGsmChoice : GeneralValues::kRadioChoice;
    general.trailer = unit.IsATrailerUnit();

    gsm.dataNumber = unit.GetDataPhoneNumber();
    gsm.voiceNumber = unit.GetVoicePhoneNumber();
    gsm.scheduleName = unit.GetLogScheduleName().empty() ? std::string(kDefaultSchedule) : unit.GetLogScheduleName();
    // SelectSchedule leaves the index alone when it finds no match, so it is reset first.
    // Otherwise an index from an earlier unit could select an unrelated schedule.
    gsm.scheduleIndex = -1;
    gsm.SelectSchedule(gsm.scheduleName);
    const int method = static_cast<int>(unit.GetDataCommsMethod());
    gsm.unitType = method >= 0 && method <= 3 ? method : 0;
    gsm.SetLoggingSeconds(unit.GetLoggingInterval());
    gsm.stationIndex = GsmValues::StationIndexFor(static_cast<char>(unit.GetMultipleBaseStationMode()));
    gsm.accessCode = unit.GetAccessCode();

    radio.remoteId = std::to_string(unit.GetRemoteUnitId());
    radio.port = unit.GetBaseUnitPortId();
    radio.baseUnit = unit.GetBaseUnitId();
    std::erase(radio.baseUnits, unit.GetUniqueId());

    phonebook.use = unit.IsEnabledPhonebookUpload();
    phonebook.setId = unit.GetPhonebookSetId();
    geofence.use = unit.IsGeofencesUploadEnabled();
    geofence.setId = unit.GetGeofenceSetId();
    geofence.autoGeofence = unit.IsAutoGeofenceEnabled();
    geofence.radius = unit.GetAutoGeofenceRadius();

    TemperatureValues& t = temperature;
    t.sensorType = static_cast<int>(unit.GetTemperatureSensorType());
    t.smsAlarm = unit.IsTemperatureUseSMSAlarmSet();
    t.invertInput = unit.IsTemperatureUseInvertAlarmEnableInputSet();
    // A negative delay would turn into a huge unsigned number, hence the max with 0. The division
    // rounds down: 150 seconds show as 2 minutes and are written back as 120.
    t.keepAlarmMinutes = static_cast<unsigned>(std::max(0, unit.GetTemperatureAlarmDisableDelaySeconds())) / 60u;
    t.loggingMinutes = static_cast<unsigned>(std::max(0, unit.GetTemperatureLoggingSeconds())) / 60u;
    t.startSeconds = unit.GetTemperatureLoggingStartTimeSeconds();
    t.SetDayBits(unit.GetTemperatureDays());
    t.endSeconds = unit.GetTemperatureLoggingEndTimeSeconds();
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        SensorValues& s = t.sensors[i];
        double minimum = 0;
        double maximum = 0;
        // The unit gives its limits in Kelvin, so they land in locals and reach the page values
        // only after conversion.
        unit.GetSensorInfo(i, s.enabled, s.minimumOn, minimum, s.maximumOn, maximum, s.fridgeOff);
        s.minimum = t.FromKelvin(minimum);
        s.maximum = t.FromKelvin(maximum);
    }
}

void UnitEditValues::WriteBack(CVehicle& unit) const
{
    unit.SetUniqueId(general.TrimmedIdentifier());
    unit.SetSymbolDetails(general.symbol, general.colour);
    unit.SetTrailerUnit(general.trailer);
    // Each branch switches the other link's method off, so the unit ends up with one kind of
    // communication.
    if (general.IsCommsTypeGSM()) {
        unit.SetDataPhoneNumber(GsmValues::TrimRight(gsm.dataNumber));
        unit.SetVoicePhoneNumber(GsmValues::TrimRight(gsm.voiceNumber));
        unit.SetDataCommsMethod(static_cast<CVehicle::E_DataCommsMethod>(gsm.UnitType()));
        unit.SetRadioCommsMethod(CVehicle::eNoRadioComms);
        // An interval out of range leaves the unit's own in place: a stored 7200 seconds shows as
        // 120 minutes, fails the check and stays 7200.
        if (const auto seconds = gsm.LoggingSeconds()) unit.SetLoggingInterval(*seconds);
        unit.SetLogScheduleName(gsm.ScheduleName());
        unit.SetMultipleBaseStationMode(static_cast<CVehicle::E_MultipleBasestationMode>(gsm.DerivedStationMode()));
        unit.SetAccessCode(gsm.accessCode);
    } else {
        // The data number and schedule are reset for a radio unit, while its voice number, logging
        // interval, station mode and access code are not touched here.
        unit.SetDataCommsMethod(CVehicle::eNoDataComms);
        unit.SetRadioCommsMethod(CVehicle::eTDMARadio);
        unit.SetDataPhoneNumber("");
        unit.SetLogScheduleName(kDefaultSchedule);
        const std::uint16_t remote = radio.RemoteId().value_or(unit.GetRemoteUnitId());
        unit.SetRemoteUnitId(remote);
        // Remote id 0 marks the unit as a base, which is reached through a port; any other id
        // belongs to a remote, which names its base unit. Only the matching one of the two is
        // written.
        if (remote == 0) {
            unit.SetBaseUnitPortId(radio.port);
        } else {
            unit.SetBaseUnitId(radio.baseUnit);
        }
    }
    unit.SetEnablePhonebookUpload(phonebook.use);
    unit.SetPhonebookSetId(phonebook.SetIdToWrite(), phonebook.SetChangedToWrite());
    unit.SetEnableGeofencesUpload(geofence.use);
    unit.SetEnableAutoGeofence(geofence.autoGeofence);
    unit.SetAutoGeofenceRadius(geofence.radius);
    unit.SetGeofenceSetId(geofence.SetIdToWrite(), geofence.SetChangedToWrite());

    const TemperatureValues& t = temperature;
    // -1 means that no sensor type was loaded or chosen; the unit then keeps its own.
    if (t.sensorType >= 0) {
        unit.SetTemperatureSensorType(static_cast<CVehicle::E_TemperatureSensorType>(t.sensorType));
    }
    unit.SetTemperatureUseSMSAlarm(t.smsAlarm);
    unit.SetTemperatureInvertAlarmEnableInput(t.invertInput);
    unit.SetTemperatureLoggingSeconds(static_cast<std::int32_t>(t.loggingMinutes * 60u));
    unit.SetTemperatureAlarmDisableDelaySeconds(static_cast<std::int32_t>(t.keepAlarmMinutes * 60u));
    unit.SetTemperatureLoggingStartTimeSeconds(t.startSeconds);
    unit.SetTemperatureDays(t.DayBits());
    unit.SetTemperatureLoggingEndTimeSeconds(t.endSeconds);
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        const SensorValues& s = t.sensors[i];
        // Reverses the conversion in CopyIn, which holds only while the display unit is the one
        // the values were loaded with.
        unit.SetSensorInfo(i, s.enabled, s.minimumOn, t.ToKelvin(s.minimum), s.maximumOn, t.ToKelvin(s.maximum),
                           s.fridgeOff);
    }
}

}  // namespace uniteditor
