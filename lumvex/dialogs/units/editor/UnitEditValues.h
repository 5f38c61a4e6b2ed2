// The values of the unit editor's six pages, without a window.
//
// The editor works on a copy of one unit: CopyIn fills every page's values
// from the unit, the pages bind their controls to these values, and
// WriteBack puts them into the same unit in a fixed order (identity and
// appearance, then either the GSM or the radio link, then the phonebook,
// the geofences and the temperature sensors). Validating and storing the
// unit is the units list's business; the checks here are the pages' own.
//
// Invariants:
// - A page that was never shown keeps the values CopyIn gave it, so an
//   untouched page leaves the unit's settings as they were, apart from the
//   normalisations of CopyIn (method 255 or out of range becomes type 0,
//   station mode '?' becomes Primary, an empty schedule becomes "Default",
//   temperature times lose their seconds below a whole minute).
// - Nothing wraps: a logging interval outside its range is refused by the
//   GSM page's check and never written back.
// - A TrackBox unit keeps its type: the GSM page offers its entry.
// - Showing a set page chooses nothing; a unit written back with "use"
//   ticked and no valid set of its own takes the set the page showed.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/ids/Cint64.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uniteditor {

enum E_SubPages : int { eGeneralPage = 0, eGSMPage, eRadioPage, ePhonebookPage, eGeofencePage, eTemperaturePage };
inline constexpr int kPageCount = 6;

// The texts the pages share with the write-back.
inline constexpr const char* kDefaultSchedule = CVehicle::s_szDefaultSchedule;
inline constexpr const char* kDisabledPort = "Disabled";
inline constexpr const char* kUnspecifiedBaseUnit = CVehicle::s_szUnspecified;

struct GeneralValues {
    static constexpr int kGsmChoice = 0;
    static constexpr int kRadioChoice = 1;

    std::string identifier;
    int commsChoice = -1;  // -1: none chosen (counts as GSM)
    char symbol = 'D';
    std::uint32_t colour = 0;  // COLORREF
    bool trailer = false;
    bool newUnit = false;

    bool IsCommsTypeGSM() const { return commsChoice != kRadioChoice; }
    // The identifier as written back: spaces trimmed on both sides.
    std::string TrimmedIdentifier() const;
    // The window text while a new unit is being created.
    std::string NewUnitTitle() const { return "New Unit: " + identifier; }
    // Empty when the identifier may be written back, else the fault. An
    // empty identifier is left to the units list's validation.
    std::string CheckIdentifier() const;
};

struct GsmValues {
    enum LoggingUnit : int { eMinutes = 0, eSeconds = 1 };
    static constexpr int kNoType = 255;
    static constexpr unsigned kMaxMinutes = 60;
    static constexpr unsigned kMaxSeconds = 3600;
    static constexpr int kMaxNumberLength = 20;
    static constexpr int kMaxAccessCodeLength = 15;

    std::string dataNumber;
    std::string voiceNumber;
    std::string accessCode;
    int scheduleIndex = -1;
    int stationIndex = 0;  // 0 Primary, 1 Secondary, 2 Compatible
    unsigned loggingValue = 1;
    int loggingUnit = eMinutes;
    int unitType = 0;
    bool showCompatible = false;
    std::string scheduleName;                // the name handed in
    std::vector<std::string> scheduleNames;  // "Default" first, then the collection's

    // The unit type, or 255 when it is none of 0 to 3.
    int UnitType() const { return unitType >= 0 && unitType <= 3 ? unitType : kNoType; }
    // The station mode written back for the type and the station index.
    char DerivedStationMode() const;
    // The station index a stored mode selects.
    static int StationIndexFor(char mode);

    // Seconds shown as "Secs" unless a whole number of minutes.
    void SetLoggingSeconds(std::uint16_t seconds);
    // The interval in seconds; nothing while the value is out of range.
    std::optional<std::uint16_t> LoggingSeconds() const;
    // Empty when the logging value lies in its unit's range, else the message.
    std::string CheckLogging() const;

    // The selected schedule's name, else the name handed in.
    std::string ScheduleName() const;
    // Selects the name, ignoring case; false (selection unchanged) when absent.
    bool SelectSchedule(const std::string& name);
    // Adds a new schedule's name and selects it; an empty name changes nothing.
    void AddSchedule(const std::string& name);

    // Empty when the number may be written back, else the fault.
    std::string CheckDataNumber() const;
    std::string CheckVoiceNumber() const;
    static std::string TrimRight(const std::string& text);
};

struct RadioValues {
    std::string remoteId = "0";
    std::string baseUnit;
    std::string port;
    std::vector<std::string> baseUnits;  // TDMA base units other than this unit

