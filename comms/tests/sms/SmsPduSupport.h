// Received PDUs written by hand for the SMS tests: the fields in order, the
// user data packed by our own encoder (its bytes are checked on their own).
#pragma once

#include "comms/sms/SmsPduFields.h"
#include "comms/sms/SmsTextMessage.h"

#include <initializer_list>
#include <string>
#include <utility>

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

// A text of width '_' with each piece written at its position.
inline std::string Layout(std::size_t width, std::initializer_list<std::pair<std::size_t, std::string>> pieces)
{
    std::string text(width, '_');
    for (const auto& [at, piece] : pieces) {
        text.replace(at, piece.size(), piece);
    }
    return text;
}

// A "!LOC"-style text (columns 27/39/52/72/80, battery at 16).
inline std::string BenefonText(const std::string& code, const std::string& latitude = "N51.30.12,3",
                        char trigger = '1')
{
    return Layout(83, {{0, code},
                       {11, std::string(1, trigger)},
                       {16, "087"},
                       {27, latitude},
                       {39, "W000.07.30,0"},
                       {52, "15.06.2006 10:20:30"},
                       {72, "036"},
                       {80, "090"}});
}

}  // namespace sms_test
