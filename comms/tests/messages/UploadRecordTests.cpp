/*
 * Checks the records that upload phonebook entries and geofences to a unit, down to single bytes
 * at fixed offsets. Entries are built directly, while geofence headers are built either from
 * explicit values or by the upload code from a place. Reading each record back through its getters
 * and its debug text shows that the packed form and the readable form agree. The small helpers
 * supply the common input and the latest log line.
 */
#include "comms/messages/RecordWords.h"
#include "comms/messages/UploadGeofence.h"
#include "comms/messages/UploadPhonebookEntry.h"
#include "comms/sms/GeofenceUpload.h"
#include "comms/tests/messages/TestSupport.h"
#include "shared/log/Log.h"
#include "shared/phonebook/PhonebookEntry.h"
#include "shared/places/UserPlace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>

namespace {

using Entry = CGsmUploadPhonebookEntry;
using Header = CGsmUploadGeofenceHeader;

CPhonebookEntryAttributes VoiceTrackGeofence()
{
    CPhonebookEntryAttributes attributes;
    // The flags stand in the order voice, spot, track, SOS, geofence, then a sixth that has no
    // name in the attribute text.
    attributes.SetAttributes(true, false, true, false, true, false);
    return attributes;
}

std::int32_t Int32At(const CMessage& record, int offset)
{
    std::int32_t value = 0;
    // Copying the bytes avoids a misaligned read, since offsets such as 42 are not multiples of
    // four.
    std::memcpy(&value, record.GetMessagePointer() + offset, sizeof value);
    return value;
}

std::string LastLogLine()
{
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    return lines.empty() ? std::string() : lines.back();
}

// A place used as a geofence, without SMS rules, at the given position.
CUserPlace Geofence(double latitude = 51.5, double longitude = -0.1)
{
    CUserPlace place;
    // The two halves differ, so a swap of high and low would show when the id is read back.
    place.SetItemId(Cint64(1, 2));
    place.SetLatitude(latitude);
    place.SetLongitude(longitude);
    place.SetUseAsGeofence(1);
    // Both SMS periods are switched off here so that a flag in the header can only come from what
    // a test switches on.
    place.SetGeofenceSendSmsInsidePeriod(false);
    place.SetGeofenceSendSmsOutsidePeriod(false);
    place.SetMapLabelText("Depot");
    return place;
}

}  // namespace

TEST(UploadPhonebookEntryTest, AttributesByUnitType)
{
    messages_test::UsePrivateLog();
    const struct {
        Entry::E_UnitType type;
        std::uint8_t byte;
        const char* text;
    } cases[] = {
        {Entry::eTrovexUnit, 0x0D, "Voice,Track,Geofence"},
        {Entry::eAlarmUnit, 0x00, "None"},
        {Entry::eInvalidUnit, 0x00, "Invalid Unit"},
        {Entry::eUnitCannotBeDetermined, 0x00, "Unit cannot be determined"},
        {static_cast<Entry::E_UnitType>(5), 0x00, "Error"},
    };
    // The same attributes go into each entry, but only the Trovex unit keeps them, as 0x0D. The
    // others store 0, and their text tells why.
    for (const auto& c : cases) {
        const Entry entry("Ann", "07700900123", VoiceTrackGeofence(), c.type);
        EXPECT_EQ(entry.GetMessagePointer()[4], c.byte) << c.type;
        EXPECT_EQ(entry.GetAttributesString(","), c.text) << c.type;
    }
    // The undefined type stands last in the table, so its complaint is the newest line in the log.
    EXPECT_NE(LastLogLine().find("CGsmUploadPhonebookEntry::SetAttributes() InvalidUnitType=5"), std::string::npos);

    CPhonebookEntryAttributes all;
    all.SetAttributes(true, true, true, true, true, true);
    // All six flags are set, yet five names appear. The caller chooses the separator.
    EXPECT_EQ(Entry("A", "1", all, Entry::eTrovexUnit).GetAttributesString("|"), "Voice|Spot|Track|SOS|Geofence");
}

