// Fuzz target: any bytes as the latitude and longitude texts of a waypoint
// row (split at the first NUL, or halves), through the waypoint page's check
// and into the waypoint itself. The check must answer nothing or a message
// naming its box; a refused text must have a reason unless the code has
// none; a text the check passes (but the untouched default) must set the waypoint's position, and the
// position's own text must read back to the same position unchanged.
#include "pallast/pages/MptpWaypointCheck.h"
#include "pallast/parameters/MptpWayPoints.h"
#include "shared/geo/OrbelMetrics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Exercise(const std::string& text, bool latitude)
{
    const int code = MptpWaypointCheck::CheckCode(text, latitude);
    const auto message = MptpWaypointCheck::Check(text, "007", latitude);
    if (message.has_value() != (code != NOrbelMetrics::ePLL_Success)) std::abort();
    if (message) {
        const std::string head = latitude ? "Error: Waypoint Latitude '007'\n" : "Error: Waypoint Longitude '007'\n";
        if (message->rfind(head, 0) != 0) std::abort();
        if (code >= 1 && code <= 14 && message->size() == head.size()) std::abort();
        return;
    }
    const char* untouched =
        latitude ? CMptpTBIWayPoints::s_strDefaultLatitude : CMptpTBIWayPoints::s_strDefaultLongitude;
    if (text == untouched) return;  // passes as it stands, unread
    CMptpTBIWayPoints waypoint;
    const bool set = latitude ? waypoint.SetLatitude(text) : waypoint.SetLongitude(text);
    if (!set) std::abort();
    CMptpTBIWayPoints shown = waypoint;
    shown.ClearChanged();
    const std::string again = latitude ? shown.GetLatitudeText() : shown.GetLongitudeText();
    if (!(latitude ? shown.SetLatitude(again) : shown.SetLongitude(again)) || shown.IsChanged()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::size_t at = split == std::string::npos ? size / 2 : split;
    Exercise(bytes.substr(0, at), true);
    Exercise(bytes.substr(std::min(at + 1, size)), false);
    return 0;
}
