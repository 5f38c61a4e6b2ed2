// Text SMS objects: the base of every SMS the system sends or receives, a
// received SMS-DELIVER decoded from the modem's hexadecimal PDU, and an
// SMS-SUBMIT that builds the PDU and the length the modem's "AT+CMGS"
// command needs.
//
// Invariants:
// - A received SMS is usable (CanBeUsedSafely) only when every field and
//   the user data were read from a well-formed PDU: hexadecimal throughout,
//   long enough for every field, a supported coding scheme, a user-data
//   length within 160 septets or 140 octets, and nothing behind the user
//   data. Callers ask CanBeUsedSafely before anything else.
// - A SUBMIT builds its PDU text once and keeps it until its destination or
//   user data change; the AT command and the text sent to the modem always
//   come from the same cached PDU.
// - Saved form (every class of the family, version 2): time stamp, caller
//   id, send priority, then the PDU fields (see Serialize). A received SMS
//   read back keeps its fields and text but is not usable and has no PDU
//   text; an SMS to send rebuilds its PDU when asked.
// - Each object owns its user data; copies clone it.
#pragma once

#include "comms/fleet/CallPriority.h"
#include "comms/messages/Persistent.h"
#include "comms/sms/SmsPduFields.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CRemoteResponseSMS;
class CMessage;
class CVehicle;

class CSmsTextMessage : public CPersistent {
public:
    static constexpr std::int16_t s_nVersion = 2;

    CSmsTextMessage();
    CSmsTextMessage(const COleDateTime& time, const std::string& callerId);
    CSmsTextMessage(const CSmsTextMessage&) = default;
    CSmsTextMessage& operator=(const CSmsTextMessage&) = default;
    ~CSmsTextMessage() override = default;

    // The family's common questions (answered by each class).
    virtual std::unique_ptr<CSmsTextMessage> Clone() const = 0;
    virtual bool GetIsClassified() const = 0;
    virtual int GetIcon() const = 0;
    virtual std::string GetSMSTypeDescription() const = 0;
    virtual std::string GetSMSCommsDirection() const = 0;
    virtual std::string GetSMSFurtherInfo() const = 0;
    virtual std::string GetPhoneNumber() const = 0;
    virtual int GetCallCompletionForToteView() const = 0;
    virtual std::string GetDecodedAsText() const = 0;

    const COleDateTime& GetTransactionLocalTimeStamp() const { return m_transactionTime; }
    void SetTransactionLocalTimeStamp(const COleDateTime& time) { m_transactionTime = time; }
    const std::string& GetCallerId() const { return m_strCallerId; }
    void SetCallerId(const std::string& callerId) { m_strCallerId = callerId; }
    // The time stamp "%x%X" followed by the caller id.
    std::string GetId() const;

    void ApplyTemporaryMaximumPriority() { m_bTemporaryMaximum = true; }
    void RelinquishMaximumPriority() { m_bTemporaryMaximum = false; }
    // Level 999 while the temporary maximum holds, else the stored priority.
    CCallPriority GetPriority() const;
    CCallPriority GetKey() const { return GetPriority(); }
    void SetPriority(const CCallPriority& priority) { m_priority = priority; }

    // text.substr(start, count), empty when start is not inside the text.
    static std::string ExtractString(const std::string& text, int start, int count);
    // From start up to the first delimiter or the end; empty when start is
    // not inside the text.
    static std::string ExtractDataField(const std::string& text, int start, char delimiter);

    static std::uint32_t Swap32(std::uint32_t value);
    static std::uint16_t Swap16(std::uint16_t value);
    static BYTE AsciiNybbleToHex(BYTE c);
    static BYTE AsciiByteToHex(BYTE high, BYTE low);

    std::int16_t GetVersion() const override { return s_nVersion; }
    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    COleDateTime m_transactionTime;
    std::string m_strCallerId;
    CCallPriority m_priority;
    bool m_bTemporaryMaximum = false;
};

// A received SMS as the modem listed it.
class CSmsDeliverPDU : public CSmsTextMessage {
public:
    CSmsDeliverPDU();
    CSmsDeliverPDU(const std::string& pdu, const COleDateTime& arrival);
    CSmsDeliverPDU(const CSmsDeliverPDU& other);
    CSmsDeliverPDU& operator=(const CSmsDeliverPDU& other);
    ~CSmsDeliverPDU() override = default;

    // Decodes the PDU text; may be called again. False when the SMS is not
    // usable.
    bool ProvideReceivedSMS(const std::string& pdu);

    bool CanBeUsedSafely() const { return m_bUsable; }
    bool IsUserDataBinary() const { return m_binary != 0; }
    const std::string& GetPDU() const { return m_strPDU; }
    void GetDecodedBuffer(BYTE* out) const;
    const CSmsUserData* GetUserData() const { return m_userData.get(); }
    BYTE GetDataCodingScheme() const { return m_dataCodingScheme.GetValue(); }
    const std::string& GetServiceCentreNumber() const { return m_serviceCentre.GetNumber(); }

