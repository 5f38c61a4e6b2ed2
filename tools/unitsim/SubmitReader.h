// What the modem makes of an SMS the office submits: the destination number
// and the text, read from the SMS-SUBMIT PDU as a network would (the
// service-centre part, first octet, reference, destination address, protocol
// and coding octets, validity period as the first octet says, user data,
// with its header skipped). The GSM 7-bit default alphabet and 8-bit data are
// read; UCS2 is shown as its hexadecimal.
//
// Bad input: a PDU that is not hexadecimal, or shorter than its fields say,
// gives nothing (the caller notes that it could not be read).
#pragma once

#include <optional>
#include <string>

namespace unitsim {

struct SubmittedSms {
    std::string destination;  // digits, "+" first for an international number
    std::string text;         // 7-bit text as characters; 8-bit bytes as they are
};

std::optional<SubmittedSms> ReadSubmit(const std::string& hexPdu);

}  // namespace unitsim
