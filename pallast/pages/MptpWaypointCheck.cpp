/*
 * Decides whether a coordinate text is acceptable and words the refusal if it is not. Check asks
 * CheckCode for a parser code and turns anything but success into a message, whose second line
 * comes from the reason table. Nothing is kept between calls, and the parsed degrees are thrown
 * away.
 */
#include "pallast/pages/MptpWaypointCheck.h"

#include "pallast/parameters/MptpWayPoints.h"
#include "pallast/parameters/MptpFields.h"
#include "shared/geo/OrbelMetrics.h"

#include <array>

namespace MptpWaypointCheck {

namespace {

// The reasons of the parser's refusals, by code (1 to 14).
constexpr std::array<std::string_view, 15> kReasons{
    "",
    "An empty value has been entered",
    "An Invalid prefix character has been entered",
    "An invalid character value has been entered",
    "Minute value is empty",
    "Second value is empty",
    "An invalid degree value has been entered",
    "An invalid minute value has been entered",
    "An invalid second value has been entered",
    "An invalid fractional seconds value has been entered",
    "Missing decimal point before fractional seconds value",
    "An invalid latitude degree value has been entered",
    "An invalid longitude degree value has been entered",
    "An invalid latitude prefix character has been entered",
    "An invalid longitude prefix character has been entered",
};

}  // namespace

std::string_view Reason(int code)
{
    // Tested before the cast, since -1 would become a huge index. Code 15 is past the end and
    // gives an empty text, as does code 0 through its blank entry.
    if (code < 0 || code >= static_cast<int>(kReasons.size())) return {};
    return kReasons[static_cast<std::size_t>(code)];
}

std::string CoordinateErrorMessage(int code, const std::string& id, bool latitude)
{
    // Code 4 for the latitude of 'A1' gives "Error: Waypoint Latitude 'A1'", a line break, then
    // "Minute value is empty".
    return MptpText::Format("Error: Waypoint %s '%s'\n", latitude ? "Latitude" : "Longitude", id.c_str()) +
           std::string(Reason(code));
}

int CheckCode(const std::string& text, bool latitude)
{
    const char* untouched =
        latitude ? CMptpTBIWayPoints::s_strDefaultLatitude : CMptpTBIWayPoints::s_strDefaultLongitude;
    // The comparison is exact: a default text with one extra space goes to the parser.
    if (text == untouched) return NOrbelMetrics::ePLL_Success;
    double degrees = 0.0;
    return latitude ? NOrbelMetrics::ParseLatitude(text, degrees) : NOrbelMetrics::ParseLongitude(text, degrees);
}

std::optional<std::string> Check(const std::string& text, const std::string& id, bool latitude)
{
    const int code = CheckCode(text, latitude);
    if (code == NOrbelMetrics::ePLL_Success) return std::nullopt;
    return CoordinateErrorMessage(code, id, latitude);
}

}  // namespace MptpWaypointCheck
