/*
 * Turns raw in-cab fields into report text and corrected numbers. The date text starts from the
 * record's own GetTimeStamp(), while the PIN, grade and reference conversions are static and
 * depend on their argument alone, so the stored bytes stay as received.
 */
#include "comms/messages/InCabMessage.h"

#include <cstdio>

#include "shared/time/Clock.h"

std::string CGsmInCabMessage::FormatInCabDateTime(int local) const {
    COleDateTime stamp = GetTimeStamp();
    if (local != 0) {
        stamp = CClock::ConvertSmartlyFromUTCToLocal(stamp);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%03hu%02u%02u%04hu%02u%02u%02u", GetThisMessageType(),
                  static_cast<unsigned>(stamp.GetDay()), static_cast<unsigned>(stamp.GetMonth()),
                  static_cast<unsigned short>(stamp.GetYear()), static_cast<unsigned>(stamp.GetHour()),
                  static_cast<unsigned>(stamp.GetMinute()), static_cast<unsigned>(stamp.GetSecond()));
    return text;
}

std::string CGsmInCabMessage::FormatInCabPin(std::uint16_t pin) {
    char text[16];
    // 0x84D2 gives "1234N" and 0x04D2 gives "1234D"; a PIN above 9999 widens the text to five
    // digits.
    std::snprintf(text, sizeof text, "%04hu%c", static_cast<unsigned short>(pin & 0x7FFF),
                  (pin & 0x8000) != 0 ? 'N' : 'D');
    return text;
}

std::uint16_t CGsmInCabMessage::CorrectGrade(std::uint16_t grade) {
    switch (grade) {
        case 110: return 100;
        case 120: return 130;
        case 140: return 90;
        default: return grade;
    }
}

std::uint32_t CGsmInCabMessage::CorrectReference(const std::uint32_t& reference) {
    constexpr std::uint32_t kLostLeadingDigit = 1000000;
    // 234567 becomes 1234567, and 0 becomes 1000000; 1000000 itself is unchanged.
    return reference < kLostLeadingDigit ? reference + kLostLeadingDigit : reference;
}
