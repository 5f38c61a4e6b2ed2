/*
 * Builds the display texts of the two unit events: the more-info text comes from the inherited fix
 * part, the SOS description from RTF fragments joined in reading order.
 */
#include "comms/fleet/UnitEvents.h"

namespace {
// Constructed during static initialisation, which registers the SOS event without a call from
// elsewhere.
const NDynamicCreation::CFactoryRegistration<COrbelSOSEvent> s_sosFactory;

constexpr std::string_view kSosTitle = R"(\plain\f2\fs48\cf1 'SOS'\plain\f5\fs24\cf0\par)";
constexpr std::string_view kSosTriggeredBy = R"(\plain\f4\fs24\cf0 The panic alarm was triggered by:\par)";
}  // namespace

std::string LocationStateText(const COrbelEventFix& fix)
{
    return fix.IsFixValid() ? "Location Known" : "Location Pending";
}

std::string COrbelSOSEvent::GetMoreInfoText() const { return LocationStateText(*this); }

std::string COrbelSOSEvent::GetRTFDescription() const
{
    std::string rtf(EventRtf::kHeader);
    rtf.append(kHeading).append(kSosTitle).append(EventRtf::kParagraphEnd).append(kSosTriggeredBy);
    rtf += GetRTFSource();
    rtf.append(EventRtf::kParagraphEnd);
    return rtf + GetRTFRaisedAt() + GetRTFReceivedAt() + GetRTFClosing();
}

std::string COrbelPositionUpdateEvent::GetMoreInfoText() const { return LocationStateText(*this); }