TEST(UploadPhonebookEntryTest, FieldsAreCutAndTheFrameIsWhole)
{
    // Both texts are too long on purpose: the name is cut from 20 to 16 characters and the number
    // from 25 to 21.
    Entry entry(std::string(20, 'N'), std::string(25, '7'), VoiceTrackGeofence(), Entry::eTrovexUnit);
    EXPECT_EQ(entry.GetNameString(), std::string(16, 'N'));
    EXPECT_EQ(entry.GetNumberString(), std::string(21, '7'));
    const std::uint8_t* bytes = entry.GetMessagePointer();
    // Bytes 21 and 43 end the name and the number. They must stay zero even when the text fills
    // its field.
    EXPECT_EQ(bytes[21], 0);
    EXPECT_EQ(bytes[43], 0);

    // The sum has to be refreshed before the frame is compared, because building the entry doesn't
    // promise a current one.
    entry.UpdateCheckSum();
    ASSERT_EQ(entry.GetSize(), 52);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "$$");
    EXPECT_EQ(bytes[2], 0x43);
    EXPECT_EQ(bytes[3], 0x01);
    // The sum covers 24 words, the 48 bytes ahead of the checksum word itself. Two closing bytes
    // after that word make up the 52.
    EXPECT_EQ(RecordWords::Read(bytes + 48), RecordWords::Sum(bytes, 24));
    EXPECT_EQ(bytes[50], 0x0A);
    EXPECT_EQ(bytes[51], 0x0D);
    EXPECT_EQ(entry.GetSequencingRadixByte(), 255);
    EXPECT_EQ(entry.GetThisMessageType(), 803);

    const Entry ann("Ann", "+447700900123", VoiceTrackGeofence(), Entry::eTrovexUnit);
    EXPECT_EQ(ann.FormatDebugData(),
              "CGsmUploadPhonebookEntry: Name=\"Ann\" Number=+447700900123 Attributes=Voice,Track,Geofence");
    EXPECT_EQ(ann.Clone()->FormatDebugData(), ann.FormatDebugData());
}

TEST(UploadGeofenceHeaderTest, PlaceFieldsAndTemplate)
{
    CUserPlace place = Geofence();
    place.SetMapLabelText(std::string(40, 'L'));
    place.SetGeofenceRadius(70000);
    const Header header(place, 7, 0x05, 4, 510, 1065, 0x3E);
    // Angles are stored as radians times 100,000,000 with the fraction cut off. 51.5 degrees gives
    // 89884456, and -0.1 gives -174532.9, which is cut towards zero.
    EXPECT_EQ(Int32At(header, 42), 89884456);
    EXPECT_EQ(Int32At(header, 46), -174532);
    EXPECT_EQ(header.GetGeofenceDescriptionString(), std::string(31, 'L'));
    EXPECT_EQ(header.GetMessagePointer()[39], 0);
    // 70000 would leave 4464 if only its low 16 bits were kept.
    EXPECT_EQ(header.GetRadius(), 65535) << "the largest radius the field holds, not the low 16 bits";
    EXPECT_EQ(header.GetGeofenceId(), 7);
    EXPECT_NEAR(header.GetLatitude(), 51.5, 1e-6);
    EXPECT_EQ(header.GetGeofenceTypeString(), "Circle");
    // 0x3E sets bits 1 to 5, Monday to Friday. Bits 0 and 6 belong to the weekend and are clear.
    EXPECT_EQ(header.GetDaysOfWeekString(), "MoTuWeThFr");
    EXPECT_EQ(header.Clone()->GetThisMessageType(), 804);
    EXPECT_EQ(static_cast<const Header&>(*header.Clone()).GetUserPlaceId(), Cint64(1, 2));

    const Header blank;
    EXPECT_EQ(blank.GetThreshold(), 4);
    // A blank header applies on all seven days.
    EXPECT_EQ(blank.GetDaysOfWeek(), 0x7F);
    EXPECT_EQ(blank.GetSize(), 68);
    EXPECT_EQ(blank.GetSequencingRadixByte(), 255);

    const CGsmUploadGeofenceVertices vertices;
    EXPECT_EQ(vertices.GetSize(), 76);
    // An empty vertex record is not zero-filled: bytes 8 and 71, both checked here, hold 0xFF.
    EXPECT_EQ(vertices.GetMessagePointer()[8], 0xFF);
    EXPECT_EQ(vertices.GetMessagePointer()[71], 0xFF);
    EXPECT_EQ(vertices.FormatDebugData(), "CGsmUploadGeofenceVertices: 0");
}

