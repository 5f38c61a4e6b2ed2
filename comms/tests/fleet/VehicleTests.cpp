/*
 * Checks a vehicle unit's rules in memory and its archive record across schema versions. The first
 * group drives the setters and reads back the values they derive, such as the unit type, the dial
 * number and the notices sent when the configuration changes. The archive group builds records
 * byte by byte, reads them into units and compares the fields or the bytes written again. Old
 * records must stay readable with fixed defaults for what they lack, so a new field needs both a
 * schema condition and a default here.
 */
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/tests/fleet/UnitTestSupport.h"
#include "comms/tests/fleet/LogLines.h"
#include "comms/tests/messages/TestSupport.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>

using fleet_test::AppendUnitRecord;
using fleet_test::CArchiveBuilder;
using fleet_test::LogContains;
using fleet_test::CResourceChangeRecorder;

namespace {

// The archive lives only for this call. The unit read from it is owned by the caller, and is null
// if the stream yields no object, which is why tests assert on it first.
std::unique_ptr<CVehicle> ReadUnit(const std::vector<std::uint8_t>& bytes)
{
    CArchive ar(bytes);
    std::unique_ptr<CVehicle> unit;
    ar >> unit;
    return unit;
}

// Writes the unit as an object, class name and schema included, so the result can go straight back
// into ReadUnit or be compared with a built record.
std::vector<std::uint8_t> Written(const CVehicle& unit)
{
    CArchive ar;
    ar.WriteObject(&unit);
    return ar.GetBytes();
}

// Date differences count in days, so 10.0 / 86400.0 is ten seconds. That leaves room for a slow
// run between setting a time and checking it.
bool IsNow(const COleDateTime& time) { return std::fabs(time - CClock::GetLocalDateTime()) < 10.0 / 86400.0; }

}  // namespace

TEST(VehicleTest, DefaultsAndTheIdAndNumberRules)
{
    const CVehicle placeholder;
    EXPECT_FALSE(placeholder.IsValid());
    EXPECT_EQ(placeholder.GetDataCommsMethod(), CVehicle::eNoDataComms);
    EXPECT_EQ(placeholder.GetMultipleBaseStationMode(), CVehicle::eUnset);
    EXPECT_EQ(placeholder.GetEchoPort(), "< unspecified >");
    EXPECT_TRUE(IsNow(placeholder.GetGeofenceSetIdLastChanged()));
    const CVehicle adopted("Van 1", "0123");
    EXPECT_EQ(adopted.GetLogScheduleName(), "Default");
    EXPECT_EQ(adopted.GetUnitType(), CVehicle::eOwnSecondary);

    // A name may have 100 characters but not 101. Colon, bar, tab and the name \"..\" are refused,
    // while spaces and parentheses are allowed.
    const struct {
        std::string id;
        bool legal;
    } ids[] = {{std::string(100, 'a'), true}, {std::string(101, 'a'), false}, {"Van:1", false},
               {"Van|1", false},              {"..", false},                  {"Van\t1", false},
               {"Van 1 (old)", true}};
    for (const auto& c : ids) EXPECT_EQ(CVehicle::IsVehicleNameLegal(c.id), c.legal) << c.id;
    CVehicle unit("Van 1", "0123");
    EXPECT_FALSE(unit.SetUniqueId(""));
    EXPECT_FALSE(unit.SetUniqueId("a/b"));
    // Both refused ids leave the earlier one in place; a failed set must not clear it.
    EXPECT_EQ(unit.GetUniqueId(), "Van 1");

    EXPECT_TRUE(unit.SetDataPhoneNumber("+44 7700 900123"));
    EXPECT_FALSE(unit.SetDataPhoneNumber("07700+900123"));
    EXPECT_EQ(unit.GetDataPhoneNumber(), "+44 7700 900123");
    // The plus sign and the spaces are skipped: +44 7700 900123 becomes 447700900123. The result
    // needs 64 bits.
    EXPECT_EQ(unit.GetDataPhoneNumberAsInt(), 447700900123LL);
    // With no voice number set the answer is -1, so it can't be mistaken for a number.
    EXPECT_EQ(unit.GetVoicePhoneNumberAsInt(), -1);
    unit.SetVoicePhoneNumber("12-34");
    // Unlike a space, the dash ends the conversion, so 12-34 gives 12 and not 1234.
    EXPECT_EQ(unit.GetVoicePhoneNumberAsInt(), 12);
}

