// The records of Falcom STEPP units.
//
//   CFalcomSteppDownloadFix       1300, 22 bytes: a logged fix (the fix
//                                 header alone)
//   CFalcomSteppDownloadIOPins    1301, 52 bytes: the fix header, then the
//                                 time of the last GPS fix (seconds since
//                                 1970), digital inputs and outputs, two
//                                 analogue inputs and the battery voltage
//   CFalcomSteppDownloadIgnition  1302, 8 bytes: a time stamp and the
//                                 ignition state (bit 0 of byte 7)
//   CFalcomSteppAlarm             1303, 68 bytes: an alarm the unit sent by
//                                 SMS, parsed from the SMS text
//
// None of them has a checksum word: the ignition and alarm records sit in
// the GSM branch, whose checksum rule would place a word over the ignition
// record's hour and minute and over the alarm's place id, so both turn the
// checksum off (offset 0) and no shared operation ever writes one.
//
// Alarm text: line 0 is the alarm line, the lines after it NMEA sentences
// ("GPRMC" gives the fix, "GPIOP" the inputs and analogue values; lines that
// are no valid sentence are skipped). The alarm line's second word names the
// alarm:
//   "GEO-ALARM <n>"   a geofence alarm for the unit's geofence n (short id),
//                     named through the unit's geofence cross reference;
//   "AUTO-GEO-ALARM"  the automatic geofence alarm (no place);
//   "<16 hex digits>" an alarm for a place named by its full id. The place
//                     is taken only when it is one of the unit's geofences
//                     (its cross reference holds it); any other id is
//                     logged and the record keeps place id 0.
// A text of fewer than three lines gives a record with its two times only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/messages/DeviceLogRecords.h"
#include "shared/ids/Cint64.h"

class CSmsDeliverPDU;
class CVehicle;

#pragma pack(push, 1)
struct SFalcomSteppDownloadIOPinsRaw {
    SFalcomSteppFixRaw fix;
    std::uint32_t lastFixTime;  // seconds since 1970
    std::uint8_t digitalInputs;
    std::uint8_t digitalOutputs;
    double analogInput1;
    double analogInput2;
    double batteryVoltage;
};

struct SFalcomSteppDownloadIgnitionRaw {
    SFixTimeStamp time;
    std::uint8_t ignition;  // bit 0: on
};

struct SFalcomSteppAlarmRaw {
    std::uint16_t distance;
    std::int32_t latitude;
    std::int32_t longitude;
    std::uint32_t submitTime;    // seconds since 1970
    std::uint32_t receivedTime;  // seconds since 1970
    std::uint16_t speed;
    std::uint16_t course;
    SFixTimeStamp time;
    std::uint8_t reserved;
    std::uint8_t activeInputs;
    std::uint8_t activeOutputs;
    double analogInput1;
    double analogInput2;
    double batteryVoltage;
    std::uint32_t eventType;
    std::uint32_t placeIdLow;
    std::uint32_t placeIdHigh;
};
#pragma pack(pop)
static_assert(offsetof(SFalcomSteppDownloadIOPinsRaw, analogInput1) == 28);
static_assert(offsetof(SFalcomSteppAlarmRaw, speed) == 18 && offsetof(SFalcomSteppAlarmRaw, time) == 22 &&
              offsetof(SFalcomSteppAlarmRaw, analogInput1) == 32 && offsetof(SFalcomSteppAlarmRaw, eventType) == 56);

class CFalcomSteppDownloadFix final
    : public CDeviceFixRecord<CFalcomSteppDownloadFix, CMessage, SFalcomSteppFixRaw, 1300> {
public:
    CFalcomSteppDownloadFix() = default;
    explicit CFalcomSteppDownloadFix(const CVehiclePos& position) { SetVehiclePos(position); }

    std::string FormatDebugData() const override;
};