    COleDateTime GetSubmitTimeStamp() const { return m_timeStamp.GetUTCTimeStamp(); }
    const std::string& GetOriginatorAddress() const { return m_originator.GetOriginatorAddress(); }
    void SetOriginatorAddress(const std::string& number) { m_originator.SetAddress(number); }
    // Takes a sender named in the text as the originator when it is a
    // plausible telephone number (an optional "+", then 3 to 20 digits,
    // blanks removed); otherwise keeps the originator and logs both.
    void TakeSenderNamedInText(const std::string& sender);
    static bool IsPlausiblePhoneNumber(const std::string& number);

    // Classification: a new response object of the class the text names,
    // an unclassified one when allowed, or null.
    std::unique_ptr<CRemoteResponseSMS> CreateResponseSMS(bool allowUnclassified) const;

    virtual bool IsBenefonAckRequired() const { return false; }
    virtual bool IsRequiredReplySMS() const { return false; }

    std::string GetDebugString() const;
    static bool DebugDumpAndEmptySmsDeliverPDUList(std::list<CSmsDeliverPDU*>& list);

    std::unique_ptr<CSmsTextMessage> Clone() const override { return std::make_unique<CSmsDeliverPDU>(*this); }
    bool GetIsClassified() const override { return true; }
    int GetIcon() const override { return 0; }
    std::string GetSMSTypeDescription() const override { return "Unclassified"; }
    std::string GetSMSCommsDirection() const override { return "Received"; }
    std::string GetSMSFurtherInfo() const override { return "-"; }
    std::string GetPhoneNumber() const override { return GetOriginatorAddress(); }
    int GetCallCompletionForToteView() const override;
    std::string GetDecodedAsText() const override;

    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    std::string m_strPDU;
    bool m_bUsable = false;
    CSmsServiceCentreAddress m_serviceCentre;
    CSmsDeliverFirstOctet m_firstOctet;
    CSmsAddress m_originator;
    CSmsProtocolIdentifier m_protocolIdentifier;
    CSmsDataCodingScheme m_dataCodingScheme;
    CSmsTimeStamp m_timeStamp;
    std::unique_ptr<CSmsUserData> m_userData;
    std::uint32_t m_binary = 0;
};

// An SMS to send.
class CSmsSubmitPDU : public CSmsTextMessage {
public:
    enum ePDUDataType : std::uint32_t { e7BitDefaultAlphabet = 0, e8BitData = 1 };

    CSmsSubmitPDU();
    CSmsSubmitPDU(const std::string& number, const std::string& text, ePDUDataType type = e7BitDefaultAlphabet);
    CSmsSubmitPDU(const std::string& number, const BYTE* data, int length, ePDUDataType type);
    CSmsSubmitPDU(const CSmsSubmitPDU& other);
    CSmsSubmitPDU& operator=(const CSmsSubmitPDU& other);
    ~CSmsSubmitPDU() override = default;

    void SetOriginatorAddress(const std::string& number);
    void SetUserData(const BYTE* data, int length);
    void SetUserData(const std::string& text);
    const std::string& GetDestinationAddress() const { return m_destination.GetOriginatorAddress(); }
    ePDUDataType GetDataType() const { return m_dataType; }

    const std::string& GetEncoded() const;
    int GetPDULength() const;
    std::string GetATCommandToTerminal() const;
    std::string GetEncodedForModem() const;
    void InvalidateCache();

    std::unique_ptr<CSmsTextMessage> Clone() const override { return std::make_unique<CSmsSubmitPDU>(*this); }
    bool GetIsClassified() const override { return true; }
    int GetIcon() const override { return 1; }
    std::string GetSMSTypeDescription() const override { return "Unknown Type"; }
    std::string GetSMSCommsDirection() const override { return "Sent"; }
    std::string GetSMSFurtherInfo() const override { return "-"; }
    std::string GetPhoneNumber() const override { return GetDestinationAddress(); }
    int GetCallCompletionForToteView() const override;
    std::string GetDecodedAsText() const override;

    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    void SelectDataType(ePDUDataType type);

    CSmsServiceCentreAddress m_serviceCentre;
    CSmsSubmitFirstOctet m_firstOctet;
    CSmsMessageReference m_messageReference;
    CSmsAddress m_destination;
    CSmsProtocolIdentifier m_protocolIdentifier;
    CSmsDataCodingScheme m_dataCodingScheme;
    CSmsValidityPeriod m_validityPeriod;
    std::unique_ptr<CSmsUserData> m_userData;
    mutable std::string m_strCachedPDU;
    mutable BYTE m_cachedLength = 0;
    ePDUDataType m_dataType = e7BitDefaultAlphabet;
};