TEST(VehicleTest, UnitTypes)
{
    const struct {
        CVehicle::E_DataCommsMethod data;
        CVehicle::E_RadioCommsMethod radio;
        CVehicle::E_MultipleBasestationMode mode;
        // The first character is a marker for the loop below: a colon means the rest is a port, a
        // backslash means it is the id of a base unit. The same radio method is a base with a port
        // and a remote with a base unit.
        std::string link;
        CVehicle::E_UnitType type;
        const char* text;
    } cases[] = {
        {CVehicle::eTrovexUnit, CVehicle::eNoRadioComms, CVehicle::eCompatible, "", CVehicle::eOwnCompatible,
         "Ardo (Compatible)"},
        {CVehicle::eTrovexUnit, CVehicle::eNoRadioComms, CVehicle::eUnset, "", CVehicle::eNotSpecified,
         "Not Specified"},
        {CVehicle::eBenefonPhone, CVehicle::eNoRadioComms, CVehicle::ePrimary, "", CVehicle::eBenefon, "Benefon"},
        {CVehicle::eFalcomStepp, CVehicle::eNoRadioComms, CVehicle::eSecondary, "", CVehicle::eSteppSecondary,
         "Ardo Lite (Secondary)"},
        {CVehicle::eNoDataComms, CVehicle::eFMRadio, CVehicle::eNotApplicable, "\\Base", CVehicle::eFMRemote,
         "Radio Remote"},
        {CVehicle::eNoDataComms, CVehicle::eFMRadio, CVehicle::eNotApplicable, ":COM2", CVehicle::eFMBase,
         "Radio Base"},
        {CVehicle::eNoDataComms, CVehicle::eTDMARadio, CVehicle::eNotApplicable, "\\Base", CVehicle::eTDMARemote,
         "TDMA Remote"},
        {CVehicle::eNoDataComms, CVehicle::eNoRadioComms, CVehicle::eNotApplicable, "", CVehicle::eNotSpecified,
         "Not Specified"},
    };
    for (const auto& c : cases) {
        // A new unit for each row keeps the link and modes of one case from leaking into the next.
        CVehicle unit;
        unit.SetDataCommsMethod(c.data);
        unit.SetRadioCommsMethod(c.radio);
        unit.SetMultipleBaseStationMode(c.mode);
        if (!c.link.empty() && c.link[0] == ':') unit.SetBaseUnitPortId(c.link.substr(1));
        if (!c.link.empty() && c.link[0] == '\\') unit.SetBaseUnitId(c.link.substr(1));
        EXPECT_EQ(unit.GetUnitType(), c.type) << c.text;
        EXPECT_EQ(unit.GetUnitTypeShortDescription(), c.text);
    }

    // The opposite direction: setting a type number must fill in all three settings that the type
    // is derived from. Numbers 0 and 12 both end up as a primary unit with the same data method.
    const struct {
        int type;
        CVehicle::E_DataCommsMethod data;
        CVehicle::E_RadioCommsMethod radio;
        CVehicle::E_MultipleBasestationMode mode;
    } set[] = {
        {0, CVehicle::eTrovexUnit, CVehicle::eNoRadioComms, CVehicle::ePrimary},
        {12, CVehicle::eTrovexUnit, CVehicle::eNoRadioComms, CVehicle::ePrimary},
        {3, CVehicle::eTrovexUnit, CVehicle::eNoRadioComms, CVehicle::eCompatible},
        {5, CVehicle::eTrackBox, CVehicle::eNoRadioComms, CVehicle::eNotApplicable},
        {7, CVehicle::eFalcomStepp, CVehicle::eNoRadioComms, CVehicle::eSecondary},
        {9, CVehicle::eNoDataComms, CVehicle::eFMRadio, CVehicle::eNotApplicable},
        {10, CVehicle::eNoDataComms, CVehicle::eTDMARadio, CVehicle::eNotApplicable},
    };
    for (const auto& c : set) {
        CVehicle unit;
        unit.SetUnitType(c.type);
        EXPECT_EQ(unit.GetDataCommsMethod(), c.data) << c.type;
        EXPECT_EQ(unit.GetRadioCommsMethod(), c.radio) << c.type;
        EXPECT_EQ(unit.GetMultipleBaseStationMode(), c.mode) << c.type;
    }
    CVehicle stepp;
    stepp.SetUnitType(CVehicle::eSteppPrimary);
    EXPECT_EQ(stepp.GetTextColourForUnitType(), 0xCD5A6Au);
    // The geofence limit follows the unit type, so the same object answers 99 here and 1 once its
    // type is changed below.
    EXPECT_EQ(stepp.GetHighestGeofenceIdForThisType(), 99);
    stepp.SetUnitType(CVehicle::eBenefon);
    EXPECT_EQ(stepp.GetHighestGeofenceIdForThisType(), 1);
}

