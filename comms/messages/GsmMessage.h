// The GSM branch of the record tree: records that travel in GSM data-call
// frames or that the log files keep in the same framing.
//
// Frame layout: "$$", uint16 wire type, the class's fields, uint16 checksum,
// 0x0A, and 0x0D on the wire (the radix byte in stored sequenced records).
// The checksum word lies at byte size - 4 (checksum offset 2).
//
// The intermediate bases mark a record's role:
// - CGsmCoreMessage: logged download records; they carry a sequence number,
//   keep their radix in the last byte and make the pad that fills their log
//   slot (the pad class comes from the class table).
// - CGsmFileOnlyMessage: records that exist only in files (placeholders, the
//   bad-message map, the weekly log-file header).
// - CGsmOneShotLogMessage: log records made from SMS traffic.
// - CGsmPadMsg: the pad records; their last byte carries the radix of the
//   record they pad.
#pragma once

#include "comms/messages/GsmLine.h"
#include "comms/messages/Message.h"

#pragma pack(push, 1)
struct SGsmHead {
    char sync[2];
    std::uint16_t wireType;
};
struct SGsmTail {
    std::uint16_t checksum;
    std::uint8_t lineFeed;
    std::uint8_t radix;  // 0x0D on the wire; radix + 13 in stored sequenced records
};
#pragma pack(pop)
static_assert(sizeof(SGsmHead) == 4 && sizeof(SGsmTail) == 4);

class CGSMMessage : public CMessage {
public:
    static constexpr std::uint8_t kCheckSumOffset = 2;

    std::uint8_t GetCheckSumOffset() const override { return kCheckSumOffset; }
    // The line form: "$$", upper-case hexadecimal of every byte from offset 2
    // to size - 3, then the last two record bytes.
    std::vector<std::uint8_t> EncodeMessageForCommOutput() const override;
    // The binary frame of a line; empty when the line is refused (see
    // GsmLine.h).
    static std::vector<std::uint8_t> DecodeMessageFromCommInput(const std::uint8_t* line, std::size_t length) {
        return GsmLine::Decode(line, length);
    }
    std::uint16_t GetWireType() const;
};

class CGsmCoreMessage : public CGSMMessage {
public:
    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
    // A new pad for this record's log slot, carrying this record's radix;
    // null when the class has no pad or memory runs out.
    virtual MessagePtr CreatePadMessage() const;
};

class CGsmFileOnlyMessage : public CGSMMessage {};
class CGsmOneShotLogMessage : public CGSMMessage {};

class CGsmPadMsg : public CGSMMessage {
public:
    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
};

// The pad of a record class (class table), with the record's radix; null when
// the class has no pad, the pad class is not registered or memory runs out.
MessagePtr CreatePadMessageFor(const CMessage& record);
