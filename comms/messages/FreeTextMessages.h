// Free texts from the office to a unit.
//
//   CGsmUploadInCabFreeText   802, wire type 322, 156 bytes: a text for the
//                             driver's in-cab terminal, uploaded in a data
//                             call (or sent by SMS), naming the presets the
//                             driver may answer with
//   CSmsUnclassifiedOutgoing  902, record type 303, 206 bytes: the log
//                             record of a free-text SMS sent outside any
//                             protocol; never sent as a frame
//
// Both share one layout that differs only in the size of the text field:
// "$$", type, the 16-character serial at 4, part number and total parts,
// the not-urgent and delivered-by-SMS bytes, the response mask at 28, the
// text at 32, a date-time block (zero unless the sender sets it), checksum
// and 0x0A 0x0D. Neither has a sequence number or a radix byte.
//
// The serial is made at construction from the current UTC time, the
// caller's three-digit counter and the type digit: 0 (outgoing, response
// required) for the in-cab text, 7 (outgoing unclassified) for the SMS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/RecordImpl.h"
#include "comms/sms/DisplayMessage.h"

#pragma pack(push, 1)
template <std::size_t TextSize>
struct SFreeTextRaw {
    SGsmHead head;
    char serial[16];  // no terminating zero
    std::uint8_t partNumber;
    std::uint8_t totalParts;
    std::uint8_t notUrgent;  // 0 when an urgent response is asked
    std::uint8_t deliveredBySMS;
    std::uint8_t reserved24[4];
    std::uint32_t responseMask;  // bit n: driver preset n may answer
    char text[TextSize];         // zero-terminated
    std::uint8_t reserved;
    SFixTimeStamp time;
    std::uint8_t spare;
    SGsmTail tail;
};
#pragma pack(pop)

// The shared operations of the two free-text records.
template <class Derived, std::size_t TextSize, std::uint16_t ClassId>
class CFreeTextRecord : public CRecordImpl<Derived, CGSMMessage, SFreeTextRaw<TextSize>, ClassId>,
                        public CDisplayMessageOutgoing {
    using Impl = CRecordImpl<Derived, CGSMMessage, SFreeTextRaw<TextSize>, ClassId>;

public:
    static constexpr std::size_t kMaxTextLength = TextSize - 1;

    std::uint8_t GetPartNumber() const { return this->m_raw.partNumber; }
    std::uint8_t GetTotalParts() const { return this->m_raw.totalParts; }
    std::string GetText() const;
    std::uint32_t GetResponseMask() const { return this->m_raw.responseMask; }
    bool IsResponseUrgent() const { return this->m_raw.notUrgent == 0; }

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(this->m_raw.time); }
    void SetTimeStamp(int year, int month, int day, int hour, int minute, int second);

    std::string GetSerial() const override;
    int GetDisplayIcon() const override { return 0; }
    std::string GetMessageText() const override { return GetText(); }
    bool DeliveredBySMS() const override { return this->m_raw.deliveredBySMS == 1; }

protected:
    // The record of a new message: text cut to the field, parts 1 of 1, the
    // serial from the current UTC time, the counter and the type digit.
    void Initialise(const std::string& text, bool urgent, std::uint32_t responseMask, bool bySMS, int counter,
                    char typeDigit);
    // "CGsmUploadInCabFreeText:  <time> <serial> '<text>' dwResponseMask=..."
    std::string FormatFreeTextDebugData(const std::string& serial, const std::string& text) const;
};

class CGsmUploadInCabFreeText final : public CFreeTextRecord<CGsmUploadInCabFreeText, 111, 802> {
public:
    CGsmUploadInCabFreeText() = default;
    // The mask is the OR of 1 << (r mod 32) over the preset numbers.
    CGsmUploadInCabFreeText(const std::string& text, bool urgent, const std::vector<unsigned>& responses,
                            bool bySMS, int counter);
    CGsmUploadInCabFreeText(const std::string& text, bool urgent, std::uint32_t responseMask, bool bySMS,
                            int counter);

    static std::uint32_t MaskOfResponses(const std::vector<unsigned>& responses);

    COleDateTime GetSerialTimeStamp() const { return GetSerialDateTime(); }
    std::string FormatDebugData() const override;
    bool AddToTextLog(std::string caller) const override;
};

class CSmsUnclassifiedOutgoing final : public CFreeTextRecord<CSmsUnclassifiedOutgoing, 161, 902> {
public:
    static constexpr int kSerialCounter = 7;

    CSmsUnclassifiedOutgoing() = default;
    // Keeps the whole text and the serial beside the record (text cut to 160
    // there), urgent, no responses, by SMS.
    explicit CSmsUnclassifiedOutgoing(const std::string& text);
    // Copies keep the kept text and serial as assignment does.
    CSmsUnclassifiedOutgoing(const CSmsUnclassifiedOutgoing&) = default;
    CSmsUnclassifiedOutgoing& operator=(const CSmsUnclassifiedOutgoing&) = default;

    // From the kept serial; a record read from a log keeps none and uses its
    // own serial field.
    COleDateTime GetSerialTimeStamp() const { return SerialToDateTime(KeptSerial()); }
    std::string FormatDebugData() const override;
    bool DeliveredBySMS() const override { return true; }
    // Sent SMS are not written to the text log.
    bool AddToTextLog(std::string caller) const override {
        (void)caller;
        return true;
    }

private:
    std::string KeptSerial() const;
    std::string KeptText() const;

    std::string m_strText;
    std::string m_strSerial;
};

extern template class CFreeTextRecord<CGsmUploadInCabFreeText, 111, 802>;
extern template class CFreeTextRecord<CSmsUnclassifiedOutgoing, 161, 902>;