TEST(VehicleTest, DialNumbersFleetsAndSchedules)
{
    messages_test::UsePrivateLog();
    CVehicle phone("Phone", "07700900001");
    phone.SetUnitType(CVehicle::eBenefon);
    EXPECT_EQ(phone.GetDialPhoneNumber(), "07700900001");
    phone.SetVoicePhoneNumber("07700900002");
    // A phone dials its data number only while it has no voice number; once one is set, that one
    // wins.
    EXPECT_EQ(phone.GetDialPhoneNumber(), "07700900002");

    CVehicle unit("Van 1", "0123");
    EXPECT_TRUE(unit.AddFleetName("Top:/North/Van"));
    EXPECT_FALSE(unit.AddFleetName("Top:/North/Van"));
    unit.AddFleetName("Top:/East");
    unit.AddFleetName("Top:/Northern");
    // The rename also reaches fleets below the renamed one, but only at a whole path step:
    // Top:/North/Van becomes Top:/South/Van, while Top:/Northern merely starts with the same
    // letters and stays. The order of the list is kept.
    EXPECT_TRUE(unit.NotifyFleetNameChange("Top:/North", "Top:/South"));
    EXPECT_EQ(unit.GetAllFleetNames(), (std::list<std::string>{"Top:/South/Van", "Top:/East", "Top:/Northern"}));
    EXPECT_TRUE(unit.RemoveFleetName("Top:/East"));
    EXPECT_FALSE(unit.RemoveFleetName("Top:/East"));

    CLogScheduleCollection schedules;
    EXPECT_EQ(unit.GetSchedule(schedules), nullptr);  // "Default" missing: no log line
    unit.SetLogScheduleName("");                       // the same as "Default"
    EXPECT_EQ(unit.GetSchedule(schedules), nullptr);
    EXPECT_FALSE(LogContains("CVehicle::GetSchedule() Schedule= not found for Vehicle=Van 1"));
    unit.SetLogScheduleName("Default");
    EXPECT_TRUE(unit.NotifyScheduleNameChange("Default", "Nights"));
    // The unit already moved to Nights in the line before, so a rename of Default no longer
    // concerns it and returns false.
    EXPECT_FALSE(unit.NotifyScheduleNameChange("Default", "Days"));
    EXPECT_EQ(unit.GetSchedule(schedules), nullptr);
    // Only a missing schedule with a name other than Default is worth a log line.
    EXPECT_TRUE(LogContains("CVehicle::GetSchedule() Schedule=Nights not found for Vehicle=Van 1"));
}

