// The unit editor's values without a window: copy-in, write-back, the
// conversions, the checks and the enabling table.
#include "lumvex/dialogs/units/editor/UnitEditEnabling.h"
#include "lumvex/dialogs/units/editor/UnitEditValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unit_edit_values_cases {

namespace {

using namespace uniteditor;

// The unit most cases here start from. Its values are picked to pass through the editor unchanged:
// the schedule is a listed one in the same spelling, the logging interval and alarm delay are
// whole minutes, and the station mode suits the unit type. A value that copy-in normalises would
// break OkAtOnceWritesBackWhatWasRead, so put such values in a case of their own.
CVehicle StoredTrovex()
{
    CVehicle unit("Van 7", "+44 7700 900123");
    unit.SetVoicePhoneNumber("07700 900456");
    unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
    unit.SetRadioCommsMethod(CVehicle::eNoRadioComms);
    unit.SetMultipleBaseStationMode(CVehicle::eSecondary);
    unit.SetLogScheduleName("Night");
    unit.SetSymbolDetails('Z', 0x00FF8000);
    unit.SetTrailerUnit(true);
    unit.SetAccessCode("AB12");
    unit.SetEnablePhonebookUpload(true);
    // The phonebook set is 7 and the geofence set 9, so a mix-up between the two pages shows up as
    // a wrong id.
    unit.SetPhonebookSetId(Cint64(7), false);
    unit.SetEnableGeofencesUpload(true);
    unit.SetGeofenceSetId(Cint64(9), false);
    unit.SetEnableAutoGeofence(true);
    unit.SetAutoGeofenceRadius(300);
    unit.SetTemperatureSensorType(CVehicle::eFourSensorDevice);
    unit.SetTemperatureUseSMSAlarm(true);
    // 600 and 120 are whole minutes. The editor drops odd seconds from both settings, so 90 here
    // would come back as 60.
    unit.SetTemperatureLoggingSeconds(600);
    unit.SetTemperatureAlarmDisableDelaySeconds(120);
    // 06:30:15, that is 21600 + 1800 + 15 = 23415. The odd 15 seconds are there on purpose: times
    // of day keep their seconds, unlike the interval and the delay above.
    unit.SetTemperatureLoggingStartTimeSeconds(6 * 3600 + 30 * 60 + 15);
    unit.SetTemperatureLoggingEndTimeSeconds(18 * 3600);
    // 0x3E sets bits 1 to 5 and leaves bits 0 and 6 clear, so a round trip has to carry both
    // ticked and unticked days.
    unit.SetTemperatureDays(0x3E);
    // Limits are in kelvin: 275.15 to 281.15 is 2 to 8 degrees Celsius, the unit ValuesFor shows
    // by default. Sensor 3 gets the opposite flags for enabled, minimum and the last argument, so
    // swapped sensors or flags are noticed.
    unit.SetSensorInfo(0, true, true, 275.15, true, 281.15, true);
    unit.SetSensorInfo(3, false, false, 263.15, true, 278.15, false);
    return unit;
}

// Opens the editor's values on a unit as the dialog would find them: fleet lists and temperature
// unit first, then the copy-in. The unit's own name "Van 7" is among the fleet's units so that
// RadioWriteBack can check it is left out of the base units.
UnitEditValues ValuesFor(const CVehicle& unit, std::vector<std::string> schedules = {"Night", "Weekend"},
                         int temperatureUnit = NOrbelMetrics::eTemperatureCelsius)
{
    UnitEditValues values;
    values.SetFleetLists(FleetLists{std::move(schedules), {"Base 1", "Van 7", "Base 2"}}, false, temperatureUnit);
    values.CopyIn(unit);
    return values;
}

// Plays one editor session: copy in, apply the edit if there is one, write back. The stored unit
// is not touched, so a caller can compare it with the result.
CVehicle RoundTrip(const CVehicle& stored, const std::function<void(UnitEditValues&)>& edit = {})
{
    UnitEditValues values = ValuesFor(stored);
    // The default argument is an empty std::function, which means OK at once. Calling it without
    // this test would throw std::bad_function_call.
    if (edit) edit(values);
    // The write-back goes onto a copy of the stored unit, not a blank one, so a setting that the
    // editor declines to write shows its stored value. OutOfRangeLoggingNeverWrapsIntoTheUnit
    // depends on this.
    CVehicle written = stored;
    values.WriteBack(written);
    return written;
}

// Compares setting by setting with EXPECT, not ASSERT, so one run reports each difference instead
// of stopping at the first. A new setting handled by the editor needs a line here, or its loss in
// a round trip goes unnoticed.
void ExpectSameSettings(const CVehicle& a, const CVehicle& b)
{
    EXPECT_EQ(a.GetUniqueId(), b.GetUniqueId());
    EXPECT_EQ(a.GetDataPhoneNumber(), b.GetDataPhoneNumber());
    EXPECT_EQ(a.GetVoicePhoneNumber(), b.GetVoicePhoneNumber());
    EXPECT_EQ(a.GetDataCommsMethod(), b.GetDataCommsMethod());
    EXPECT_EQ(a.GetRadioCommsMethod(), b.GetRadioCommsMethod());
    EXPECT_EQ(a.GetMultipleBaseStationMode(), b.GetMultipleBaseStationMode());
    EXPECT_EQ(a.GetLogScheduleName(), b.GetLogScheduleName());
    EXPECT_EQ(a.GetLoggingInterval(), b.GetLoggingInterval());
    EXPECT_EQ(a.GetSymbolChar(), b.GetSymbolChar());
    EXPECT_EQ(a.GetSymbolColour(), b.GetSymbolColour());
    EXPECT_EQ(a.IsATrailerUnit(), b.IsATrailerUnit());
    EXPECT_EQ(a.GetAccessCode(), b.GetAccessCode());
    EXPECT_EQ(a.GetPhonebookSetId(), b.GetPhonebookSetId());
    // The last-changed values are compared as well as the ids: pressing OK without choosing
    // another set must not count as a change.
    EXPECT_EQ(a.GetPhonebookSetIdLastChanged(), b.GetPhonebookSetIdLastChanged());
    EXPECT_EQ(a.GetGeofenceSetId(), b.GetGeofenceSetId());
    EXPECT_EQ(a.GetGeofenceSetIdLastChanged(), b.GetGeofenceSetIdLastChanged());
    EXPECT_EQ(a.GetAutoGeofenceRadius(), b.GetAutoGeofenceRadius());
    EXPECT_EQ(a.GetTemperatureSensorType(), b.GetTemperatureSensorType());
    EXPECT_EQ(a.GetTemperatureLoggingSeconds(), b.GetTemperatureLoggingSeconds());
    EXPECT_EQ(a.GetTemperatureAlarmDisableDelaySeconds(), b.GetTemperatureAlarmDisableDelaySeconds());
    EXPECT_EQ(a.GetTemperatureLoggingStartTimeSeconds(), b.GetTemperatureLoggingStartTimeSeconds());
    EXPECT_EQ(a.GetTemperatureLoggingEndTimeSeconds(), b.GetTemperatureLoggingEndTimeSeconds());
    EXPECT_EQ(a.GetTemperatureDays(), b.GetTemperatureDays());
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        bool e1, n1, x1, f1, e2, n2, x2, f2;
        double min1, max1, min2, max2;
        a.GetSensorInfo(i, e1, n1, min1, x1, max1, f1);
        b.GetSensorInfo(i, e2, n2, min2, x2, max2, f2);
        // The four flags are compared as one tuple, so a mismatch names the sensor once.
        EXPECT_EQ(std::tie(e1, n1, x1, f1), std::tie(e2, n2, x2, f2)) << "sensor " << i;
        // The limits go from kelvin to the shown unit and back in floating point, so an exact
        // comparison could fail on rounding alone.
        EXPECT_NEAR(min1, min2, 1e-9);
        EXPECT_NEAR(max1, max2, 1e-9);
    }
}

