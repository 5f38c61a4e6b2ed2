// The records that open and steer a data call, and the unit's parameter
// records.
#include <gtest/gtest.h>

#include <cstring>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/ParameterRecords.h"
#include "comms/messages/RecordWords.h"
#include "comms/messages/SessionRecords.h"

namespace {

using records_test::DebugTime;

class SessionRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// Features switch on at a revision: driver presets at 6.60, in-cab messages at 6.98, reduced
// logging at 7.14. Geofence, timestamps and temperature need 8.31 and their capability bit as
// well, while phonebook follows its bit at the revisions tried, even 0.0.
TEST_F(SessionRecords, HeaderCapabilitiesFollowTheRevision) {
    struct Case {
        std::uint8_t major, minor, bits;
        bool old, reduced, presets, inCab, phonebook, geofence, timestamps, temperature;
    };
    // The major number is compared before the minor, so 9.0 passes the 8.31 limit although its
    // minor is 0. The value 0x0A clears bits 0 and 2, which turns off phonebook and timestamps and
    // leaves geofence and temperature on.
    const Case cases[] = {
        {0, 0, 0x0F, true, false, false, false, true, false, false, false},
        {6, 59, 0x0F, false, false, false, false, true, false, false, false},
        {6, 60, 0x0F, false, false, true, false, true, false, false, false},
        {6, 97, 0x0F, false, false, true, false, true, false, false, false},
        {6, 98, 0x0F, false, false, true, true, true, false, false, false},
        {7, 13, 0x0F, false, false, true, true, true, false, false, false},
        {7, 14, 0x0F, false, true, true, true, true, false, false, false},
        {8, 30, 0x0F, false, true, true, true, true, false, false, false},
        {8, 31, 0x0F, false, true, true, true, true, true, true, true},
        {9, 0, 0x0F, false, true, true, true, true, true, true, true},
        {8, 31, 0x0A, false, true, true, true, false, true, false, true},
        {9, 0, 0x00, false, true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor) << " bits " << int(c.bits));
        CGsmDownloadHdr header;
        header.SetRemoteSoftwareRevision(c.major, c.minor);
        header.SetCapabilities(c.bits);
        EXPECT_EQ(header.DoesRemoteUseOldSeqCounting(), c.old);
        // Multiple state changes are supported exactly when the old counting is not used, so the
        // table needs no column for them.
        EXPECT_EQ(header.DoesRemoteSupportMultipleStateChanges(), !c.old);
        EXPECT_EQ(header.DoesRemoteSupportReducedLogging(), c.reduced);
        EXPECT_EQ(header.DoesRemoteSupportDriverPresetUpload(), c.presets);
        EXPECT_EQ(header.DoesRemoteSupportInCabMessageUpload(), c.inCab);
        EXPECT_EQ(header.DoesRemoteSupportPhonebookUpload(), c.phonebook);
        EXPECT_EQ(header.DoesRemoteSupportGeofenceUpload(), c.geofence);
        EXPECT_EQ(header.DoesRemoteSupportTimestampUploadProtocol(), c.timestamps);
        EXPECT_EQ(header.DoesRemoteSupportTemperatureCfg(), c.temperature);
    }
}