TEST(VehicleTest, ConfigurationChangesAreToldToTheEngineOnce)
{
    CVehicle unit("Van 1", "0123");
    EXPECT_FALSE(unit.SetLoggingInterval(30));  // no main window: nobody marked it
    EXPECT_EQ(unit.GetLoggingInterval(), 30);
    {
        // While this recorder lives it collects the id of each unit reported as changed. The 1
        // makes a reported change succeed, so the setter returns true; with 0, as further down, it
        // returns false.
        CResourceChangeRecorder engine(1);
        EXPECT_FALSE(unit.SetLoggingInterval(30));
        EXPECT_TRUE(unit.SetLoggingInterval(45));
        unit.SetDataCommsMethod(CVehicle::eTrovexUnit);  // unchanged
        unit.SetDataCommsMethod(CVehicle::eFalcomStepp);
        // Four setter calls give two notices: one for the interval of 45 and one for the new data
        // method. Setting 30 again and repeating the current method report nothing.
        EXPECT_EQ(engine.Ids(), (std::vector<std::string>{"Van 1", "Van 1"}));
    }
    CResourceChangeRecorder noResource(0);
    EXPECT_FALSE(unit.SetLoggingInterval(50));
    // The change is still reported when the answer is 0; only the setter's return value differs.
    EXPECT_EQ(noResource.Ids().size(), 1u);
}

TEST(VehicleTest, CopiesGetFreshUploadListsAndSensorsAreBounded)
{
    CVehicle unit("Van 1", "0123");
    unit.GetPhonebookUploadPointer()->CreatePhonebookMessagesCollection();
    unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 9), 240);
    // Sensor indexes run from 0 to 7, so 7 is the last one accepted and 8 is refused. The
    // arguments follow the order that GetSensorInfo uses below.
    EXPECT_TRUE(unit.SetSensorInfo(7, true, true, 250.0, false, 260.0, true));
    EXPECT_FALSE(unit.SetSensorInfo(8, true, true, 250.0, false, 260.0, true));
    const auto copy = unit.Clone();
    // The copy starts with its own upload object and without the phonebook messages made for the
    // original, hence -1 entries. The geofence cross reference and the sensors are carried over.
    EXPECT_EQ(copy->GetPhonebookUploadPointer()->GetNumEnabledEntries(), -1);
    EXPECT_NE(copy->GetPhonebookUploadPointer(), unit.GetPhonebookUploadPointer());
    EXPECT_EQ(copy->GetGeofenceCrossReference().GetFullGeofenceId(1), Cint64(0, 9));
    // The flags start at the opposite of what is expected, so a getter that leaves one of them
    // unwritten fails the check.
    bool enabled = false, minimumSet = false, maximumSet = true, input = false;
    double minimum = 0, maximum = 0;
    EXPECT_TRUE(copy->GetSensorInfo(7, enabled, minimumSet, minimum, maximumSet, maximum, input));
    EXPECT_TRUE(enabled && minimumSet && !maximumSet && input);
    EXPECT_EQ(minimum, 250.0);
    EXPECT_FALSE(copy->GetSensorInfo(-1, enabled, minimumSet, minimum, maximumSet, maximum, input));
}

TEST(VehicleArchiveTest, WritesTheSchemaSixteenRecord)
{
    CArchiveBuilder golden;
    AppendUnitRecord(golden, 16, "Van 7", "", 8);
    const auto unit = ReadUnit(golden.Get());
    ASSERT_TRUE(unit);
    const std::vector<std::uint8_t> written = Written(*unit);
    ASSERT_EQ(written.size(), golden.Get().size());
    // Comparing byte by byte names the first offset that differs, which points to the field that
    // moved.
    for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], golden.Get()[i]) << "byte " << i;

    const auto again = ReadUnit(Written(*unit));
    ASSERT_TRUE(again);
    Cint64 benefonId;
    std::int32_t trackingType = 0;
    again->GetLastSentBenefonGeofence(benefonId, trackingType);
    EXPECT_EQ(trackingType, 3);
    EXPECT_EQ(benefonId, Cint64(0, 0x44));
}

