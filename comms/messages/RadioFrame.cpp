/*
 * Copies the record with whatever checksum it holds; none is computed here.
 */
#include "comms/messages/RadioFrame.h"

std::vector<std::uint8_t> CRadioMessage::EncodeMessageForCommOutput() const {
    const std::uint8_t* record = GetMessagePointer();
    return std::vector<std::uint8_t>(record, record + GetSize());
}
