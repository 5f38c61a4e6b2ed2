// The check the waypoint page makes of a latitude or longitude box when the
// user leaves it, and the message it shows for a text it refuses.
//
// The untouched default texts ("N00.00.00.0", "E000.00.00.0") pass as they
// stand; any other text goes to the coordinate parser, and a refusal gives
// "Error: Waypoint Latitude '<id>'\n" (or "Longitude") followed by the
// reason of the parser's code. Codes without a reason (success, or anything
// outside the parser's fourteen refusals) give the head alone.
//
// Invariant: window-free and total: any bytes, of any length, give either
// nothing or a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace MptpWaypointCheck {

// The reason shown for a parser code; empty for a code without one.
std::string_view Reason(int code);

// The message of a refused coordinate of the waypoint with that id.
std::string CoordinateErrorMessage(int code, const std::string& id, bool latitude);

// The parser's code for a box's text: success for the default text.
int CheckCode(const std::string& text, bool latitude);

// The message to show for a box's text, or nothing when it passes.
std::optional<std::string> Check(const std::string& text, const std::string& id, bool latitude);

}  // namespace MptpWaypointCheck
