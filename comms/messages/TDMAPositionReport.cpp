/*
 * Registers the position report class at static initialisation, builds a report from a decoded
 * position and formats it as one line of debug text.
 */
#include "comms/messages/TDMAPositionReport.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"

namespace {

const CMessageClassRegistration<CTDMAPositionReportOutputNMsg> s_registration;

}  // namespace

CTDMAPositionReportOutputNMsg::CTDMAPositionReportOutputNMsg(const CVehiclePos& position, int sourceId,
                                                             char differentialFlag, char messageTypeFlag) {
    SetVehiclePos(position);
    // Guards the narrowing cast: 65535 is stored, while -1 or 70000 leaves the field as it was.
    if (sourceId >= 0 && sourceId <= 0xFFFF) {
        m_raw.sourceId = static_cast<std::uint16_t>(sourceId);
    }
    SetDifferentialFlag(differentialFlag);
    SetMessageTypeFlag(messageTypeFlag);
}

std::string CTDMAPositionReportOutputNMsg::FormatDebugData() const {
    // Source is padded to three digits, so 7 prints as 007.
    return FormatMessageText(
        "CTDMAPositionReportOutputNMsg:   Source=%03d  Time=%s  Lat=%s  Long=%s  Speed=%s  Heading=%s Diff=%s",
        GetSourceID(), NOrbelGlobals::FormatDebugDateTime(GetTimeStamp()).c_str(), GetLatitudeString().c_str(),
        GetLongitudeString().c_str(), GetSpeedKphString(true).c_str(), GetCourseString(true).c_str(),
        GetDifferentialFlag().c_str());
}
