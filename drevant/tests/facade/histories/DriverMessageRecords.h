// Records for the driver-message tests, with the serials the tests choose:
// "YYMMDDhhmmss" + "001" + the type digit.
#pragma once

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/SmsLogRecords.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace driver_messages_test {

inline std::string Serial(const std::string& dateTime, char type)
{
    return dateTime + "001" + type;
}

// An in-cab text (type '0') with the serial of that date-time.
inline CGsmUploadInCabFreeText InCab(const std::string& text, const std::string& dateTime, bool urgent = true)
{
    CGsmUploadInCabFreeText record(text, urgent, std::uint32_t {0x3}, false, 1);
    std::memcpy(record.GetMessagePointer() + offsetof(SFreeTextRaw<111>, serial), Serial(dateTime, '0').data(),
                CDisplayMessage::s_nSerialLength);
    record.UpdateCheckSum();
    return record;
}

// A driver's reply ('2') or report ('3') by data call.
inline CGsmDownloadCannedMessage Canned(const std::string& dateTime, char type, int sentSecond = 0)
{
    return CGsmDownloadCannedMessage(Serial(dateTime, type), 1, "OK", COleDateTime(2026, 5, 4, 12, 0, sentSecond),
                                     type == '2', false);
}

}  // namespace driver_messages_test
