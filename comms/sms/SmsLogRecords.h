// The unit log records made from received SMS, so that SMS traffic lands in a
// unit's log like downloaded records:
//
//   CSmsBenefonFix            700, wire type 300, 42 bytes: a phone's position
//   CSmsBenefonNoFix          701, wire type 301, 30 bytes: battery, no position
//   CSmsBenefonEmergencyFix   702, wire type 302, 42 bytes: raises an SOS event
//   CSmsBenefonStatusNoFix    703, wire type 304, 138 bytes: status report
//   CSmsBenefonStatusFix      704, wire type 305, 150 bytes: status and position
//   CSmsBenefonTrackingFix    705, wire type 300, 42 bytes: a geofence alarm
//   CSmsUnclassifiedIncoming  900, wire type 500, 382 bytes: any other text
//   CSmsSnippet               901, wire type 500, 393 bytes: a unit's snippet
//                             SMS; raises its geofence and snippet events
//
// Every record: "$$", the wire type, a u16 distance (0 unless copied from
// another fix), the u16 sequence number (0xFFFF until set), the class's
// fields, the checksum (the 16-bit word sum of everything before it), 0x0A
// and the radix byte (0x0D + radix). The 393-byte record's checksum word is
// at 388 (word index size / 2 - 2) and byte 390 keeps the 0xFF of the
// template. Constructors end by recomputing the checksum.
//
// The generic records (900, 901) keep the received PDU as hexadecimal text
// and decode the SMS again from it when asked. The snippet record's field is
// 360 bytes: a text of exactly 360 characters fills it without terminator,
// and the text is always read within the field; a longer text is refused.
//
// The snippet record keeps, beside its record, what reading the snippet text
// gave (sender, event map, position, first-event time) and a copy of its
// unit's geofence cross reference, so its events can name the unit's
// geofences later without holding a pointer to a unit that may be gone.
#pragma once

#include "comms/messages/FixRecords.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/RecordImpl.h"
#include "comms/sms/DisplayMessage.h"
#include "comms/sms/GeofenceCrossReference.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CSmsDeliverPDU;
class CVehicle;

#pragma pack(push, 1)
// 700, 702, 705.
struct SSmsBenefonFixRaw {
    SGsmHead head;
    std::uint16_t distance;
    std::uint16_t sequence;
    std::int32_t latitude;  // radians x 10^8
    std::int32_t longitude;
    std::uint8_t battery;       // percent
    std::uint8_t trackingType;  // 705 only
    std::uint32_t submitted;    // 705: seconds since 1970-01-01 UTC
    std::uint32_t received;     // 705: the same form
    std::uint16_t speed;
    std::uint16_t course;
    SFixTimeStamp time;
    std::uint8_t zero37;
    SGsmTail tail;
};

// 701.
struct SSmsBenefonNoFixRaw {
    SGsmHead head;
    std::uint16_t zero4;
    std::uint16_t sequence;
    std::uint8_t battery;
    std::uint8_t zero9[9];
    SFixTimeStamp time;
    std::uint8_t zero25;
    SGsmTail tail;
};

// The status part shared by 703 and 704.
struct SSmsBenefonStatusFields {
    char serial[16];  // no terminator
    std::uint8_t flags[4];
    std::uint8_t zero[4];
    std::uint32_t number;
    std::uint8_t battery;
    std::uint8_t zero2;
    char code[4];      // 3 characters and a zero
    char message[21];  // 20 characters and a zero
    char data[62];     // 61 characters and a zero
    std::uint8_t zero3;
};

struct SSmsBenefonStatusFixRaw {
    SGsmHead head;
    std::uint16_t distance;
    std::uint16_t sequence;
    std::int32_t latitude;
    std::int32_t longitude;
    std::uint16_t speed;
    std::uint16_t course;
    SSmsBenefonStatusFields status;
    SFixTimeStamp time;
    std::uint8_t zero;
    SGsmTail tail;
};

struct SSmsBenefonStatusNoFixRaw {
    SGsmHead head;
    std::uint16_t zero4;
    std::uint16_t sequence;
    SSmsBenefonStatusFields status;
    SFixTimeStamp time;
    std::uint8_t zero;
    SGsmTail tail;
};