TEST(UnitEditValues, OkAtOnceWritesBackWhatWasRead)
{
    const CVehicle stored = StoredTrovex();
    ExpectSameSettings(stored, RoundTrip(stored));
}

// Each case: what the unit stores, and what OK at once writes back instead.
TEST(UnitEditValues, CopyInNormalisations)
{
    // The store step is applied on top of StoredTrovex, so each case states just the settings that
    // matter to it. The expect step receives the unit after a round trip without edits.
    struct Case {
        const char* name;
        std::function<void(CVehicle&)> store;
        std::function<void(const CVehicle&)> expect;
    };
    const Case cases[] = {
        {"method 255 opens as Ardo Full, primary",
         [](CVehicle& u) {
             // The unit still has eNoRadioComms from StoredTrovex, so it counts as a phone unit
             // with no known method, not as a radio unit, although a radio unit also stores
             // eNoDataComms (see RadioWriteBack).
             u.SetDataCommsMethod(CVehicle::eNoDataComms);
             u.SetMultipleBaseStationMode(CVehicle::eUnset);
         },
         [](const CVehicle& u) {
             EXPECT_EQ(u.GetDataCommsMethod(), CVehicle::eTrovexUnit);
             EXPECT_EQ(u.GetMultipleBaseStationMode(), CVehicle::ePrimary);
         }},
        {"Ardo Lite '?' becomes primary",
         [](CVehicle& u) {
             u.SetDataCommsMethod(CVehicle::eFalcomStepp);
             u.SetMultipleBaseStationMode(CVehicle::eUnset);
         },
         [](const CVehicle& u) { EXPECT_EQ(u.GetMultipleBaseStationMode(), CVehicle::ePrimary); }},
        {"Benefon is always '-'",
         [](CVehicle& u) { u.SetDataCommsMethod(CVehicle::eBenefonPhone); },
         [](const CVehicle& u) { EXPECT_EQ(u.GetMultipleBaseStationMode(), CVehicle::eNotApplicable); }},
        {"TrackBox keeps its method",
         [](CVehicle& u) { u.SetDataCommsMethod(CVehicle::eTrackBox); },
         [](const CVehicle& u) {
             EXPECT_EQ(u.GetDataCommsMethod(), CVehicle::eTrackBox);
             // The stored mode was eSecondary. It is replaced because the mode is worked out from
             // the unit type, and a TrackBox has none.
             EXPECT_EQ(u.GetMultipleBaseStationMode(), CVehicle::eNotApplicable);
         }},
        {"empty schedule becomes Default", [](CVehicle& u) { u.SetLogScheduleName(""); },
         [](const CVehicle& u) { EXPECT_EQ(u.GetLogScheduleName(), "Default"); }},
        {"schedule in other case takes the collection's spelling", [](CVehicle& u) { u.SetLogScheduleName("wEEKEND"); },
         [](const CVehicle& u) { EXPECT_EQ(u.GetLogScheduleName(), "Weekend"); }},
        {"unknown schedule kept", [](CVehicle& u) { u.SetLogScheduleName("Gone"); },
         [](const CVehicle& u) { EXPECT_EQ(u.GetLogScheduleName(), "Gone"); }},
        {"temperature times lose their odd seconds",
         [](CVehicle& u) {
             u.SetTemperatureLoggingSeconds(90);
             // 179 is nearly three minutes yet comes back as 120: the seconds are cut off, not
             // rounded. In the same way 90 becomes 60.
             u.SetTemperatureAlarmDisableDelaySeconds(179);
         },
         [](const CVehicle& u) {
             EXPECT_EQ(u.GetTemperatureLoggingSeconds(), 60);
             EXPECT_EQ(u.GetTemperatureAlarmDisableDelaySeconds(), 120);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh unit, so one case's changes cannot leak into the next.
        CVehicle stored = StoredTrovex();
        c.store(stored);
        c.expect(RoundTrip(stored));
    }
}

TEST(UnitEditValues, NewUnitAndIdentifier)
{
    // A unit not yet named holds the placeholder id: it opens as a new unit.
    CVehicle blank;
    UnitEditValues values;
    values.CopyIn(blank);
    EXPECT_TRUE(values.general.newUnit);
    EXPECT_EQ(values.general.identifier, "");
    // The same object is filled a second time. The copy-in must clear the new-unit flag left by
    // the blank unit, not merely set it when needed.
    values.CopyIn(StoredTrovex());
    EXPECT_FALSE(values.general.newUnit);

    GeneralValues general;
    // The spaces separate two uses of the text: TrimmedIdentifier drops them, while the title
    // appends the text just as typed, which gives three spaces after the colon.
    general.identifier = "  Truck 9 ";
    general.newUnit = true;
    EXPECT_EQ(general.TrimmedIdentifier(), "Truck 9");
    EXPECT_EQ(general.NewUnitTitle(), "New Unit:   Truck 9 ");
    EXPECT_EQ(general.CheckIdentifier(), "");
    // An empty result means accepted, any text is the refusal. A slash, a colon, the name ".." and
    // a control character are each refused.
    for (const char* bad : {"a/b", "x:y", "..", "tab\there"}) {
        general.identifier = bad;
        EXPECT_NE(general.CheckIdentifier(), "") << bad;
    }
    general.identifier = "   ";
    EXPECT_EQ(general.CheckIdentifier(), "") << "an empty identifier is the units list's to report";
}

TEST(UnitEditValues, NumbersWithPlusInsideAreRefused)
{
    GsmValues gsm;
    // A leading '+' passes, and so do spaces inside and at the end. The rule is about the position
    // of '+' alone.
    gsm.dataNumber = "+44 123  ";
    gsm.voiceNumber = "0123";
    EXPECT_EQ(gsm.CheckDataNumber(), "");
    EXPECT_EQ(gsm.CheckVoiceNumber(), "");
    gsm.dataNumber = "44+123";
    EXPECT_EQ(gsm.CheckDataNumber(), "The Data Call Number may hold '+' only as its first character.");
    // A '+' at the very end is refused like one in the middle.
    gsm.voiceNumber = "1+";
    EXPECT_EQ(gsm.CheckVoiceNumber(), "The Voice Call Number may hold '+' only as its first character.");
}

TEST(UnitEditValues, LoggingIntervalDisplayAndRange)
{
    struct Case {
        std::uint16_t stored;
        unsigned value;
        int unit;
    };
    // An interval that divides by 60 is shown in minutes, anything else in seconds: 120 gives 2
    // minutes, but 3599 stays 3599 seconds. Zero divides too, so it shows as 0 minutes.
    for (const Case& c : {Case{90, 90, GsmValues::eSeconds}, Case{120, 2, GsmValues::eMinutes},
                          Case{0, 0, GsmValues::eMinutes}, Case{3599, 3599, GsmValues::eSeconds}}) {
        GsmValues gsm;
        gsm.SetLoggingSeconds(c.stored);
        EXPECT_EQ(gsm.loggingValue, c.value) << c.stored;
        EXPECT_EQ(gsm.loggingUnit, c.unit) << c.stored;
    }
    // LoggingSeconds and CheckLogging must agree: a value in range gives seconds and an empty
    // message, a value out of range gives no seconds and the message for its unit. Both ends are
    // included, so 60 minutes and 3600 seconds pass while 61 and 3601 do not.
    struct Range {
        unsigned value;
        int unit;
        std::optional<std::uint16_t> seconds;
        const char* message;
    };
    const char* minutes = "Logging Interval must be between 1 and 60 minutes";
    const char* seconds = "Logging Interval must be between 1 and 3600 seconds";
    for (const Range& r : {Range{2, GsmValues::eMinutes, 120, ""}, Range{60, GsmValues::eMinutes, 3600, ""},
                           Range{61, GsmValues::eMinutes, std::nullopt, minutes},
                           Range{1093, GsmValues::eMinutes, std::nullopt, minutes},
                           Range{0, GsmValues::eMinutes, std::nullopt, minutes},
                           Range{3600, GsmValues::eSeconds, 3600, ""},
                           Range{3601, GsmValues::eSeconds, std::nullopt, seconds}}) {
        GsmValues gsm;
        gsm.loggingValue = r.value;
        gsm.loggingUnit = r.unit;
        EXPECT_EQ(gsm.LoggingSeconds(), r.seconds) << r.value;
        EXPECT_EQ(gsm.CheckLogging(), r.message) << r.value;
    }
}

TEST(UnitEditValues, OutOfRangeLoggingNeverWrapsIntoTheUnit)
{
    // 1093 minutes is 65580 seconds, and in 16 bits that would wrap to 44, which looks like a
    // valid interval. The range must therefore be checked before the value is narrowed. The
    // write-back then gets no seconds and leaves the stored interval alone.
    const CVehicle written = RoundTrip(StoredTrovex(), [](UnitEditValues& v) {
        v.gsm.loggingValue = 1093;
        v.gsm.loggingUnit = GsmValues::eMinutes;
    });
    EXPECT_EQ(written.GetLoggingInterval(), StoredTrovex().GetLoggingInterval());
}

TEST(UnitEditValues, DerivedStationModeBothWays)
{
    // Rows: unit type; columns: station index 0, 1, 2.
    const std::pair<int, const char*> table[] = {{0, "PSC"}, {3, "PSP"}, {1, "---"}, {2, "---"}, {7, "???"}};
    // Each string is indexed by station: type 0 with index 2 gives 'C', while type 3 has no
    // compatible mode and falls back to 'P'. Types 1 and 2 ignore the index, and an unknown type
    // such as 7 gives '?'.
    for (const auto& [type, modes] : table) {
        for (int index = 0; index < 3; ++index) {
            GsmValues gsm;
            gsm.unitType = type;
            gsm.stationIndex = index;
            EXPECT_EQ(gsm.DerivedStationMode(), modes[index]) << "type " << type << " index " << index;
        }
    }
    // The way back loses information: whatever is not 'C' or 'S' becomes index 0. This is how an
    // Ardo Lite stored with '?' turns primary: '?' gives index 0, and type 3 with index 0 gives
    // 'P'.
    EXPECT_EQ(GsmValues::StationIndexFor('C'), 2);
    EXPECT_EQ(GsmValues::StationIndexFor('S'), 1);
    for (char other : {'P', '?', '-', 'x'}) EXPECT_EQ(GsmValues::StationIndexFor(other), 0) << other;
}

TEST(UnitEditValues, NewScheduleIsListedAndSelected)
{
    UnitEditValues values = ValuesFor(StoredTrovex());
    // "Default" is listed first although the fleet's schedules passed in by ValuesFor do not
    // contain it.
    EXPECT_EQ(values.gsm.scheduleNames, (std::vector<std::string>{"Default", "Night", "Weekend"}));
    values.gsm.AddSchedule("");
    EXPECT_EQ(values.gsm.scheduleNames.size(), 3u) << "a cancelled new schedule changes nothing";
    // AddSchedule also selects what it adds, so ScheduleName gives "Early" without a separate
    // selection.
    values.gsm.AddSchedule("Early");
    EXPECT_EQ(values.gsm.ScheduleName(), "Early");
}

TEST(UnitEditValues, RadioWriteBack)
{
    CVehicle stored = StoredTrovex();
    const CVehicle base = RoundTrip(stored, [](UnitEditValues& v) {
        v.general.commsChoice = GeneralValues::kRadioChoice;
        // The remote id decides the role: "0" makes the unit a TDMA base unit with a port, another
        // number such as "12" below makes it a remote unit that belongs to a base unit.
        v.radio.remoteId = "0";
        v.radio.port = "COM3";
    });
    EXPECT_EQ(base.GetDataCommsMethod(), CVehicle::eNoDataComms);
    EXPECT_EQ(base.GetRadioCommsMethod(), CVehicle::eTDMARadio);
    // Switching to radio clears the phone side: the stored data number is emptied and the schedule
    // "Night" goes back to "Default".
    EXPECT_EQ(base.GetDataPhoneNumber(), "");
    EXPECT_EQ(base.GetLogScheduleName(), "Default");
    EXPECT_EQ(base.GetRemoteUnitId(), 0);
    EXPECT_TRUE(base.IsATDMABaseUnit());
    EXPECT_EQ(base.GetBaseUnitPortId(), "COM3");

    const CVehicle remote = RoundTrip(stored, [](UnitEditValues& v) {
        v.general.commsChoice = GeneralValues::kRadioChoice;
        v.radio.remoteId = "12";
        v.radio.baseUnit = "< unspecified >";
    });
    EXPECT_EQ(remote.GetRemoteUnitId(), 12);
    EXPECT_TRUE(remote.IsATDMARemoteUnit());
    // The list's text for no choice is written to the unit as it stands, not turned into an empty
    // string.
    EXPECT_EQ(remote.GetBaseUnitId(), "< unspecified >");

    UnitEditValues values = ValuesFor(stored);
    EXPECT_EQ(values.radio.baseUnits, (std::vector<std::string>{"Base 1", "Base 2"})) << "own id left out";
    // The port numbers become COM names in the order given, and "Disabled" is added as the last
    // entry.
    EXPECT_EQ(RadioValues::PortEntries({1, 4}), (std::vector<std::string>{"COM1", "COM4", "Disabled"}));
    // The whole text must be a number in range: 65536 is one past the largest 16-bit value, and
    // even a trailing space is refused, unlike in the phone numbers.
    for (const char* bad : {"", "x", "65536", "-1", "1 "}) {
        RadioValues radio;
        radio.remoteId = bad;
        EXPECT_NE(radio.CheckRemoteId(), "") << bad;
    }
}

TEST(UnitEditValues, SetChoiceIsTheUsersOnly)
{
    const CVehicle stored = StoredTrovex();
    // Shown, not chosen: nothing changes.
    UnitEditValues values = ValuesFor(stored);
    // The shown set is the one the page displays, which need not be the unit's own. Here both are
    // 7, so the id stays and no change is reported.
    values.phonebook.shownSetId = Cint64(7);
    EXPECT_EQ(values.phonebook.SetIdToWrite(), Cint64(7));
    EXPECT_FALSE(values.phonebook.SetChangedToWrite());
    values.geofence.shownSetId = Cint64(4);  // its own set (9) is not listed
    EXPECT_EQ(values.geofence.SetIdToWrite(), Cint64(4)) << "use ticked, its set not listed: takes the shown one";

    // The user picks another set: the id changes and the change is stamped.
    const CVehicle chosen = RoundTrip(stored, [](UnitEditValues& v) { v.geofence.Choose(Cint64(11)); });
    EXPECT_EQ(chosen.GetGeofenceSetId(), Cint64(11));
    // RoundTrip returns just the unit, so the change flag has to be read from a values object of
    // its own.
    UnitEditValues picked = ValuesFor(stored);
    picked.geofence.Choose(Cint64(11));
    EXPECT_TRUE(picked.geofence.SetChangedToWrite());

    // A unit with no set of its own, "use" ticked, takes the set shown.
    SetPageValues set;
    set.use = true;
    set.shownSetId = Cint64(5);
    EXPECT_EQ(set.SetIdToWrite(), Cint64(5));
    EXPECT_TRUE(set.SetChangedToWrite());
    // With "use" unticked the shown set 5 no longer counts: the id to write is the empty Cint64.
    // The unit had no set before, so that is not a change.
    set.use = false;
    EXPECT_EQ(set.SetIdToWrite(), Cint64());
    EXPECT_FALSE(set.SetChangedToWrite());
}

TEST(UnitEditValues, RadiusRaisedToTheMinimum)
{
    GeofenceValues geofence;
    geofence.radius = 30;
    // RaiseRadius corrects the value and returns the text to tell the user. The second call
    // returns nothing, which shows that 50 itself is allowed and that the message comes once.
    EXPECT_EQ(geofence.RaiseRadius(), "Auto Geofence radius increased to the minimum of 50 metres");
    EXPECT_EQ(geofence.radius, 50);
    EXPECT_EQ(geofence.RaiseRadius(), std::nullopt);
}

TEST(UnitEditValues, TemperatureUnitsLabelsAndConversions)
{
    struct Case {
        int code;
        const char* minimum;
        double shownFor273;
    };
    // The degree sign and the letter are separate literals because a hex escape takes in each hex
    // digit that follows: written together, the C or F would become part of the number. Code 0 is
    // not a known unit and is treated as Celsius.
    for (const Case& c : {Case{91, "Minimum K", 273.15}, Case{92, "Minimum \xB0" "C", 0.0},
                          Case{93, "Minimum \xB0" "F", 32.0}, Case{0, "Minimum \xB0" "C", 0.0}}) {
        TemperatureValues t;
        t.SetUnit(c.code);
        EXPECT_EQ(t.MinimumLabel(), c.minimum) << c.code;
        EXPECT_NEAR(t.FromKelvin(273.15), c.shownFor273, 1e-9) << c.code;
        EXPECT_NEAR(t.ToKelvin(t.FromKelvin(300.0)), 300.0, 1e-9) << c.code;
    }
}

TEST(UnitEditValues, SensorChecksInOrder)
{
    // The limits are the same temperatures in each unit: -100 to 100 Celsius is -148 to 212
    // Fahrenheit, and both ends are accepted. The lower one is 173.15 K, which the message shows
    // as 173.1.
    struct Case {
        int unit;
        int sensor;
        double minimum, maximum;
        std::optional<bool> faultOnMaximum;  // nothing: accepted
        const char* message;
    };
    const Case cases[] = {
        {92, 0, -100.0, 10, std::nullopt, ""},
        {92, 0, -100.1, 10, false, "Temperature too low for Sensor Minimum Temperature (lowest -100.0 \xB0" "C)"},
        {92, 1, 100.1, 200, false, "Temperature too high for Sensor Minimum Temperature (highest 100.0 \xB0" "C)"},
        {92, 2, 0, 100.1, true, "Temperature too high for Sensor Maximum Temperature (highest 100.0 \xB0" "C)"},
        {92, 3, -200, -150, false, "Temperature too low for Sensor Minimum Temperature (lowest -100.0 \xB0" "C)"},
        {92, 3, 20, 10, false, "Sensor Minimum Temperature greater thab Sensor Maximum Temperature"},
        {91, 0, 275.0, 300.0, std::nullopt, ""},
        {91, 0, 150.0, 300.0, false, "Temperature too low for Sensor Minimum Temperature (lowest 173.1 K)"},
        {93, 0, -148.0, 212.0, std::nullopt, ""},
        {93, 0, 0, 213.0, true, "Temperature too high for Sensor Maximum Temperature (highest 212.0 \xB0" "F)"},
    };
    for (const Case& c : cases) {
        TemperatureValues t;
        t.SetUnit(c.unit);
        // Every sensor first gets 280 K, converted to the unit under test, as both minimum and
        // maximum. That is in range, and equal limits are accepted, so a fault can come from just
        // the sensor changed below. SetUnit has to come first, since FromKelvin depends on it.
        for (SensorValues& s : t.sensors) s.minimum = s.maximum = t.FromKelvin(280.0);
        t.sensors[c.sensor].minimum = c.minimum;
        t.sensors[c.sensor].maximum = c.maximum;
        t.sensors[c.sensor].enabled = false;  // disabled sensors are checked too
        const auto fault = t.CheckSensors();
        SCOPED_TRACE(c.message);
        // This must be an ASSERT: the lines below read both optionals, which is undefined if one
        // of them is empty.
        ASSERT_EQ(fault.has_value(), c.faultOnMaximum.has_value());
        if (!fault) continue;
        EXPECT_EQ(fault->sensor, c.sensor);
        EXPECT_EQ(fault->onMaximum, *c.faultOnMaximum);
        EXPECT_EQ(fault->message, c.message);
    }
}

TEST(UnitEditValues, DaysAndTimesOfDay)
{
    TemperatureValues t;
    // 127 is bits 0 to 6, one for each day. Clearing days[0] takes away 1 and leaves 126, so the
    // first entry is the lowest bit.
    t.SetDayBits(127);
    for (bool day : t.days) EXPECT_TRUE(day);
    t.days[0] = false;
    EXPECT_EQ(t.DayBits(), 126);

    const TimeOfDay time = TimeOfDayFromSeconds(6 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(std::tie(time.hours, time.minutes, time.seconds), std::make_tuple(6, 30, 15));
    EXPECT_EQ(SecondsFromTimeOfDay(time), 6 * 3600 + 30 * 60 + 15);
}

// The enabling table, one row per unit kind; a star marks where the flag
// matters.
TEST(UnitEditEnabling, TableRows)
{
    // In the rows, comms 1 is radio and 0 is phone. The types are 0 Ardo Full, 1 Benefon, 2
    // TrackBox and 3 Ardo Lite, and the station is 0 primary, 1 secondary or 2 compatible, as in
    // DerivedStationModeBothWays.
    struct Row {
        const char* name;
        int comms;
        int type;
        int station;
        GsmEnabling gsm;
        bool radio;
        bool phonebook;
        bool geofence;
        bool geofenceAuto;
        bool temperature;
    };
    const Row rows[] = {
        {"radio", 1, 0, 0, {}, true, false, false, false, false},
        {"Ardo Full primary", 0, 0, 0, {true, true, true, false, true, true}, false, true, true, false, true},
        {"Ardo Full secondary", 0, 0, 1, {true, true, true, false, true, false}, false, false, false, false, false},
        {"Ardo Full compatible", 0, 0, 2, {true, true, true, true, true, false}, false, false, false, false, false},
        {"Ardo Lite primary", 0, 3, 0, {true, true, true, false, false, true}, false, true, true, true, false},
        {"Ardo Lite secondary", 0, 3, 1, {true, true, true, false, false, false}, false, false, false, false, false},
        {"Benefon", 0, 1, 0, {true, true, false, false, false, false}, false, true, true, false, false},
        {"Benefon stale secondary", 0, 1, 1, {true, true, false, false, false, false}, false, true, true, false,
         false},
        {"TrackBox", 0, 2, 0, {true, true, false, false, false, true}, false, false, true, false, false},
        {"TrackBox secondary", 0, 2, 1, {true, true, false, false, false, false}, false, false, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UnitEditValues values;
        values.general.commsChoice = row.comms;
        values.gsm.unitType = row.type;
        values.gsm.stationIndex = row.station;
        // The pages' own ticks are all switched on, so a page that is off in a row is off because
        // of the unit kind. What the ticks do is left to PageTicksOnTop.
        values.phonebook.use = values.geofence.use = true;
        values.geofence.autoGeofence = true;
        values.temperature.sensorType = TemperatureValues::eTemperatureTag;
        const UnitEnabling on = EnablingFor(values);
        EXPECT_EQ(on.gsm, row.gsm);
        EXPECT_EQ(on.radio, row.radio);
        EXPECT_EQ(on.phonebook.use, row.phonebook);
        EXPECT_EQ(on.phonebook.select, row.phonebook);
        EXPECT_EQ(on.geofence.use, row.geofence);
        EXPECT_EQ(on.geofence.select, row.geofence);
        EXPECT_EQ(on.geofence.autoGeofence, row.geofenceAuto);
        EXPECT_EQ(on.temperature.page, row.temperature);
    }
}

TEST(UnitEditEnabling, CompatibleOnlyWhileChosenOrFlagged)
{
    // The choice is enabled by either condition: station index 2 is selected now, or
    // showCompatible is set. With index 0 it goes away until the flag brings it back.
    UnitEditValues values;
    values.gsm.stationIndex = 2;
    EXPECT_TRUE(EnablingFor(values).gsm.compatible);
    values.gsm.stationIndex = 0;
    EXPECT_FALSE(EnablingFor(values).gsm.compatible);
    values.gsm.showCompatible = true;
    EXPECT_TRUE(EnablingFor(values).gsm.compatible);
}

TEST(UnitEditEnabling, PageTicksOnTop)
{
    UnitEditValues values;  // GSM, Ardo Full, primary
    values.temperature.sensorType = TemperatureValues::eTemperatureTag;
    values.temperature.sensors[1] = SensorValues{true, true, false, false, 0, 0};
    // The minimum and maximum are ticked, but the sensor itself is not enabled, so the whole row
    // is off. Sensor 1 is enabled and gets just the fields whose ticks are set.
    values.temperature.sensors[2] = SensorValues{false, true, true, false, 0, 0};
    UnitEnabling on = EnablingFor(values);
    EXPECT_FALSE(on.phonebook.select) << "use not ticked";
    EXPECT_TRUE(on.phonebook.use);
    EXPECT_EQ(on.temperature.rows[1], (TemperatureEnabling::Row{true, true, false}));
    EXPECT_EQ(on.temperature.rows[2], (TemperatureEnabling::Row{false, false, false}));
    EXPECT_TRUE(on.temperature.alarms);

    // The enabling is a snapshot of the values, so it has to be worked out again after each
    // change. TranScan keeps logging and the sensor column but loses the alarms.
    values.temperature.sensorType = TemperatureValues::eTranScan;
    on = EnablingFor(values);
    EXPECT_TRUE(on.temperature.logging);
    EXPECT_TRUE(on.temperature.sensorColumn);
    EXPECT_FALSE(on.temperature.alarms);
    values.temperature.sensorType = TemperatureValues::eNone;
    on = EnablingFor(values);
    EXPECT_FALSE(on.temperature.logging || on.temperature.sensorColumn || on.temperature.alarms);
    // The page depends on the unit kind, not on the sensor type, so it stays on with no sensor
    // chosen.
    EXPECT_TRUE(on.temperature.page);

    // The automatic geofence needs an Ardo Lite, the one kind in the table that has it. Its box is
    // then enabled, but the radius stays off until that box is ticked.
    values.gsm.unitType = CVehicle::eFalcomStepp;
    values.geofence.use = true;
    values.geofence.autoGeofence = false;
    on = EnablingFor(values);
    EXPECT_TRUE(on.geofence.autoGeofence);
    EXPECT_FALSE(on.geofence.autoRadius);
}

}  // namespace

}  // namespace unit_edit_values_cases
