// Received PDUs written by hand for the SMS tests: the fields in order, the
// user data packed by our own encoder (its bytes are checked on their own).
#pragma once

#include "comms/sms/SmsPduFields.h"
#include "comms/sms/SmsTextMessage.h"

#include <string>

namespace sms_test {

inline std::string UserData7(const std::string& text)
{
    return CSmsUserData7Bit(text).GetEncoded();
}

// No service centre, first octet 0x04, protocol 0.
inline std::string Deliver(const std::string& originator, const std::string& scheme, const std::string& stamp,
                           const std::string& userData)
{
    return "0004" + originator + "00" + scheme + stamp + userData;
}

// A usable received 7-bit SMS from 12345 at 2006-06-15 12:00:00 UTC.
inline CSmsDeliverPDU Received(const std::string& text)
{
    return CSmsDeliverPDU(Deliver("05812143F5", "00", "60605121000000", UserData7(text)),
                          COleDateTime(2006, 6, 15, 12, 0, 1));
}

}  // namespace sms_test