struct SSmsGenericNoFixRaw {
    SGsmHead head;
    std::uint16_t zero4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t zero15;
    char pdu[362];  // zero-terminated
    SGsmTail tail;
};

struct SSmsGenericFixRaw {
    SGsmHead head;
    std::uint16_t distance;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::int32_t latitude;  // unaligned
    std::int32_t longitude;
    std::uint16_t speed;
    std::uint16_t course;
    std::uint8_t zero27;
    char pdu[360];  // zero-terminated unless the text fills it
    std::uint16_t checksum;
    std::uint8_t filler;  // 0xFF from the template
    std::uint8_t lineFeed;
    std::uint8_t radix;
};
#pragma pack(pop)

static_assert(offsetof(SSmsBenefonFixRaw, time) == 30 && offsetof(SSmsBenefonFixRaw, tail) == 38);
static_assert(offsetof(SSmsBenefonNoFixRaw, time) == 18 && offsetof(SSmsBenefonNoFixRaw, tail) == 26);
static_assert(offsetof(SSmsBenefonStatusFixRaw, status) == 20 && offsetof(SSmsBenefonStatusFixRaw, time) == 138);
static_assert(offsetof(SSmsBenefonStatusNoFixRaw, time) == 126 && offsetof(SSmsBenefonStatusNoFixRaw, tail) == 134);
static_assert(offsetof(SSmsGenericNoFixRaw, pdu) == 16 && offsetof(SSmsGenericNoFixRaw, tail) == 378);
static_assert(offsetof(SSmsGenericFixRaw, pdu) == 28 && offsetof(SSmsGenericFixRaw, checksum) == 388);

// ---------------------------------------------------------------- Benefon position records

template <class Derived, std::uint16_t ClassId>
class CSmsBenefonFixRecord
    : public CPositionedFixRecord<Derived, CGsmOneShotLogMessage, SSmsBenefonFixRaw, ClassId> {
public:
    CSmsBenefonFixRecord() = default;

    std::uint8_t GetBatteryStatus() const { return this->m_raw.battery; }

protected:
    // The position (with its time as the record's time) and the battery.
    CSmsBenefonFixRecord(const CVehiclePos& position, std::uint8_t battery)
    {
        this->SetVehiclePos(position);
        this->m_raw.battery = battery;
    }
    // "<time>, <speed>, <course>" of the debug texts.
    std::string DebugTimeSpeedCourse() const;
};

class CSmsBenefonFix final : public CSmsBenefonFixRecord<CSmsBenefonFix, 700> {
public:
    CSmsBenefonFix() = default;
    CSmsBenefonFix(const CVehiclePos& position, std::uint8_t battery);
    std::string FormatDebugData() const override;
};

class CSmsBenefonEmergencyFix final : public CSmsBenefonFixRecord<CSmsBenefonEmergencyFix, 702>,
                                      public IOrbelEventable {
public:
    CSmsBenefonEmergencyFix() = default;
    CSmsBenefonEmergencyFix(const CVehiclePos& position, std::uint8_t battery);
    std::string FormatDebugData() const override;

    bool IsFollowUpFixExpected() const override { return false; }
    // One SOS event raised at the record's time.
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& unitId) const override;
};

class CSmsBenefonTrackingFix final : public CSmsBenefonFixRecord<CSmsBenefonTrackingFix, 705>,
                                     public IOrbelEventable {
public:
    // Tracking types 0 to 6 are geofence alarms; the phone's circular-area
    // trigger is logged as 6.
    static constexpr std::uint8_t s_nLastGeofenceTrackingType = 6;
    static constexpr std::uint8_t s_nCircularAreaTrackingType = 6;

    CSmsBenefonTrackingFix() = default;
    CSmsBenefonTrackingFix(const CVehiclePos& position, std::uint8_t battery, const COleDateTime& submitted,
                           const COleDateTime& received, std::uint8_t trackingType);
    std::string FormatDebugData() const override;

    std::uint8_t GetTrackingType() const { return m_raw.trackingType; }
    bool IsGeofenceTrackingType() const { return m_raw.trackingType <= s_nLastGeofenceTrackingType; }
    COleDateTime GetSubmitTimeStamp() const;
    COleDateTime GetReceivedTimeStamp() const;
    // For a geofence alarm: place 0, the record's position, type unknown.
    bool IsGeofenceSMSForwardingRequired(Cint64& placeId, CVehiclePos& position,
                                         CGeofenceEventType::E_GeofenceType& type) const override;

    bool IsFollowUpFixExpected() const override { return false; }
    // One geofence event naming the geofence last sent to the unit.
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& unitId) const override;

