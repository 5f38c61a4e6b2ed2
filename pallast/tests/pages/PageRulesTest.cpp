// Which boxes of the settings pages are enabled for each phone type: the
// flags by type (open cells take a fixed value) and the boxes each page
// applies, in order.
#include "pallast/pages/MptpPageRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct FlagCase {
    std::string_view page;
    std::string_view flag;
    const char* expected;  // no unit, then type indexes 0 to 7: '1' on, '0' off
};

// The rule tables with their open cells resolved: off with no unit, the
// flag's initial value for a unit.
const FlagCase kFlagCases[] = {
    {MptpPage::kUser, "page", "011101101"},
    {MptpPage::kUser, "Threll Settings", "010000000"},
    {MptpPage::kUser, "Activity Timer", "011100000"},
    {MptpPage::kUser, "interval box", "011110111"},
    {MptpPage::kUser, "GPS Settings", "011111111"},
    {MptpPage::kUser, "Battery Settings", "011100000"},
    {MptpPage::kUser, "Battery Information", "011100000"},
    {MptpPage::kUser, "Port and Audio Settings", "011100000"},
    {MptpPage::kTelematic, "page", "011111111"},
    {MptpPage::kTelematic, "numbers and protocol", "011100001"},
    {MptpPage::kEmergency, "page", "011101101"},
    {MptpPage::kEnvironment, "page", "011101101"},
    {MptpPage::kEnvironment, "call name", "011110111"},
    {MptpPage::kServiceSecurity, "page", "011101101"},
    {MptpPage::kServiceSecurity, "security code", "011111111"},
    {MptpPage::kServiceSecurity, "assistance and callers", "010001000"},
    {MptpPage::kStatusMessage, "page", "011100001"},
    {MptpPage::kDigitalPins, "page", "001000000"},
    {MptpPage::kAnaloguePins, "page", "011000000"},
    {MptpPage::kLog, "page", "011101001"},
    {MptpPage::kLog, "clear position log", "011101001"},
    {MptpPage::kCrypt, "page", "010010001"},
    {MptpPage::kTracking, "page", "011000000"},
    {MptpPage::kWaypoints, "page", "011010000"},
    {MptpPage::kWaypoints, "activity columns", "011000000"},
    {MptpPage::kWaypoints, "radius column", "011000000"},
};

TEST(PageRulesTest, FlagsFollowTheTypeAlone)
{
    for (const FlagCase& c : kFlagCases) {
        for (int column = 0; column < 9; ++column) {
            // Two different histories before the call under test.
            for (int before : {0, 3}) {
                CMptpPageState state(c.page);
                state.SetUnitType(true, before);
                state.SetUnitType(column > 0, column > 0 ? column - 1 : 0);
                EXPECT_EQ(state.Flag(c.flag), c.expected[column] == '1')
                    << c.page << ": " << c.flag << ", column " << column << ", after type " << before;
            }
        }
    }
}

TEST(PageRulesTest, TypeOutsideTheModelsCountsAsUnknown)
{
    CMptpPageState state(MptpPage::kDigitalPins);
    state.SetUnitType(true, 42);
    EXPECT_FALSE(state.Flag("page"));
    state.SetUnitType(true, 1);
    EXPECT_TRUE(state.Flag("page"));
}

using Boxes = std::vector<std::pair<int, bool>>;

TEST(PageRulesTest, GroupBoxesFollowThePageBoxInOrderWhileThePageIsOn)
{
    struct Case {
        std::string_view page;
        bool selected;
        int type;
        Boxes expected;
    };
    const Case cases[] = {
        {MptpPage::kUser, false, 0, {{6412, false}}},
        {MptpPage::kUser, true, 3, {{6412, false}}},
        {MptpPage::kUser,
         true,
         4,
         {{6412, true},
          {6439, false},
          {6440, false},
          {6438, false},
          {6445, true},
          {6444, false},
          {6446, false},
          {6759, false}}},
        {MptpPage::kServiceSecurity, true, 1, {{6412, true}, {6452, true}, {6450, false}, {6442, false}}},
        {MptpPage::kTelematic, true, 3, {{6412, true}, {6441, false}, {6448, false}}},
        {MptpPage::kCrypt, true, 1, {{6412, false}}},
        // The log page's clear position log box follows its own flag.
        {MptpPage::kLog, true, 3, {{6412, false}, {6447, false}}},
        {MptpPage::kLog, true, 2, {{6412, true}, {6447, true}}},
        // The waypoint page's column boxes follow their flags whatever the
        // page flag is, and are off with no unit selected.
        {MptpPage::kWaypoints, true, 1, {{6412, true}, {6652, true}, {6653, true}}},
        {MptpPage::kWaypoints, true, 3, {{6412, true}, {6652, false}, {6653, false}}},
        {MptpPage::kWaypoints, false, 0, {{6412, false}, {6652, false}, {6653, false}}},
        {MptpPage::kStatusMessage, true, 7, {{6435, true}}},
        {MptpPage::kAnaloguePins, true, 2, {{6408, false}}},
    };
    for (const Case& c : cases) {
        CMptpPageState state(c.page);
        state.SetUnitType(c.selected, c.type);
        EXPECT_EQ(state.BoxesToApply(), c.expected) << c.page << " type " << c.type;
    }
}

TEST(PageRulesTest, EachPageClassHasOneSharedState)
{
    CMptpPageState& state = MptpPageState(MptpPage::kCrypt);
    EXPECT_EQ(&state, &MptpPageState(MptpPage::kCrypt));
    EXPECT_NE(&state, &MptpPageState(MptpPage::kUser));
    state.SetShown(true);
    EXPECT_TRUE(MptpPageState(MptpPage::kCrypt).IsShown());
    state.SetShown(false);
}

}  // namespace
