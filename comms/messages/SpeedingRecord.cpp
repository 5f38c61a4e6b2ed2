/*
 * Decodes the speeding-specific fields of the record: event type, event speed, distance and time
 * of the last fix. The event speed is brought to metres per second in one place, and the other
 * units, the rounded figure and its text are derived from that step by step. The debug line draws
 * on the same getters.
 */
#include "comms/messages/SpeedingRecord.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"

namespace {

const CMessageClassRegistration<CGsmDownloadSpeeding> s_registration;

// Largest value the one-byte distance field can hold.
constexpr std::uint16_t kLargestDistance = 0xFF;

}  // namespace

// Limits before narrowing: 300 is stored as 255, where a bare cast would leave 44.
void CGsmDownloadSpeeding::SetRawDistance(std::uint16_t raw)
{
    m_raw.distance = static_cast<std::uint8_t>(raw > kLargestDistance ? kLargestDistance : raw);
}

std::string CGsmDownloadSpeeding::GetSpeedingEventTypeString() const
{
    // The type is a cast of the raw byte, so values such as 0 or 3 can arrive here and fall to
    // "Error".
    switch (GetSpeedingEventType()) {
    case eSpeedingStart: return "Start";
    case eSpeedingEnd: return "End";
    default: return "Error";
    }
}

// The wire value is not plain metres per second; conversions to other units must start here and
// not from the raw field.
double CGsmDownloadSpeeding::GetSpeedingEventMs() const { return NOrbelMetrics::CorrectSpeedScale(m_raw.eventSpeed); }

double CGsmDownloadSpeeding::GetSpeedingEventKph() const
{
    return NOrbelMetrics::MetresPerSecondToKph(GetSpeedingEventMs());
}

double CGsmDownloadSpeeding::GetSpeedingEventMph() const
{
    return NOrbelMetrics::MetresPerSecondToMph(GetSpeedingEventMs());
}

double CGsmDownloadSpeeding::GetSpeedingEventKnots() const
{
    return NOrbelMetrics::MetresPerSecondToKnots(GetSpeedingEventMs());
}

int CGsmDownloadSpeeding::GetSpeedingEventKphRounded() const
{
    return NOrbelMetrics::WholeSpeed(GetSpeedingEventKph());
}

std::string CGsmDownloadSpeeding::GetSpeedingEventKphString(bool withUnit) const
{
    // Pads with zeros to three digits: 87 gives "087", or "087kph" with the unit.
    return FormatMessageText("%.3i%s", GetSpeedingEventKphRounded(), withUnit ? "kph" : "");
}

COleDateTime CGsmDownloadSpeeding::GetTimeOfLastGPSFix() const
{
    // The seconds are turned into a UTC date first and then into local time. The braces pass a
    // temporary copy, so no reference has to bind to the packed member.
    return CClock::ConvertSmartlyFromUTCToLocal(CClock::ConvertDWORD2COleDateTime(std::uint32_t{m_raw.fixTime}));
}

std::string CGsmDownloadSpeeding::FormatDebugData() const
{
    // Speed is the fix's own speed and EventSpeed the one that set the event off; FixTime prints
    // in local time.
    return DebugHead("CGsmDownloadSpeeding") +
           FormatMessageText(" Speed=%s Course=%s Lat=%.6f Long=%.6f EventType=%s EventSpeed=%s FixTime=%s Rx=%s",
                             GetSpeedKphString(true).c_str(), GetCourseString(true).c_str(), GetLatitude(),
                             GetLongitude(), GetSpeedingEventTypeString().c_str(),
                             GetSpeedingEventKphString(true).c_str(),
                             NOrbelGlobals::FormatDebugDateTime(GetTimeOfLastGPSFix()).c_str(),
                             CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix()).c_str());
}
