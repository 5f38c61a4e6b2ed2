/*
 * Pins the exact texts that events show to the user: the RTF description, the category, the short
 * text and the "more info" text. Expected RTF is assembled from literal fragments defined at the
 * top, so a change to the production wording or formatting shows up as a mismatch. Each test
 * builds events directly from fixed times and values, without saving or loading, and walks a table
 * of cases. Messages carry the case name, flags or short text in many checks, which tells the
 * failing row.
 */
#include <gtest/gtest.h>

#include "../messages/TestSupport.h"
#include "EventTestSupport.h"
#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/WarningEvents.h"

namespace {
namespace event_texts_cases {

using namespace events_test;

namespace {

// Written out in full, independently of the code's constants.
const std::string kHeader =
    "{\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fprq2 Impact;}{\\f3\\froman Times New Roman;}{\\f4\\froman\\fprq2 Times New Roman;}"
    "{\\f5\\froman Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
    "\\red128\\green128\\blue0;\\red0\\green0\\blue255;}\\deflang2057\\pard\\qc";
// Returns to the plain body format and ends the paragraph. The pieces below are built from it, so
// it has to be defined before them.
const std::string kParEnd = "\\plain\\f5\\fs24\\cf0\\par";
// Its length matters as well as its text: the acknowledged SOS case cuts this many characters,
// plus the closing brace, off a description.
const std::string kNotAcknowledged = "\\plain\\f5\\fs60 Not Acknowledged!\\plain\\f5\\fs24\\cf0\\par" + kParEnd;

// Builds the bold time, a plain "on" and the bold date, closed by kParEnd. Callers pass finished
// strings, with the date day first as in 15/03/2006, so the production date formatting is not used
// to check itself.
std::string TimeOn(const std::string& time, const std::string& date)
{
    return "\\plain\\f5\\fs28\\cf0\\b " + time + "\\plain\\f5\\fs28\\cf0  on \\plain\\f5\\fs28\\cf0\\b " + date +
           kParEnd;
}

// Base-station events: the clock has no zone rules in these tests, so local
// time is UTC.
const COleDateTime kUtc(2006, 3, 15, 13, 5, 9);
// Must stay below kParEnd: strings at namespace scope are initialised in the order they are
// written, and TimeOn reads kParEnd while this one is being built.
const std::string kAt = TimeOn("13:05:09", "15/03/2006");

class EventTexts : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// Compares complete descriptions character by character, for representatives of information,
// warning and emergency events. The SOS appears twice, before and after it is acknowledged.
TEST_F(EventTexts, GoldenDescriptions)
{
    // Ends with the words that introduce the time of detection, so kAt has to follow it directly
    // in the expected text.
    const std::string modemChecks =
        "\\plain\\f5\\fs24\\cf0 Perform the following checks:\\par\\par 1) Base modem is ticked in modem status "
        "dialog.\\par 2) Base modem power light is on.\\par 3) The serial cable is connected between the PC and the "
        "base modem.\\par\\par The event was detected at\\par";
    // Both start from the same sample data, so the two descriptions may differ only in the part
    // about acknowledging.
    COrbelSOSEvent sos(SampleData());
    COrbelSOSEvent acknowledged(SampleData());
    acknowledged.Acknowledge(COleDateTime(2006, 3, 15, 15, 0, 0));

    struct Case {
        const char* name;
        std::unique_ptr<COrbelEvent> event;
        std::string expected;
    };
    // A built-in array, because a row owns a unique_ptr and a container filled from an initializer
    // list would have to copy it. The SOS rows expect SampleData's local times, 14:05:09 raised
    // and 14:06:00 received. The acknowledged row takes the plain SOS text, drops kNotAcknowledged
    // and one more character for the final brace, then appends the new ending. In the temperature
    // row sensor index 1 is shown as No2, and 270 kelvin, which is -3.15 Celsius, as -3.1.
    Case cases[] = {
        {"start-up", std::make_unique<COrbelStartUpEvent>(kUtc),
         kHeader + "\\plain\\f2\\fs40\\cf3 Information:\\par\\plain\\f2\\fs48\\cf3 'KOVRA Start Up'"
                   "\\plain\\f5\\fs24\\cf0\\par" +
             kParEnd + "\\plain\\f5\\fs24\\cf0 KOVRA started up at:\\par" + kAt},
        {"emergency modem", std::make_unique<COrbelEmergencyModemInactive>(kUtc),
         kHeader + "\\plain\\f2\\fs40\\cf1 Emergency:\\par\\plain\\f2\\fs48\\cf1 'Modem for emergency\\par incoming "
                   "calls is inactive.'\\plain\\f5\\fs24\\cf0\\par" +
             kParEnd + modemChecks + kAt + kNotAcknowledged + "}"},
        {"SOS", sos.Clone(),
         kHeader + "\\plain\\f2\\fs40\\cf1 Emergency:\\par\\plain\\f2\\fs48\\cf1 'SOS'\\plain\\f5\\fs24\\cf0\\par" +
             kParEnd + "\\plain\\f4\\fs24\\cf0 The panic alarm was triggered by:\\par\\plain\\f4\\fs48\\cf3\\b VAN7" +
             kParEnd + kParEnd +
             "\\plain\\f5\\fs24\\cf0 The event was \\plain\\f5\\fs24\\cf0\\b\\i raised \\plain\\f5\\fs24\\cf0 "
             "at:\\par" +
             TimeOn("14:05:09", "15/03/2006") + kParEnd +
             "\\plain\\f5\\fs24\\cf0 KOVRA base station \\plain\\f4\\fs24\\cf0\\b\\i received "
             "\\plain\\f5\\fs24\\cf0 notification at:\\par" +
             TimeOn("14:06:00", "15/03/2006") + kParEnd + kNotAcknowledged + "}"},
        {"acknowledged SOS ends", acknowledged.Clone(),
         sos.GetRTFDescription().substr(0, sos.GetRTFDescription().size() - kNotAcknowledged.size() - 1) +
             "\\plain\\f5\\fs24 The event was \\plain\\f5\\fs24\\b\\i acknowledged \\plain\\f5\\fs24 by the user "
             "at:\\plain\\f5\\fs24\\cf0\\par" +
             TimeOn("15:00:00", "15/03/2006") + kParEnd + "}"},
        {"out of contact", std::make_unique<COrbelOutOfContactEvent>("VAN7", kUtc),
         kHeader + "\\plain\\f2\\fs40\\cf1 Warning:\\par\\plain\\f2\\fs48\\cf2 'Out Of Contact'"
                   "\\plain\\f5\\fs24\\cf0\\par" +
             kParEnd + "\\plain\\f5\\fs24\\cf0 It was not possible to contact: \\par\\plain\\f4\\fs48\\cf3\\b VAN7" +
             kParEnd + kAt},
        {"temperature alarm", std::make_unique<COrbelTempalmEvent>("VAN7", kUtc, kUtc, 270.0, 250.0, 260.0, 1),
         kHeader + "\\plain\\f2\\fs40\\cf1 Warning:\\par" + kParEnd +
             "\\plain\\f2\\fs48\\cf0 Temperature measured by Sensor No2 has risen to -3.1 Degrees Celsius" +
             kParEnd + "\\plain\\f5\\fs24\\cf0 received from:" + kParEnd + "\\plain\\f4\\fs48\\cf3\\b VAN7" + kParEnd +
             "\\plain\\f5\\fs24\\par\\par\\par The event was detected at\\par" + kAt},
    };
    // A mismatch does not stop the loop, so one run reports every row that differs.
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetRTFDescription(), c.expected) << c.name;
    }
}

// Guards an uneven rule: descriptions open an RTF group with the shared header, but only
// emergencies close it. Code that joins or displays these texts cannot count on the final brace.
TEST_F(EventTexts, OnlyEmergencyDescriptionsEndWithABrace)
{
    // Covers base-station and unit events together. The values matter little here, since only the
    // start and the last character of each text are examined.
    const std::unique_ptr<COrbelEvent> events[] = {
        std::make_unique<COrbelStartUpEvent>(kUtc),
        std::make_unique<COrbelShutDownEvent>(kUtc),
        std::make_unique<COrbelImproperShutDownEvent>(kUtc),
        std::make_unique<COrbelAllOutgoingModemsInactive>(kUtc),
        std::make_unique<COrbelIncomingModemInactive>(kUtc),
        std::make_unique<COrbelEmergencyModemInactive>(kUtc),
        std::make_unique<COrbelBaseModemNotResponding>("COM3", kUtc),
        std::make_unique<COrbelOutOfContactEvent>("VAN7", kUtc),
        std::make_unique<COrbelFreeTextWarningEvent>("Hello", kUtc),
        std::make_unique<COrbelLogOnBaseEvent>(kUtc, "COM4", "BASE1"),
        std::make_unique<COrbelLogOffBaseEvent>(kUtc, "COM4", "BASE1"),
        std::make_unique<COrbelSOSEvent>(SampleData()),
        std::make_unique<COrbelSimpleRealTimeWarningEvent>("VAN7", kUtc, kUtc, 8194, "'SMSOverflow'",
                                                           COrbelSimpleRealTimeWarningEvent::eOriginalText),
        std::make_unique<COrbelGeneralPurposeWarningEvent>("VAN7", kUtc, kUtc, 3, CVehiclePos()),
        std::make_unique<COrbelGeofenceEvent>(CGeofenceEventType::eEntered, "VAN7", kUtc, kUtc, "Depot", 5),
        std::make_unique<COrbelTempalmEvent>("VAN7", kUtc, kUtc, 240.0, 250.0, 260.0, 0),
        std::make_unique<COrbelSmsHazardWarningEvent>(COrbelSmsHazardWarningEvent::eIncomingUnidentifiedSms, "",
                                                      12, 5, 10, 5, kUtc),
        std::make_unique<COrbelNumberWarningEvent>(COrbelNumberWarningEvent::eSmsOverflowEvents,
                                                   COrbelNumberWarningEvent::eSmsOverflowCheck, "VAN7", 9, 4, kUtc),
    };
    for (const auto& event : events) {
        const std::string rtf = event->GetRTFDescription();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the header.
        EXPECT_EQ(rtf.rfind(kHeader, 0), 0u) << event->GetShortDescription();
        // Icon 0 marks an emergency here. Comparing the two conditions catches both errors: an
        // emergency without the brace and another event that has one.
        EXPECT_EQ(rtf.back() == '}', event->GetIcon() == 0) << event->GetShortDescription();
    }
}

// Checks the three one-line texts of an event together. They are asked for through the base class,
// so each row also exercises the overrides of its own class.
TEST_F(EventTexts, ShortAndMoreInfoTexts)
{
    struct Case {
        std::unique_ptr<COrbelEvent> event;
        const char* category;
        const char* shortText;
        const char* moreInfo;
    };
    // Events with nothing to add show a dash, others their port, unit or base name. In the SMS
    // hazard row 12, 5, 10 and 4 become "12 SMS within 5 min" against "max 10 within 4 min". In
    // the number rows 9 is the count found and 4 the benchmark. The last row forces the problem
    // type to 2 and expects the "Internal Error" wording, with the numbers still shown.
    const Case cases[] = {
        {std::make_unique<COrbelStartUpEvent>(kUtc), "Information", "Started Up", "-"},
        {std::make_unique<COrbelImproperShutDownEvent>(kUtc), "Warning", "Bad Shut Down", "-"},
        {std::make_unique<COrbelBaseModemNotResponding>("COM3", kUtc), "Warning", "Base Modem Not Responding",
         "COM3"},
        {std::make_unique<COrbelOutOfContactEvent>("VAN7", kUtc), "Warning", "Out Of Contact", "VAN7"},
        {std::make_unique<COrbelLogOnBaseEvent>(kUtc, "COM4", "BASE1"), "Information", "Base Unit Logged On",
         "COM4, BASE1"},
        {std::make_unique<COrbelLogOffBaseEvent>(kUtc, "COM4", "BASE1"), "Information", "Base Unit Logged Off",
         "COM4, BASE1"},
        {std::make_unique<COrbelEmergencyModemInactive>(kUtc), "Emergency", "Emergency Modem Inactive", "-"},
        {std::make_unique<COrbelPositionUpdateEvent>(SampleData(), SampleFix()), "Update", "Position Update",
         "Location Known"},
        {std::make_unique<COrbelSmsHazardWarningEvent>(COrbelSmsHazardWarningEvent::eIncomingUnidentifiedSms, "", 12,
                                                       5, 10, 4, kUtc),
         "Warning", "Sms Hazard Warning", "Incoming Sneaky 12 SMS within 5 min (Request was max 10 within 4 min)"},
        {std::make_unique<COrbelNumberWarningEvent>(COrbelNumberWarningEvent::eSmsOverflowEvents,
                                                    COrbelNumberWarningEvent::eSmsOverflowCheck, "VAN7", 9, 4, kUtc),
         "Warning", "Number Warning", "Remote SMS Overflow 9 during one download (Benchmark was max 4)"},
        {std::make_unique<COrbelNumberWarningEvent>(static_cast<COrbelNumberWarningEvent::E_ProblemType>(2),
                                                    COrbelNumberWarningEvent::eSmsOverflowCheck, "VAN7", 9, 4, kUtc),
         "Warning", "Number Warning", "Internal Error 9 during one download (Benchmark was max 4)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetCategoryDescription(), c.category) << c.shortText;
        // This check needs no label, since a mismatch prints the expected short text anyway.
        EXPECT_EQ(c.event->GetShortDescription(), c.shortText);
        EXPECT_EQ(c.event->GetMoreInfoText(), c.moreInfo) << c.shortText;
    }
}

// Checks that the one-line text and the RTF description draw the same conclusions from the flag
// bits.
TEST_F(EventTexts, InputWarningTextsFollowTheFlags)
{
    // The quotes and the format prefix belong to the search text, so a warning counts only if it
    // appears as a complete entry in the large font.
    const std::string lowOil = "\\plain\\f2\\fs48\\cf0 'Low Oil Pressure!'";
    const std::string highWater = "\\plain\\f2\\fs48\\cf0 'High Water Temperature!'";
    struct Case {
        unsigned flags;
        const char* moreInfo;
        bool oil, water;
    };
    // Bit 0x01 means oil pressure, and both 0x02 and 0x20 mean water temperature. With 0x03 the
    // two texts are joined by a slash, oil first. With 0x40 neither applies and the text is empty,
    // not a dash.
    const Case cases[] = {
        {0x01, "Low Oil Pressure!", true, false},
        {0x02, "High Water Temperature!", false, true},
        {0x03, "Low Oil Pressure! / High Water Temperature!", true, true},
        {0x20, "High Water Temperature!", false, true},
        {0x40, "", false, false},
    };
    for (const Case& c : cases) {
        const COrbelGeneralPurposeWarningEvent event("VAN7", kUtc, kUtc, c.flags, CVehiclePos());
        EXPECT_EQ(event.GetMoreInfoText(), c.moreInfo) << c.flags;
        const std::string rtf = event.GetRTFDescription();
        // Compares presence with expectation, so a warning that should be missing is checked too:
        // for 0x01 the oil entry must be found and the water entry must not.
        EXPECT_EQ(rtf.find(lowOil) != std::string::npos, c.oil) << c.flags;
        EXPECT_EQ(rtf.find(highWater) != std::string::npos, c.water) << c.flags;
    }
}

TEST_F(EventTexts, GeofenceMoreInfoNamesTheTypeAndArea)
{
    struct Case {
        CGeofenceEventType::E_GeofenceType type;
        const char* area;
        const char* expected;
    };
    // An empty area name is replaced by "Unknown". The type has two separate fallbacks: the named
    // value eUnknown gives "Unknown Geofence Event", while a number such as 9 gives "Invalid
    // Geofence Event".
    const Case cases[] = {
        {CGeofenceEventType::eEntered, "", "Unit Entered Geofence Area: Unknown"},
        {CGeofenceEventType::eCrossedOther, "Depot", "Unit Crossed Geofence Area: Depot"},
        {CGeofenceEventType::eUnknown, "Depot", "Unknown Geofence Event for Area: Depot"},
        {static_cast<CGeofenceEventType::E_GeofenceType>(9), "Depot", "Invalid Geofence Event for Area: Depot"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COrbelGeofenceEvent(c.type, "VAN7", kUtc, kUtc, c.area, 3).GetMoreInfoText(), c.expected);
    }
}

// The alarm class is not passed in; it follows from where the alarm value lies relative to the two
// limits.
TEST_F(EventTexts, TemperatureAlarmTextsFollowTheAlarmClass)
{
    struct Case {
        double alarm, low, high;
        const char* shortText;
        const char* moreInfo;
    };
    // Values are in kelvin and shown in Celsius. 240 is below the low limit 250, so the
    // temperature has fallen; 270 is above the high limit 260, so it has risen. With both limits
    // at -1 there is no direction to name, and the text only says out of range. 255 lies inside
    // 250 to 260, where no alarm is expected, so the text lists the alarm value and both limits
    // and marks an internal error.
    const Case cases[] = {
        {240, 250, 260, "Under Temperature", "Temperature measured by Sensor No1 has fallen to -33.1 Degrees Celsius"},
        {270, 250, 260, "Over Temperature", "Temperature measured by Sensor No1 has risen to -3.1 Degrees Celsius"},
        {270, -1, -1, "Temperature Out Of Range", "Temperature measured by Sensor No1 went out of Range (-3.1Degrees "
                                                  "Celsius)"},
        {255, 250, 260, "Temperature Alarm Internal Error",
         "Sensor Nr1, Alarm Temperature -18.1Degrees Celsius, Temperature Range: [-23.1Degrees Celsius, "
         "-13.1Degrees Celsius] !Internal Error"},
    };
    for (const Case& c : cases) {
        // Sensor index 0 is passed for each row and appears as number 1, because the texts count
        // sensors from one.
        const COrbelTempalmEvent event("VAN7", kUtc, kUtc, c.alarm, c.low, c.high, 0);
        EXPECT_EQ(event.GetShortDescription(), c.shortText);
        EXPECT_EQ(event.GetMoreInfoText(), c.moreInfo);
    }
}

// A clone made through the base class must still be the full derived object. The port "COM3" shows
// that the class's own field was copied.
TEST_F(EventTexts, CloneKeepsTheOwnFields)
{
    const COrbelBaseModemNotResponding event("COM3", kUtc);
    const std::unique_ptr<COrbelEvent> clone = event.Clone();
    EXPECT_EQ(clone->GetMoreInfoText(), "COM3");
    // Confirms the type itself, which matching text alone would not prove.
    EXPECT_NE(dynamic_cast<COrbelBaseModemNotResponding*>(clone.get()), nullptr);
}

}  // namespace

}  // namespace event_texts_cases
}  // namespace