protected:
    void SetSubmitTimeStamp(const COleDateTime& time);
    void SetReceivedTimeStamp(const COleDateTime& time);
};

class CSmsBenefonNoFix final
    : public CLoggedRecordImpl<CSmsBenefonNoFix, CGsmOneShotLogMessage, SSmsBenefonNoFixRaw, 701> {
public:
    CSmsBenefonNoFix() = default;
    CSmsBenefonNoFix(const COleDateTime& time, std::uint8_t battery);
    std::uint8_t GetBatteryStatus() const { return m_raw.battery; }
    std::string FormatDebugData() const override;
};

// ---------------------------------------------------------------- Benefon status records

// A phone's status report: code, message and data texts cut to their
// fields, and a serial of the time it was logged with the type '8'.
template <class Impl>
class CSmsBenefonStatusRecord : public Impl, public CDisplayMessageIncoming {
public:
    static constexpr std::size_t s_nMaxCodeLength = 3;
    static constexpr std::size_t s_nMaxMessageLength = 20;
    static constexpr std::size_t s_nMaxDataLength = 61;

    std::uint8_t GetBatteryStatus() const { return Status().battery; }
    std::string GetStatusCode() const;
    std::string GetStatusMessage() const;
    std::string GetData() const;
    COleDateTime GetSerialTimeStamp() const { return SerialToDateTime(GetSerial()); }

    std::string GetSerial() const override;
    int GetDisplayIcon() const override { return 0; }
    bool DeliveredBySMS() const override { return true; }

protected:
    CSmsBenefonStatusRecord() = default;
    // Battery, texts, the fixed flags and the serial of the current UTC time.
    void Initialise(std::uint8_t battery, const std::string& code, const std::string& message,
                    const std::string& data);
    // "Benefon-Status: <prefix><code> <message> <data>".
    std::string StatusText(const char* prefix) const;

    SSmsBenefonStatusFields& Status() { return this->m_raw.status; }
    const SSmsBenefonStatusFields& Status() const { return this->m_raw.status; }
};

class CSmsBenefonStatusFix final
    : public CSmsBenefonStatusRecord<
          CPositionedFixRecord<CSmsBenefonStatusFix, CGsmOneShotLogMessage, SSmsBenefonStatusFixRaw, 704>> {
public:
    CSmsBenefonStatusFix() = default;
    CSmsBenefonStatusFix(const CVehiclePos& position, std::uint8_t battery, const std::string& code,
                         const std::string& message, const std::string& data);
    std::string FormatDebugData() const override;
    std::string GetMessageText() const override { return StatusText(""); }
};

class CSmsBenefonStatusNoFix final
    : public CSmsBenefonStatusRecord<
          CLoggedRecordImpl<CSmsBenefonStatusNoFix, CGsmOneShotLogMessage, SSmsBenefonStatusNoFixRaw, 703>> {
public:
    CSmsBenefonStatusNoFix() = default;
    CSmsBenefonStatusNoFix(const COleDateTime& time, std::uint8_t battery, const std::string& code,
                           const std::string& message, const std::string& data);
    std::string FormatDebugData() const override;
    std::string GetMessageText() const override { return StatusText("(No Position) "); }
};

// ---------------------------------------------------------------- generic records

// The PDU text field of a generic record and the SMS decoded from it. The
// decoded SMS is built on first use and again whenever the text changed;
// copies build their own.
class CSmsGenericPduText {
public:
    static constexpr std::size_t s_nMaxPduTextLength = 360;
    static constexpr const char* s_szDefaultText = "No SMS Text defined";