TEST(UploadGeofenceHeaderTest, HeadersBuiltFromPlaces)
{
    const struct {
        // The setting adds SMS bits to the two log bits in 0x05: 1 adds 0x02 on entering, 2 adds
        // 0x08 on leaving, and 3 adds both. The last two rows add 0x60 for once a day and the
        // phonebook entry, and sending outside the period adds 0x80.
        int enterLeave;
        bool firstActivation, smsInside, smsOutside;
        std::uint8_t flags;
        const char* text;
    } cases[] = {
        {0, false, false, false, 0x05, "LogEnter,LogLeave,"},
        {1, false, false, false, 0x07, "LogEnter,SMSEnter,LogLeave,"},
        {2, false, false, false, 0x0D, "LogEnter,LogLeave,SMSLeave,"},
        {3, true, true, false, 0x6F, "LogEnter,SMSEnter,LogLeave,SMSLeave,SMSOnceADay,SMSToPhonebookEntry,"},
        {3, true, false, true, 0xEF,
         "LogEnter,SMSEnter,LogLeave,SMSLeave,SMSOnceADay,SMSToPhonebookEntry,SMSOutsidePeriod"},
    };
    for (const auto& c : cases) {
        CUserPlace place = Geofence();
        place.SetGeofenceEnterLeave(c.enterLeave);
        place.SetGeofenceFirstActivation(c.firstActivation);
        place.SetGeofenceSendSmsInsidePeriod(c.smsInside);
        place.SetGeofenceSendSmsOutsidePeriod(c.smsOutside);
        const Header header = CGeofenceUpload::BuildHeader(place, 3);
        EXPECT_EQ(header.GetGeofenceFlags(), c.flags) << c.enterLeave;
        EXPECT_EQ(header.GetGeofenceFlagsString(), c.text) << c.enterLeave;
    }

    CUserPlace place = Geofence();
    place.SetGeofenceStartTime(COleDateTime(2006, 6, 5, 8, 30, 0));
    place.SetGeofenceEndTime(COleDateTime(2006, 6, 5, 17, 45, 0));
    place.SetGeofenceDoSunday(false);
    place.SetGeofenceDoSaturday(false);
    place.SetGeofenceThreshold(30);
    const Header header = CGeofenceUpload::BuildHeader(place, 12);
    // Despite the getter's name the value is in minutes after midnight: 8:30 is 8 x 60 + 30 = 510,
    // and 17:45 is 1065.
    EXPECT_EQ(header.GetStartTimeSecs(), 510);
    EXPECT_EQ(header.GetEndTimeSecs(), 1065);
    EXPECT_EQ(header.GetDaysOfWeek(), 0x3E);
    EXPECT_EQ(header.FormatDebugData(),
              "CGsmUploadGeofenceHeader: Id=012 Desc=\"Depot\" Type=Circle Flags=LogEnter,LogLeave, Thres=30 "
              "Lat=51.500 Long=-0.100 Radius=100 Days=MoTuWeThFr StartTime=510, EndTime=1065");

    COleDateTime invalid;
    // An invalid start time is stored as 0, that is midnight, while the valid end time stays 1065.
    invalid.SetStatus(COleDateTime::invalid);
    place.SetGeofenceStartTime(invalid);
    Header polygon = CGeofenceUpload::BuildHeader(place, 12);
    EXPECT_EQ(polygon.GetStartTimeSecs(), 0);
    // Only the type changes here, and the debug text of a polygon leaves out position and radius.
    polygon.SetGeofenceType(1);
    EXPECT_EQ(polygon.FormatDebugData(),
              "CGsmUploadGeofenceHeader: Id=012 Desc=\"Depot\" Type=Polygon Flags=LogEnter,LogLeave, Thres=30 "
              "Days=MoTuWeThFr StartTime=0, EndTime=1065");
}