TEST(VehicleArchiveTest, ReadsEverySchemaWithTheDefaultsOfWhatItLacks)
{
    // Each field below is compared with its stored value from the schema that introduced it, and
    // with its default before that. Schema 9, for instance, gives 600 logging seconds from the
    // record, while schema 4 gives the default of 900.
    for (std::uint16_t schema : {1, 2, 4, 9, 11, 12, 13, 14, 16}) {
        CArchiveBuilder record;
        AppendUnitRecord(record, schema);
        const auto unit = ReadUnit(record.Get());
        ASSERT_TRUE(unit) << schema;
        // Adds the schema number to the failures that follow, since the checks are shared by the
        // whole loop.
        SCOPED_TRACE(schema);
        EXPECT_EQ(unit->GetUniqueId(), "Van 7");
        EXPECT_EQ(unit->GetRemoteUnitId(), 3);
        EXPECT_EQ(unit->GetSymbolChar(), 'T');
        EXPECT_EQ(unit->GetLogScheduleName(), "Night");
        EXPECT_EQ(unit->GetBaseLink(), "");  // a unit with a data number has no radio link
        EXPECT_EQ(unit->GetEchoPort(), schema >= 3 ? "COM9" : "");
        EXPECT_EQ(unit->GetDataCommsMethod(), schema >= 4 ? CVehicle::eFalcomStepp : CVehicle::eTrovexUnit);
        EXPECT_EQ(unit->GetMultipleBaseStationMode(), schema >= 5 ? CVehicle::eSecondary : CVehicle::ePrimary);
        EXPECT_EQ(unit->IsEnabledPhonebookUpload(), schema >= 6);
        EXPECT_FALSE(unit->IsGeofencesUploadEnabled());
        EXPECT_EQ(unit->GetRadioCommsMethod(), CVehicle::eNoRadioComms);
        EXPECT_EQ(unit->GetTemperatureLoggingSeconds(), schema >= 9 ? 600 : 900);
        EXPECT_EQ(unit->GetTemperatureDays(), schema >= 9 ? 0x3E : 127);
        EXPECT_EQ(unit->GetTemperatureSensorType(),
                  schema >= 9 ? CVehicle::eFourSensorDevice : CVehicle::eNoTemperatureDevice);
        EXPECT_EQ(unit->GetSensor(0)->IsSensorEnabled(), schema >= 9);
        // Checked without a schema condition because the stored value and the default are both
        // 258.0.
        EXPECT_EQ(unit->GetSensor(7)->GetMaximumAlarmTemperature(), 258.0);
        EXPECT_EQ(unit->IsATrailerUnit(), schema >= 10);
        EXPECT_EQ(unit->GetGeofenceSetId(), schema >= 11 ? Cint64(0, 0x11) : Cint64());
        if (schema >= 11) {
            EXPECT_EQ(unit->GetPhonebookSetIdLastChanged().m_dt, fleet_test::kPhonebookSetChanged);
        } else {
            // Older records have no date for this set, so the unit takes the time of reading.
            EXPECT_TRUE(IsNow(unit->GetPhonebookSetIdLastChanged()));
        }
        // Before schema 14 the geofences are sent again: their set counts as changed now.
        if (schema >= 14) {
            EXPECT_EQ(unit->GetGeofenceSetIdLastChanged().m_dt, fleet_test::kGeofenceSetChanged);
        } else {
            EXPECT_TRUE(IsNow(unit->GetGeofenceSetIdLastChanged()));
        }
        EXPECT_EQ(unit->GetVoicePhoneNumber(), schema >= 12 ? "07700900999" : "");
        EXPECT_EQ(unit->GetLoggingInterval(), schema >= 13 ? 120 : 60);
        EXPECT_EQ(unit->GetGeofenceCrossReference().GetFullGeofenceId(5), schema >= 14 ? Cint64(0, 0x33) : Cint64());
        EXPECT_EQ(unit->IsAutoGeofenceEnabled(), schema >= 16);
        EXPECT_EQ(unit->GetAutoGeofenceRadius(), schema >= 16 ? 500 : 250);
        EXPECT_EQ(unit->GetAllFleetNames(), (std::list<std::string>{"Top:/North", "B"}));
    }
}

