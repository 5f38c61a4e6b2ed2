// The message table against the windows' relay filters as the system
// defines them: for each of the fifteen windows the numbers its relay slot
// keeps, given as the ranges and single numbers the design lists.
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using platform::AppWindow;
using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// One window with the numbers its relay slot keeps, as inclusive ranges; a single number is a
// range whose two ends are equal.
struct FilterCase {
    AppWindow window;
    Ranges kept;
};

// The same number may stand under several windows: 0x8101 is kept by both MainFrame and
// ModemStatusWindow, and 0x8120 by the call request queue and history windows.
const std::vector<FilterCase> kFilters = {
    {AppWindow::HandlerWindow, {{0x810E, 0x810E}, {0x81F5, 0x81F5}, {0x8200, 0x8210}, {0x8212, 0x8212}}},
    {AppWindow::MainFrame,
     {{0x8101, 0x8101}, {0x81B1, 0x81B1}, {0x81B6, 0x81B6}, {0x81BB, 0x81BB}, {0x81E3, 0x81E3}, {0x81E5, 0x81E5},
      {0x81E8, 0x81E8}, {0x81FA, 0x81FD}, {0x8703, 0x8704}}},
    {AppWindow::MainMapView,
     {{0x8180, 0x818B}, {0x818D, 0x818D}, {0x818F, 0x818F}, {0x8193, 0x81A4}, {0x81F4, 0x81F4}, {0x8690, 0x8691},
      {0x86FC, 0x86FC}}},
    {AppWindow::ToteView, {{0x81B0, 0x81B3}, {0x81B5, 0x81BC}, {0x81C0, 0x81C0}}},
    {AppWindow::TrackReplayView, {{0x81C1, 0x81C1}, {0x8211, 0x8211}, {0x8213, 0x8213}, {0x8800, 0x8801}}},
    {AppWindow::OverviewMapView, {{0x87A0, 0x87A0}}},
    {AppWindow::MessageView, {{0x81D0, 0x81D2}}},
    {AppWindow::ModemStatusWindow, {{0x8101, 0x8102}, {0x810F, 0x8111}}},
    {AppWindow::DiagnosticView, {{0x8104, 0x8104}}},
    {AppWindow::EventHistoryWindow, {{0x8160, 0x8162}}},
    {AppWindow::SmsHistoryWindow, {{0x8170, 0x8172}}},
    {AppWindow::CallRequestQueueWindow, {{0x8120, 0x8120}, {0x8123, 0x8124}}},
    {AppWindow::CallNotificationQueueWindow, {{0x8125, 0x8126}}},
    {AppWindow::CallRequestHistoryWindow, {{0x8120, 0x8120}, {0x8140, 0x8141}}},
    {AppWindow::CallNotificationHistoryWindow, {{0x8125, 0x8125}, {0x8150, 0x8151}}},
};

// Both ends count: for HandlerWindow 0x8210 is found in the third range and 0x8212 in the fourth,
// while 0x8211 lies between them and gives false.
bool InRanges(const Ranges& ranges, uint32_t id)
{
    for (const auto& [first, last] : ranges) {
        if (id >= first && id <= last) {
            return true;
        }
    }
    return false;
}

TEST(AppMessagesTest, TableListsEveryNumberOnceAscendingAndFindsEach)
{
    // Pins the number of rows: adding or removing a message means changing this too.
    ASSERT_EQ(platform::kAppMessageCount, 136u);
    // Strictly less than the row before rules out duplicates as well as disorder.
    for (std::size_t i = 1; i < platform::kAppMessageCount; ++i) {
        EXPECT_LT(platform::kAppMessageTable[i - 1].id, platform::kAppMessageTable[i].id) << i;
    }
    for (const auto& info : platform::kAppMessageTable) {
        // Compares addresses, so the lookup must give the table's own row, not a copy of it.
        EXPECT_EQ(platform::FindAppMessage(info.id), &info);
        EXPECT_GE(info.id, 0x8000u);
    }
    EXPECT_EQ(platform::FindAppMessage(0x818C), nullptr);  // inside a kept range, but unused
    EXPECT_EQ(platform::FindAppMessage(0x81B4), nullptr);
    EXPECT_EQ(platform::FindAppMessage(0x7FFF), nullptr);
    EXPECT_EQ(platform::FindAppMessage(0x9000), nullptr);
}

TEST(AppMessagesTest, EachWindowsRelayFilterKeepsExactlyItsNumbers)
{
    // Together with the size of seen at the end this proves one case per window: if the counts
    // match and no window repeats, none is missing.
    ASSERT_EQ(kFilters.size(), platform::kAppWindowCount);
    std::set<AppWindow> seen;
    for (const FilterCase& filter : kFilters) {
        seen.insert(filter.window);
        // Tries all 4096 numbers, so one kept by mistake fails just as a missing one does.
        for (uint32_t id = 0x8000; id < 0x9000; ++id) {
            // A number inside a range is expected only when the table lists it, so a range may
            // span unused numbers.
            const bool expected = InRanges(filter.kept, id) && platform::FindAppMessage(id) != nullptr;
            EXPECT_EQ(platform::RelayKeeps(filter.window, id), expected)
                << "window " << static_cast<int>(filter.window) << " number 0x" << std::hex << id;
        }
    }
    EXPECT_EQ(seen.size(), platform::kAppWindowCount);
}

TEST(AppMessagesTest, RoadsOfTheMessagesThatTravelMoreThanOneWay)
{
    struct RoadCase {
        uint32_t id;
        uint32_t roads;
    };
    const RoadCase cases[] = {
        {platform::WM_APP_MODEM_NOT_RESPONDING, platform::kRoadRelaySend | platform::kRoadRelayPost},
        {platform::WM_APP_EVENT_RAISED, platform::kRoadRelaySend | platform::kRoadRelayPost},
        {platform::WM_APP_SET_VIEW_PORT, platform::kRoadRelaySend | platform::kRoadRelayPost},
        {platform::WM_APP_REFRESH_ALL_ADDRESSES, platform::kRoadRelaySend | platform::kRoadRelayPost},
        {platform::WM_APP_OBTAIN_DRIVER_PRESETS, platform::kRoadMainFrame | platform::kRoadRelaySend},
        {platform::WM_APP_LOAD_MAP_PROPERTIES, platform::kRoadNone},
        {platform::WM_APP_CALL_REQUEST_QUEUED, platform::kRoadQueueReport},
        {platform::WM_APP_SPLASH_TEXT, platform::kRoadSplash},
        {platform::WM_APP_UPDATE_PROGRESS_BAR, platform::kRoadThread},
        {platform::WM_APP_WAIT_CURSOR, platform::kRoadMainFrame},
    };
    for (const RoadCase& c : cases) {
        // Compares the whole set of flags, so an extra road fails like a missing one. The row is
        // read straight from the lookup, so a case may only name a number the table lists.
        EXPECT_EQ(platform::FindAppMessage(c.id)->roads, c.roads) << std::hex << c.id;
    }
    // A message only sent to the main frame directly is kept by no relay slot.
    EXPECT_EQ(platform::FindAppMessage(platform::WM_APP_WAIT_CURSOR)->relayKeptBy, 0u);
}

}  // namespace