TEST_F(SessionRecords, HeaderDebugTextInBothFormats) {
    CGsmDownloadHdr header(CSeqNumber(1234, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    header.SetLatestClockUpdate(COleDateTime(2006, 3, 14, 10, 0, 0));
    header.SetRemoteSoftwareRevision(8, 31);
    header.SetCapabilities(0x0F);
    header.GetRaw().hardwareType = 3;
    // The unit's radix is a field of its own, apart from the radix 0 of the sequence number above.
    header.GetRaw().unitRadix = 2;
    EXPECT_EQ(header.GetRemoteUnitRadix(), 2);
    EXPECT_EQ(header.GetSequenceNumber().Extract(), 1234);
    EXPECT_EQ(header.FormatDebugData(),
              "CGsmDownloadHdr:          01234 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                  " UTCnow=" + DebugTime(2006, 3, 14, 10, 0, 0) + " HWtype=3 Rev=8.31 "
              "MultiStateChanges=true PhonebookSupport=1 GeofenceSupport=1 TimestampUploadProtocolSupport=1 "
              "TemperatureSupport=1");

    // Revision 0.0 sends no time stamp: marker, log tail, head and current
    // number stand in its place.
    CGsmDownloadHdr old;
    std::uint8_t* bytes = old.GetMessagePointer();
    // With this marker in byte 12 and revision 0.0 the time stamp does not validate, and the text
    // switches to its second form.
    bytes[12] = 0xFF;
    // Tail, head and current number are words at bytes 14, 16 and 18. The three values differ, and
    // the text prints the head first, so a mix-up would show.
    RecordWords::Write(bytes + 14, 100);
    RecordWords::Write(bytes + 16, 200);
    RecordWords::Write(bytes + 18, 150);
    EXPECT_FALSE(old.ValidateTimeStamp());
    EXPECT_EQ(old.FormatDebugData(),
              "CGsmDownloadHdr:          v0.00 MsgTypeValid=1 MsgSeqIndValid=1 LogHead=00200 LogTail=00100 "
              "CurrentSeqNum=00150 Rx=1704");
}

TEST_F(SessionRecords, UploadInitFromItsArguments) {
    const CGsmUploadInit init(7, 30, "01234567890", "999", "0123456789012345678901234", 1, 3, 5, 12, true, 0, 0, 1,
                              true, false);
    const SGsmUploadInitRaw& raw = init.GetRaw();
    EXPECT_EQ(raw.unitId, 7);
    EXPECT_STREQ(raw.lowPriorityNumber, "01234567890");
    EXPECT_STREQ(raw.emergencyNumber, "999");
    EXPECT_STREQ(raw.dataNumber, "012345678901234567890");  // cut to 21 characters
    EXPECT_EQ(init.GetLoggingInterval(), 30);
    EXPECT_EQ(init.GetSecondsUntilChange(), 0u);
    // Of the low four bits only bit 1 is clear, matching the one feature reported as off below,
    // geofence.
    EXPECT_EQ(raw.featureBits, 0x0D);
    // The 3 tries go into bits 4 to 6 and the 5 minutes into bits 0 to 3; bit 7 stays clear
    // because the download-all argument is 1.
    EXPECT_EQ(raw.callBackMask, 0x35);
    EXPECT_EQ(raw.optionBits, 0x13);  // diagnostics, no quick fixes, no in-cab reports by SMS
    EXPECT_EQ(raw.packetSize, 12);
    EXPECT_TRUE(init.IsPhonebookEnabled());
    EXPECT_FALSE(init.IsGeofenceEnabled());
    EXPECT_EQ(init.FormatDebugData(),
              "CGsmUploadInit:           LoggingInterval=30 TimeToChange=0secs PhonebookEnabled=1 GeofenceEnabled=0, "
              "TimestampProtocolEnabled=1 TemperatureCfgEnabled=1");

    // A try count or retry interval out of range leaves its bits 0.
    struct Mask {
        int downloadAll;
        std::uint8_t tries, minutes, expected;
    };
    // Bit 7 is set when downloadAll is 0, tries count up to 7 and minutes up to 15. So {0, 3, 16}
    // gives 0x80 + 0x30 = 0xB0 with the minutes dropped, {0, 7, 15} fills the byte, and {1, 9, 5}
    // keeps the minutes alone.
    const Mask masks[] = {{1, 9, 5, 0x05}, {0, 3, 16, 0xB0}, {0, 7, 15, 0xFF}, {1, 8, 0, 0x00}};
    for (const Mask& m : masks) {
        const CGsmUploadInit built(1, 10, "", "", "", m.downloadAll, m.tries, m.minutes, 0, false, 1, 1, 1, false,
                                   false);
        EXPECT_EQ(built.GetRaw().callBackMask, m.expected) << int(m.tries) << " " << int(m.minutes);
        // Diagnostics off and 1 in the three arguments after it leave no option bit set; the
        // record above passes 0 in two of them and gets 0x13.
        EXPECT_EQ(built.GetRaw().optionBits, 0);
    }

    const CGsmUploadInit fresh;
    EXPECT_STREQ(fresh.GetRaw().dataNumber, "00000000000000000000");
    EXPECT_EQ(fresh.GetLoggingInterval(), 10);
    EXPECT_EQ(fresh.GetSecondsUntilChange(), 3600u);
}

TEST_F(SessionRecords, CallBackInitPurposeAndText) {
    CGsmCallBackInit init;
    EXPECT_EQ(init.GetRemoteDataNumber(), "000000000000000000000");
    struct Case {
        std::uint16_t raw;
        NPhoneGlobals::E_CallPurposeType purpose;
        const char* text;
    };
    // The purpose is matched on the whole 16-bit value: 0x1111 and 0xFFFF are known, while 0x2222
    // and 0 read as invalid.
    const Case cases[] = {{0x1111, NPhoneGlobals::eIncomingCall, "Incoming Call"},
                          {0xFFFF, NPhoneGlobals::eIncomingEmergencyCall, "Incoming Emergency Call"},
                          {0x2222, NPhoneGlobals::eInvalidCallPurpose, "Invalid Call Purpose"},
                          {0, NPhoneGlobals::eInvalidCallPurpose, "Invalid Call Purpose"}};
    for (const Case& c : cases) {
        init.SetRawCallPurpose(c.raw);
        EXPECT_EQ(init.GetCallPurpose(), c.purpose);
        EXPECT_EQ(init.GetCallPurposeString(), c.text);
    }
    SGsmCallBackInitRaw& raw = init.GetRaw();
    raw.unitId = 12;
    raw.attempts = 2;
    // Larger than 2147483647, so the text has to print the id as unsigned.
    raw.driverId = 4000000000u;
    raw.trailerId = 77;
    std::memset(raw.remoteDataNumber, '7', sizeof raw.remoteDataNumber);  // no terminator
    // The loop ended on raw value 0, so the purpose is set again.
    init.SetRawCallPurpose(0xFFFF);
    init.SetTimeStamp(COleDateTime(2006, 3, 15, 13, 5, 9));
    // The field holds 22 bytes and none of them is a terminator, so the getter has to stop at the
    // field's end.
    EXPECT_EQ(init.GetRemoteDataNumber(), std::string(22, '7'));
    EXPECT_EQ(init.FormatDebugData(),
              "CGsmCallBackInit:         UnitId=12, Reason=Incoming Emergency Call, Reason=65535, Attempts=2, "
              "DriverId=4000000000, TrailerId=77, RemotePhone=7777777777777777777777, Time=" +
                  DebugTime(2006, 3, 15, 13, 5, 9));
    EXPECT_TRUE(init.IsFollowUpFixExpected());
}

TEST_F(SessionRecords, SpecialInitActions) {
    CGsmSpecialInit init;
    EXPECT_EQ(init.GetText(), "#");
    EXPECT_EQ(init.GetActionString(), "Invalid Action");
    // Pointers to setters without arguments, so one loop can run them on the same object; each
    // call must replace the action before it. The two setters that take arguments are called by
    // hand below.
    const std::pair<void (CGsmSpecialInit::*)(), const char*> actions[] = {
        {&CGsmSpecialInit::SetActionToStandardReset, "Standard Remote Reset"},
        {&CGsmSpecialInit::SetActionToSuperReset, "Super Remote Reset"},
        {&CGsmSpecialInit::SetActionToPrepareForCodeUpload, "Prepare Remote For Code Upload"},
        {&CGsmSpecialInit::SetActionToSpotLocation, "Obtain Spot Location"},
        {&CGsmSpecialInit::SetActionToGetTrovexParams, "Get Trovex Params"},
    };
    for (const auto& [set, name] : actions) {
        (init.*set)();
        EXPECT_EQ(init.GetActionString(), name);
    }
    init.SetActionToFuelFlowMeterInitialise(3);
    EXPECT_EQ(init.FormatDebugData(), "CGsmSpecialInit:          Action=Fuel Flow Meter Setup, ActionParam=3");
    // The text is cut from 20 characters to 15, and the parameter 9 replaces the 3 of the action
    // before.
    init.SetActionToSetTrovexParams("ABCDEFGHIJKLMNOPQRST", 9);
    EXPECT_EQ(init.GetAction(), 51000);
    EXPECT_EQ(init.GetActionParam1(), 9u);
    EXPECT_EQ(init.GetText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(init.GetActionString(), "Set Trovex Params");
}

TEST_F(SessionRecords, SpecialAckTexts) {
    struct Case {
        std::uint16_t action, result, confirmation;
        const char* text;
    };
    // For action 50000 the confirmation is a fuel meter type: 3 has a name, 15 is in range but
    // nameless and prints empty, and 16 is out of range. For action 40000 it prints as a plain
    // number. Results 1 and 2 both count as success, 0 as failure.
    const Case cases[] = {
        {50000, 1, 3, "CGsmSpecialAck:           Result=Success, Confirmation=AICx-80"},
        {50000, 0, 16, "CGsmSpecialAck:           Result=Failure, Confirmation=Invalid Fuel Meter Type"},
        {50000, 2, 15, "CGsmSpecialAck:           Result=Success, Confirmation="},
        {40000, 1, 7, "CGsmSpecialAck:           Result=Success, Confirmation=7"},
    };
    for (const Case& c : cases) {
        CGsmSpecialAck ack;
        ack.GetRaw().action = c.action;
        ack.GetRaw().result = c.result;
        ack.GetRaw().confirmation = c.confirmation;
        EXPECT_EQ(ack.FormatDebugData(), c.text);
    }
}

TEST_F(SessionRecords, DebugDiagnosticsText) {
    CGsmDebugDiagnostics diagnostics;
    SGsmDebugDiagnosticsRaw& raw = diagnostics.GetRaw();
    // Different values in the numbered fields make a swap visible in the text. The log head is
    // padded to four digits and the other numbers to five.
    raw.logHead = 12;
    raw.beforeHead = 1;
    raw.atHead = 2;
    raw.afterHead = 3;
    raw.logTail = 4;
    raw.beforeTail = 5;
    raw.atTail = 6;
    raw.afterTail = 7;
    raw.current = 64751;
    raw.bufferLooped = 1;
    raw.headMoved = 0;
    EXPECT_EQ(diagnostics.FormatDebugData(),
              "CGsmDebugDiagnostics:     LogHead=0012 -HSq=00001 HSq=00002 +HSq=00003 LogTail=00004 -TSq=00005 "
              "TSq=00006 +TSq=00007 CurSeq=64751 BufLoop=1 HMov=0");
}

TEST_F(SessionRecords, UnitAndModemParameters) {
    CGsmTrovexParams unit;
    EXPECT_EQ(unit.GetVehicleRegistration(), "#");
    EXPECT_EQ(unit.GetFuelMeterType(), "");  // 255: not set
    SGsmTrovexParamsRaw& raw = unit.GetRaw();
    raw.softwareMajor = 8;
    // The minor number is padded to two digits in the text, so 8 and 5 print as 8.05.
    raw.softwareMinor = 5;
    raw.serialNumber = 123456;
    std::memcpy(raw.registration, "AB12CDEFGHIJKLMN", 16);  // fills the field, no terminator
    raw.fuelMeterType = 4;
    EXPECT_EQ(unit.FormatDebugData(),
              "CGsmTrovexParams:        TrovexSerial=123456 Rev=8.05 Reg=AB12CDEFGHIJKLMN FuelMeter=CAN");
    // The first value out of range gives an empty name here, where the special acknowledgement
    // prints an invalid-type text.
    raw.fuelMeterType = 16;
    EXPECT_EQ(unit.GetFuelMeterType(), "");

    CGsmModemParams modem;
    EXPECT_EQ(modem.GetSatelliteSim(), "#");
    // strcpy writes the terminator too, so the two fields must hold at least 20 and 16 bytes for
    // these 19 and 15 digits.
    std::strcpy(modem.GetRaw().gsmSim, "8944123456789012345");
    std::strcpy(modem.GetRaw().gsmImei, "356938035643809");
    EXPECT_EQ(modem.GetGSMImei(), "356938035643809");
    EXPECT_EQ(modem.FormatDebugData(), "CGsmModemParams:          SIM=8944123456789012345 IMEI=356938035643809");
}

}  // namespace
