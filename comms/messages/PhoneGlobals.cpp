/*
 * Sorts dialled numbers into call kinds, turns a call purpose into debug text and strips a number
 * down to '+' and digits. The three functions share no state.
 */
#include "comms/messages/PhoneGlobals.h"

#include <cctype>

namespace NPhoneGlobals {

namespace {
constexpr std::size_t kShortNumberLength = 7;
}

E_CallType GetCallType(std::string number) {
    const std::size_t first = number.find_first_not_of("9 ");
    // A number of nothing but nines and blanks gives npos, for which substr would throw, so it
    // becomes the empty string here.
    number = first == std::string::npos ? std::string() : number.substr(first);
    if (number.empty()) {
        return eNoNumber;
    }
    if (number.size() <= kShortNumberLength) {
        return eShortOrOtherSatelliteCall;
    }
    // The length test above leaves at least eight characters here. "+8712345" has '1' at index 3
    // and is a region call; "+8751234" is not.
    if (number.compare(0, 3, "+87") == 0) {
        return (number.size() > 3 && number[3] >= '1' && number[3] <= '4') ? eSatelliteRegionCall
                                                                           : eShortOrOtherSatelliteCall;
    }
    return eOrdinaryCall;
}

std::string FormatDebugCallPurpose(E_CallPurposeType purpose) {
    switch (purpose) {
        case eOutgoingCall: return "Outgoing Call";
        case eIncomingCall: return "Incoming Call";
        case eIncomingEmergencyCall: return "Incoming Emergency Call";
        case eInvalidCallPurpose: return "Invalid Call Purpose";
    }
    return "Undefined Call Purpose";
}

std::string CleanPhoneNumber(const std::string& number) {
    std::string text = number;
    if (text.compare(0, 3, "+44") == 0) {
        text = "0" + text.substr(3);
    }
    std::string clean;
    for (char c : text) {
        // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
        if (c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            clean += c;
        }
    }
    return clean;
}

}  // namespace NPhoneGlobals
