// In-cab texts exchanged with a unit's terminal by SMS: the office's urgent
// free text (">CAB"), a driver's canned reply ("<CAB") and the plain free
// text the office sends to any number.
//
// Both in-cab texts are read and written by fixed character positions. The
// reply may name its unit's number from position 57 up to the next "_";
// only a plausible telephone number replaces the network originator.
// Readers never index past the text: a missing column reads empty or 0.
#pragma once

#include "comms/sms/SmsResponses.h"
#include "comms/sms/SmsTextMessage.h"

#include <cstdint>
#include <string>

class CGsmUploadInCabFreeText;

class CInCabFreeTextOutgoingSMS final : public TSmsLeaf<CInCabFreeTextOutgoingSMS, CSmsSubmitPDU> {
public:
    static const std::string s_strCommand;

    CInCabFreeTextOutgoingSMS() = default;
    CInCabFreeTextOutgoingSMS(const std::string& number, const std::string& unitId,
                              const CGsmUploadInCabFreeText& upload);
    // The ">CAB" text of the upload (the number does not enter it).
    static std::string GetSMSString(const std::string& number, const CGsmUploadInCabFreeText& upload);

    int GetPartNumber() const;
    int GetTotalParts() const;
    std::string GetSerial() const;
    std::uint32_t GetResponseMask() const;
    char GetResponseUrgency() const;
    std::string GetFreeText() const;

    int GetIcon() const override { return 11; }
    std::string GetSMSTypeDescription() const override { return "In Cab Text"; }
};

class CUnclassifiedOutgoingSMS final : public TSmsLeaf<CUnclassifiedOutgoingSMS, CSmsSubmitPDU> {
public:
    CUnclassifiedOutgoingSMS() = default;
    CUnclassifiedOutgoingSMS(const std::string& number, const std::string& unitId, const std::string& text);

    bool GetIsClassified() const override { return false; }
    int GetIcon() const override { return 11; }
    std::string GetSMSTypeDescription() const override { return "Free Text SMS"; }
    std::string GetSMSFurtherInfo() const override { return GetDecodedAsText(); }
};

class CInCabCannedIncomingSMS final : public TSmsLeaf<CInCabCannedIncomingSMS, CRemoteResponseSMS> {
public:
    static const std::string s_strResponseCode;

    CInCabCannedIncomingSMS() = default;
    // A copy of the received SMS; the number the text names becomes the
    // originator when it is plausible.
    explicit CInCabCannedIncomingSMS(const CSmsDeliverPDU* received);

    int GetTotalParts() const;
    int GetPartNumber() const;
    std::string GetSerial() const;
    COleDateTime GetSentTime() const;
    std::uint8_t GetCannedLookupCode() const;
    std::string GetCannedStringPart() const;
    bool IsSolicited() const;

    // The canned-message record of the reply.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;

    int GetIcon() const override { return 12; }
    std::string GetSMSTypeDescription() const override { return "In Cab Canned"; }
    std::string GetSMSFurtherInfo() const override { return "-"; }
};
