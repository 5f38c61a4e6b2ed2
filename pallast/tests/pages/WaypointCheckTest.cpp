// The check of a waypoint's latitude or longitude box when the user leaves
// it: which typed texts it refuses, with which reason, and the message that
// names the box and the waypoint.
#include "pallast/pages/MptpWaypointCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct CheckCase {
    std::string text;
    bool latitude;
    int code;
    std::string reason;
};

const CheckCase kCases[] = {
    // Passing: the untouched defaults, the page's own display form, typed forms.
    {"N00.00.00.0", true, 0, ""},
    {"E000.00.00.0", false, 0, ""},
    {"051\xB0 30' 00.5\" N", true, 0, ""},
    {"000\xB0 07' 24.4\" W", false, 0, ""},
    {"-51.5", true, 0, ""},
    {"W0 7 30", false, 0, ""},
    // Refused, one typed text for each code a text can reach.
    {"", true, 1, "An empty value has been entered"},
    {"   ", false, 1, "An empty value has been entered"},
    {"?51", true, 2, "An Invalid prefix character has been entered"},
    {"N", true, 3, "An invalid character value has been entered"},
    {"N12.34.56,5", true, 6, "An invalid degree value has been entered"},  // the phone's own form
    {"51 60", true, 7, "An invalid minute value has been entered"},
    {"51 30 60", false, 8, "An invalid second value has been entered"},
    {"51 30 10. 5", true, 9, "An invalid fractional seconds value has been entered"},
    {"51 30 10 5", false, 10, "Missing decimal point before fractional seconds value"},
    {"90.01", true, 11, "An invalid latitude degree value has been entered"},
    {"200", false, 12, "An invalid longitude degree value has been entered"},
    {"E000.00.00.0", true, 13, "An invalid latitude prefix character has been entered"},
    {"N00.00.00.0", false, 14, "An invalid longitude prefix character has been entered"},
};

TEST(WaypointCheckTest, EachRefusalGivesTheReasonOfItsCode)
{
    for (const CheckCase& c : kCases) {
        EXPECT_EQ(MptpWaypointCheck::CheckCode(c.text, c.latitude), c.code) << c.text;
        const std::optional<std::string> message = MptpWaypointCheck::Check(c.text, "012", c.latitude);
        if (c.code == 0) {
            EXPECT_EQ(message, std::nullopt) << c.text;
            continue;
        }
        const std::string head = c.latitude ? "Error: Waypoint Latitude '012'\n" : "Error: Waypoint Longitude '012'\n";
        EXPECT_EQ(message, head + c.reason) << c.text;
    }
}

// Codes 4 and 5 (a separator with nothing behind it) are never answered for
// a typed text, since the parser drops what follows the last digit; their
// reasons stand all the same. Codes outside 1 to 14 give the head alone.
TEST(WaypointCheckTest, MessagesOfEveryCode)
{
    EXPECT_EQ(MptpWaypointCheck::CoordinateErrorMessage(12, "005", false),
              "Error: Waypoint Longitude '005'\nAn invalid longitude degree value has been entered");
    EXPECT_EQ(MptpWaypointCheck::CoordinateErrorMessage(4, "030", true),
              "Error: Waypoint Latitude '030'\nMinute value is empty");
    EXPECT_EQ(MptpWaypointCheck::CoordinateErrorMessage(5, "001", true),
              "Error: Waypoint Latitude '001'\nSecond value is empty");
    for (int code : {0, 15, -1, 1000})
        EXPECT_EQ(MptpWaypointCheck::CoordinateErrorMessage(code, "001", false), "Error: Waypoint Longitude '001'\n")
            << code;
}

}  // namespace