    bool IsBaseUnitMode() const { return remoteId == "0"; }
    // The remote id as a number; nothing when the text is not one of 0..65535.
    std::optional<std::uint16_t> RemoteId() const;
    std::string CheckRemoteId() const;
    // The port list: "COMn" for each port, then "Disabled".
    static std::vector<std::string> PortEntries(const std::vector<unsigned>& ports);
};

struct SetPageValues {
    bool use = false;
    Cint64 setId;             // the unit's set, or the user's choice
    bool setChanged = false;  // the user chose another set
    Cint64 shownSetId;        // the set the page shows, when it is not the unit's

    // The user chose the set (a selection change in the list).
    void Choose(const Cint64& id);
    // The set and the flag written back.
    Cint64 SetIdToWrite() const;
    bool SetChangedToWrite() const;
};

struct GeofenceValues : SetPageValues {
    static constexpr int kMinimumRadius = 50;
    bool autoGeofence = false;
    int radius = 0;

    // Raises a radius below the minimum; the warning text when it did.
    std::optional<std::string> RaiseRadius();
};

struct SensorValues {
    bool enabled = false;
    bool minimumOn = false;
    bool maximumOn = false;
    bool fridgeOff = false;
    double minimum = 0;  // in the display unit
    double maximum = 0;
};

struct TemperatureValues {
    static constexpr int kSensors = 4;
    static constexpr int kDays = 7;
    static constexpr unsigned kMaxMinutes = 86400;
    static constexpr double kLimitCelsius = 100.0;
    enum SensorType : int { eNone = 0, eTranScan = 1, eTemperatureTag = 2 };

    int sensorType = -1;
    std::array<SensorValues, kSensors> sensors {};
    int startSeconds = 0;  // seconds of the day
    int endSeconds = 0;
    bool smsAlarm = false;
    unsigned loggingMinutes = 0;
    bool invertInput = false;
    unsigned keepAlarmMinutes = 0;
    std::array<bool, kDays> days {};  // Sunday first
    NOrbelMetrics::E_TemperatureUnits unit = NOrbelMetrics::eTemperatureCelsius;

    // Takes the display unit; an unknown one counts as Celsius (logged).
    void SetUnit(int unitCode);
    std::string MinimumLabel() const;
    std::string MaximumLabel() const;
    double FromKelvin(double kelvin) const;
    double ToKelvin(double shown) const;

    std::uint8_t DayBits() const;
    void SetDayBits(std::uint8_t bits);

    struct Fault {
        int sensor;
        bool onMaximum;  // the edit to put the focus on
        std::string message;
    };
    // The five checks of each sensor in turn, enabled or not; the first
    // failure. The limits are -100 and 100 Celsius in the display unit.
    std::optional<Fault> CheckSensors() const;
};

// The seconds of the day as hours, minutes and seconds, and back.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
TimeOfDay TimeOfDayFromSeconds(int seconds);
int SecondsFromTimeOfDay(const TimeOfDay& time);

// What the editor needs of the fleet besides the unit.
struct FleetLists {
    std::vector<std::string> scheduleNames;   // the collection's, in order
    std::vector<std::string> tdmaBaseUnits;   // every TDMA base unit
};

struct UnitEditValues {
    GeneralValues general;
    GsmValues gsm;
    RadioValues radio;
    SetPageValues phonebook;
    GeofenceValues geofence;
    TemperatureValues temperature;

    // Hands the fleet's lists to the pages (before CopyIn).
    void SetFleetLists(const FleetLists& lists, bool showCompatible, int temperatureUnit);
    void CopyIn(const CVehicle& unit);
    void WriteBack(CVehicle& unit) const;

    // ---- predicates over the pages' current values ----
    bool IsCommsTypeGSM() const { return general.IsCommsTypeGSM(); }
    bool IsGSMCommsTrovex() const { return gsm.UnitType() == CVehicle::eTrovexUnit; }
    // Both name GSM: a radio unit is neither, whatever type its GSM page holds.
    bool IsGSMAndBenefon() const { return IsCommsTypeGSM() && gsm.UnitType() == CVehicle::eBenefonPhone; }
    bool IsGSMAndTrackBox() const { return IsCommsTypeGSM() && gsm.UnitType() == CVehicle::eTrackBox; }
    bool IsGSMCommsFalcomStepp() const { return gsm.UnitType() == CVehicle::eFalcomStepp; }
    bool IsGSMCommsPrimary() const { return gsm.DerivedStationMode() == CVehicle::ePrimary; }
    bool IsGSMAndTrovexAndPrimary() const { return IsCommsTypeGSM() && IsGSMCommsTrovex() && IsGSMCommsPrimary(); }
    bool IsGSMAndFalcomSteppAndPrimary() const
    {
        return IsCommsTypeGSM() && IsGSMCommsFalcomStepp() && IsGSMCommsPrimary();
    }
};

}  // namespace uniteditor
