// The factories that turn received frames and stored records into record
// objects, and the checks the modem threads make on a frame.
//
// The modem threads call, in this order: GetGsmMsgSizeFromBuffer on the
// first four bytes of a frame, then, when the frame is complete,
// IsChecksumInBufferOK or CreateNewGsmMsgFromBuffer. Every input is
// untrusted and comes with its length: a frame shorter than its class's size
// is refused, never read past its end.
//
// Refusals are null results with a log line; the GSM frame factory also sets
// `bad` for an unknown wire type, a short frame and a wrong checksum, which
// the modem threads count as bad frames. A frame with a sound checksum but an
// impossible time stamp is not refused: it becomes the invalid-time-stamp
// placeholder (made by the placeholder maker, when one is set) so that the
// download's sequence accounting stays whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comms/messages/Message.h"

class CMsgDiscriminator {
public:
    // Builds the placeholder of a record with an impossible time stamp from
    // the record's sequence number and time stamp.
    using InvalidTimeStampPlaceholderMaker = MessagePtr (*)(const CSeqNumber& sequence, const COleDateTime& stamp);

    // Turns the time-stamp check of the GSM frame factory on; nothing in the
    // system changes it.
    static inline bool s_ValidateMessages = true;

    static bool IsChecksumInBufferOK(const std::uint8_t* frame, std::size_t length);
    // Stores the wire type at offset 2 and gives the frame size of the class
    // the GSM frame factory builds for it; 0 for any other wire type or when
    // fewer than 4 bytes are given.
    static std::uint16_t GetGsmMsgSizeFromBuffer(const std::uint8_t* frame, std::size_t length, std::uint16_t& type);
    static MessagePtr CreateNewGsmMsgFromBuffer(const std::uint8_t* frame, std::size_t length, bool& bad);

    static std::uint16_t GetRadioMsgSizeFromBuffer(const std::uint8_t* frame, std::size_t length);
    static MessagePtr CreateNewRadioMsgFromBuffer(const std::uint8_t* frame, std::size_t length);

    // The stored-record factory: a default object of the class with this
    // class id, on the heap or in `placement`; null (logged) for an unknown
    // id or a class that is only ever sent.
    static MessagePtr CreateNewMsgFromClassId(std::uint16_t classId, CMessagePlacement* placement);

    // Set by the placeholder record class when it registers; null = not
    // available (the record is then kept as it came, and logged).
    static void SetInvalidTimeStampPlaceholderMaker(InvalidTimeStampPlaceholderMaker maker);
};