    CSmsGenericPduText();
    CSmsGenericPduText(const CSmsGenericPduText&);
    CSmsGenericPduText& operator=(const CSmsGenericPduText&);
    ~CSmsGenericPduText();

    // The field's text up to its first zero or its end.
    static std::string Read(const char* field, std::size_t size);
    // Copies the text with a terminator where the field has room; false,
    // field unchanged, for a text over s_nMaxPduTextLength characters.
    static bool Write(char* field, std::size_t size, const std::string& pdu);
    // The decoded text of the PDU; empty for an empty PDU text.
    std::string GetDecodedText(const std::string& pdu) const;

private:
    mutable std::unique_ptr<CSmsDeliverPDU> m_decoded;
    mutable std::string m_decodedFrom;
};

template <class Impl>
class CSmsGenericRecord : public Impl {
public:
    std::string GetPDUString() const { return CSmsGenericPduText::Read(this->m_raw.pdu, sizeof this->m_raw.pdu); }
    std::string GetDecodedSMSText() const { return m_text.GetDecodedText(GetPDUString()); }

    static void SetTemplateFields(typename Impl::RawRecord& raw)
    {
        Impl::SetTemplateFields(raw);
        CSmsGenericPduText::Write(raw.pdu, sizeof raw.pdu, CSmsGenericPduText::s_szDefaultText);
    }

protected:
    CSmsGenericRecord() = default;
    // Stores the PDU text (a refused one keeps the default text) and the
    // current UTC time as the time stamp.
    explicit CSmsGenericRecord(const std::string& pdu);

private:
    CSmsGenericPduText m_text;
};

template <class Derived, std::uint16_t ClassId>
using CSmsGenericNoFix =
    CSmsGenericRecord<CLoggedRecordImpl<Derived, CGsmOneShotLogMessage, SSmsGenericNoFixRaw, ClassId>>;
template <class Derived, std::uint16_t ClassId>
using CSmsGenericFix =
    CSmsGenericRecord<CPositionedFixRecord<Derived, CGsmOneShotLogMessage, SSmsGenericFixRaw, ClassId>>;

class CSmsUnclassifiedIncoming final : public CSmsGenericNoFix<CSmsUnclassifiedIncoming, 900>,
                                       public CDisplayMessageIncoming {
public:
    CSmsUnclassifiedIncoming() = default;
    explicit CSmsUnclassifiedIncoming(const std::string& pdu);
    std::string FormatDebugData() const override;

    // The time stamp's serial, ending in the unclassified Benefon type.
    std::string GetSerial() const override { return CreateSerial(GetTimeStamp()); }
    int GetDisplayIcon() const override { return 6; }
    std::string GetMessageText() const override { return GetDecodedSMSText(); }
    bool DeliveredBySMS() const override { return true; }
    // Unclassified texts are not written to the text log.
    bool AddToTextLog(std::string caller) const override
    {
        (void)caller;
        return false;
    }
};

class CSmsSnippet final : public CSmsGenericFix<CSmsSnippet, 901>, public IOrbelEventable {
public:
    CSmsSnippet() = default;
    // Reads the snippet text of the PDU; the last position snippet becomes
    // the record's position and time (without one the record keeps the
    // time of receipt). The unit may be null.
    CSmsSnippet(const std::string& pdu, const CVehicle* unit);
    std::string FormatDebugData() const override;

    const std::string& GetSender() const { return m_strSender; }
    std::uint32_t GetEventMap() const { return m_dwEventMap; }
    const CVehiclePos& GetSnippetPosition() const { return m_position; }
    const COleDateTime& GetFirstEventTime() const { return m_firstEventTime; }

    bool IsFollowUpFixExpected() const override { return false; }
    // A geofence event for each geofence entry or exit of the text, then
    // the event of each event snippet, all of them, in the text's order.
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& unitId) const override;

private:
    std::string GeofenceName(IOrbelDoc* doc, int shortId) const;

    std::string m_strSender;
    std::uint32_t m_dwEventMap = 0;
    CVehiclePos m_position;
    COleDateTime m_firstEventTime;
    std::shared_ptr<const CGeofenceCrossReference> m_crossReference;  // null without a unit
};