class CFalcomSteppDownloadIOPins final
    : public CDeviceFixRecord<CFalcomSteppDownloadIOPins, CMessage, SFalcomSteppDownloadIOPinsRaw, 1301> {
public:
    CFalcomSteppDownloadIOPins() = default;
    // The last fix's position with the record time as its time stamp; the
    // last fix's own time is kept apart.
    CFalcomSteppDownloadIOPins(const CVehiclePos& lastFix, COleDateTime recordTime, std::uint8_t digitalInputs,
                               std::uint8_t digitalOutputs, double analogInput1, double analogInput2,
                               double batteryVoltage);

    std::uint32_t GetTimeOfLastGPSFixSecsSince1970() const { return m_raw.lastFixTime; }
    COleDateTime GetTimeOfLastGPSFix() const;
    std::uint8_t GetDigitalInputs() const { return m_raw.digitalInputs; }
    std::uint8_t GetDigitalOutputs() const { return m_raw.digitalOutputs; }
    double GetAnalogInput1() const { return m_raw.analogInput1; }
    double GetAnalogInput2() const { return m_raw.analogInput2; }
    double GetBatteryVoltage() const { return m_raw.batteryVoltage; }

    std::string FormatDebugData() const override;
};

class CFalcomSteppDownloadIgnition final
    : public CDeviceRecordImpl<CFalcomSteppDownloadIgnition, CDeviceIgnition, SFalcomSteppDownloadIgnitionRaw, 1302> {
public:
    CFalcomSteppDownloadIgnition() = default;
    CFalcomSteppDownloadIgnition(COleDateTime time, std::uint8_t state);

    std::uint8_t GetCheckSumOffset() const override { return 0; }
    bool IsIgnitionOn() const override { return (m_raw.ignition & 0x01) != 0; }
    bool IsIgnitionOff() const override { return !IsIgnitionOn(); }

    std::string FormatDebugData() const override;
};

class CFalcomSteppAlarm final
    : public CDeviceFixRecord<CFalcomSteppAlarm, CGsmOneShotLogMessage, SFalcomSteppAlarmRaw, 1303>,
      public IOrbelEventable {
public:
    enum E_EventType : std::uint32_t {
        eNone = 0,
        ePlaceAlarm = 1,     // a place named by its full id
        eGeofenceAlarm = 2,  // "GEO-ALARM" or "AUTO-GEO-ALARM"
    };

    CFalcomSteppAlarm() = default;
    // The alarm a unit sent: the SMS, when it was received (UTC) and the
    // unit that sent it (may be null: no geofence is then known).
    CFalcomSteppAlarm(const CSmsDeliverPDU* sms, COleDateTime received, const CVehicle* unit);

    std::uint8_t GetCheckSumOffset() const override { return 0; }

    std::uint8_t GetActiveInputs() const { return m_raw.activeInputs; }
    std::uint8_t GetActiveOutputs() const { return m_raw.activeOutputs; }
    double GetAnalogInput1() const { return m_raw.analogInput1; }
    double GetAnalogInput2() const { return m_raw.analogInput2; }
    double GetBatteryVoltage() const { return m_raw.batteryVoltage; }
    E_EventType GetEventType() const { return static_cast<E_EventType>(m_raw.eventType); }
    Cint64 GetUserPlaceId() const { return Cint64(m_raw.placeIdHigh, m_raw.placeIdLow); }

    // Event types 1 and 2: the place, the alarm's position and "entered"
    // (type 1) or "left" (type 2).
    bool IsGeofenceSMSForwardingRequired(Cint64& placeId, CVehiclePos& position,
                                         CGeofenceEventType::E_GeofenceType& type) const override;
    bool IsFollowUpFixExpected() const override { return false; }
    // One geofence warning, shown at once.
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& source) const override;

    std::string FormatDebugData() const override;

protected:
    void SetSubmitTimeStamp(const COleDateTime& time);
    void SetReceivedTimeStamp(const COleDateTime& time);
    COleDateTime GetSubmitTimeStamp() const;
    COleDateTime GetReceivedTimeStamp() const;
    void SetUserPlaceId(const Cint64& id);

private:
    void ReadSentences(const std::vector<std::string>& lines);
    void ReadAlarmLine(const std::string& line, const CVehicle* unit);
    CGeofenceEventType::E_GeofenceType GeofenceType() const;
};
