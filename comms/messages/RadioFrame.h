// The radio branch of the record tree: records exchanged with a radio base
// unit on a serial port of the PC.
//
// Frame layout: uint16 sync 0x5555 (bytes 55 55), uint16 radio type, the
// class's fields, and the uint16 word-sum checksum as the last word
// (checksum offset 1). Templates end with the placeholder 0xFFFF, so a
// record built in the office is sent only after UpdateCheckSum.
//
// The radio classes travel raw: their output form is the record's own bytes,
// exactly GetSize() of them.
//
// Two radio sync operations exist side by side: the virtual const
// GetSyncCode() of every record still answers 0, while the non-const
// GetSyncCode() these bases add answers the radio sync.
//
// - CRadioInMs: records a base unit sends; each has a unit id (255 in the
//   base). CRadioInBaseMs are about the base unit itself, CRadioInRemoteMs
//   relay a remote unit.
// - CRadioOutMs: commands sent to a base unit. CRadioOutBaseMs are for the
//   base unit, CRadioOutRemoteMs are passed on to remote units.
#pragma once

#include <cstdint>
#include <vector>

#include "comms/messages/Message.h"

class CRadioMessage : public CMessage {
public:
    static constexpr std::uint16_t kSyncCode = 0x5555;
    static constexpr std::uint8_t kCheckSumOffset = 1;

    using CMessage::GetSyncCode;
    std::uint16_t GetSyncCode() { return kSyncCode; }

    std::uint8_t GetCheckSumOffset() const override { return kCheckSumOffset; }
    // A copy of the raw record, GetSize() bytes.
    std::vector<std::uint8_t> EncodeMessageForCommOutput() const override;
};

class CRadioInMs : public CRadioMessage {
public:
    static constexpr std::uint16_t kNoUnitId = 255;

    virtual std::uint16_t GetUnitId() const { return kNoUnitId; }
};

class CRadioInBaseMs : public CRadioInMs {};
class CRadioInRemoteMs : public CRadioInMs {};

class CRadioOutMs : public CRadioMessage {};
class CRadioOutBaseMs : public CRadioOutMs {};
class CRadioOutRemoteMs : public CRadioOutMs {};