TEST(VehicleArchiveTest, RadioLinksPhonesAndStandardUnits)
{
    // A radio unit (no data number) keeps its link.
    CArchiveBuilder radio;
    // Built by hand because the data number has to be empty. The link is stored with a leading
    // backslash, which marks a base unit and is stripped by GetBaseUnitId.
    radio.Object("CVehicle", 2).Str("Remote").U16(4).U8('R').U32(0).Str("").Str("Default").Str("\\Base 1").U32(0);
    const auto remote = ReadUnit(radio.Get());
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->GetBaseUnitId(), "Base 1");

    CVehicle phone("Phone", "07700900001");
    phone.SetDataCommsMethod(CVehicle::eBenefonPhone);
    phone.SetMultipleBaseStationMode(CVehicle::ePrimary);
    // The primary mode set above does not survive the archive: for this phone method the unit that
    // is read back has no base station mode.
    EXPECT_EQ(ReadUnit(Written(phone))->GetMultipleBaseStationMode(), CVehicle::eNotApplicable);

    CArchiveBuilder standard;
    // A record of the derived class is a unit record under another class name, followed by four
    // strings of its own. Reading it as a CVehicle must still create the derived object, which the
    // cast below relies on.
    AppendUnitRecord(standard, 1, "Old", "", 0, "CStandardVehicle");
    standard.Str("a").Str("b").Str("").Str("d");
    const auto old = ReadUnit(standard.Get());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetVehicleType(), 1);
    EXPECT_EQ(old->GetVehicleTypeString(), "Standard Unit");
    EXPECT_EQ(old->GetDataCommsMethod(), CVehicle::eTrovexUnit);
    EXPECT_EQ(old->GetAllFleetNames().size(), 2u);
    const auto& strings = static_cast<const CStandardVehicle&>(*old).GetStrings();
    EXPECT_EQ(strings[3], "d");
    EXPECT_EQ(Written(*old), standard.Get());  // its own record reads back the same
}

TEST(VehicleArchiveTest, ExtraSensorsAreReadAndDropped)
{
    messages_test::UsePrivateLog();
    CArchiveBuilder record;
    // Ten sensors are stored but a unit has room for eight. The two extra ones must still be
    // consumed, otherwise the fleet names after them would be read from the wrong offset.
    AppendUnitRecord(record, 16, "Many", "", 10);
    const auto unit = ReadUnit(record.Get());
    ASSERT_TRUE(unit);  // the record after the sensors was read in step
    EXPECT_EQ(unit->GetAllFleetNames().size(), 2u);
    EXPECT_TRUE(unit->GetSensor(0)->IsSensorEnabled());
    EXPECT_TRUE(LogContains("Vehicle=Many holds 10 temperature sensors"));

    CArchiveBuilder negative;
    // As a signed 32-bit count this is -1, and it must be refused rather than used as a loop limit
    // or a size.
    AppendUnitRecord(negative, 16, "Bad", "", 0xFFFFFFFF);
    CArchive ar(negative.Get());
    std::unique_ptr<CVehicle> refused;
    EXPECT_THROW(ar >> refused, CArchiveException);
}
