/*
 * Exercises the overview map window from outside. Messages go in directly or through a relay, and
 * the outcome is read from rendered pixels, the view's stored bounds, the context menu and the
 * messages another dispatcher receives. Settings live in the fixture and are shared with each
 * window a test builds, so a change made through the menu can be read back there. The relay cases
 * connect a slot per window first and take it off again before its target goes away.
 */
#include "lumvex/views/overview/OverviewMapWindow.h"

#include "drevant/facade/Drevant.h"
#include "drevant/facade/relay/WindowMessageRelay.h"

#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace overview_map_window_cases {

namespace {

using namespace overview;

// Only autoPan is really stored; the other setters drop their value, so zoom reads 500 whatever
// the window writes.
class FixedSettings : public IOverviewSettings {
public:
    std::string Geoset() const override { return "none.gst"; }
    void SetGeoset(const std::string&) override {}
    bool AutoPan() const override { return autoPan; }
    void SetAutoPan(bool on) override { autoPan = on; }
    short ZoomLevel(int) const override { return 500; }
    void SetZoomLevel(int, short) override {}
    std::string MapsPath() const override { return "/nonexistent"; }
    bool autoPan = true;
};

class OverviewMapWindowTest : public testing::Test, public uitest::WithApp {
protected:
    // The services are registered by bare pointer, so TearDown clears it before the fixture's
    // members are destroyed.
    void SetUp() override { platform::SetUserServices(&m_boxes); }
    void TearDown() override { platform::SetUserServices(nullptr); }

    platform::RecordingUserServices m_boxes;
    // Outlives the windows made in the test bodies, which write their Auto-Pan changes into this
    // object.
    FixedSettings m_settings;
};

// The main map's area, sent through the relay's receiver, shows as a red
// outline at the area's corners, hatched inside.
TEST_F(OverviewMapWindowTest, DrawsTheMainMapsAreaAsARedRectangle)
{
    COverviewMapWindow window(m_settings);
    window.resize(300, 300);
    window.show();
    // The centre is the midpoint of the area used below (-3 to -1, 53 to 55), which keeps the
    // rectangle around the middle of the window.
    window.MapControl().SetCenter(-2, 54);
    window.MapControl().SetZoom(400);
    const platform::GeoRect area{-3, 53, -1, 55};
    window.Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
    window.Send(platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(area));  // not the overview's

    const QImage shot = uitest::Shot(window, "overview");
    // Corners go through the window's own conversion, so the expected pixels follow its projection
    // and zoom.
    const QPointF topLeft = window.MapControl().ConvertToScreen({area.west, area.north});
    const QPointF bottomRight = window.MapControl().ConvertToScreen({area.east, area.south});
    // One red pixel in the 3 by 3 block is enough, which absorbs the truncation to whole pixels.
    const auto isRed = [&shot](QPointF p) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = shot.pixelColor(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(isRed({(topLeft.x() + bottomRight.x()) / 2, topLeft.y()}));
    EXPECT_TRUE(isRed({topLeft.x(), (topLeft.y() + bottomRight.y()) / 2}));
    EXPECT_TRUE(isRed({(topLeft.x() + bottomRight.x()) / 2, bottomRight.y()}));
    // Inside, the fill is a hatch of red lines over the map, never solid.
    const QPoint centre((topLeft.x() + bottomRight.x()) / 2, (topLeft.y() + bottomRight.y()) / 2);
    // Counts red in a 9 by 9 block, 81 pixels. The limits below accept 1 to 39, as 81 / 2 is 40:
    // no fill gives 0 and a solid one 81, and both fail.
    int red = 0;
    for (int dx = -4; dx <= 4; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) {
            const QColor c = shot.pixelColor(centre.x() + dx, centre.y() + dy);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 81 / 2);
    EXPECT_EQ(window.View().GetRectangleId() != -1, true);
}

TEST_F(OverviewMapWindowTest, MenuHasAutoPanAsDefaultWithItsCheckAndTheToolsRadioMark)
{
    COverviewMapWindow window(m_settings);
    window.View().OnCommand(kCmdZoomIn);
    // The caller owns the menu. Declared after the window, it is also destroyed before it.
    std::unique_ptr<QMenu> menu(window.CreateMenu(nullptr));
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text(), "Auto-Pan");
    EXPECT_TRUE(menu->defaultAction()->isChecked());
    for (QAction* action : menu->actions()) {
        const unsigned command = action->data().toUInt();
        // Only the tool commands exclude one another. Auto-Pan is checked as well, so its command
        // has to lie outside this range.
        if (command >= kCmdSelectArea && command <= kCmdZoomOut) {
            EXPECT_EQ(action->isChecked(), command == kCmdZoomIn) << command;
        }
    }
    // The command must have switched the map control's tool too, not just the menu mark.
    EXPECT_EQ(window.MapControl().GetCurrentTool(), 1003);
    // Triggering turns the setting from true to false; a menu built afterwards shows the new
    // state.
    menu->defaultAction()->trigger();
    EXPECT_FALSE(m_settings.autoPan);
    std::unique_ptr<QMenu> again(window.CreateMenu(nullptr));
    EXPECT_FALSE(again->defaultAction()->isChecked());
}

// The overview on the back end's relay: it keeps only 0x87A0, and the area
// it posts reaches the main map's slot intact after the sender's copy is gone.
TEST_F(OverviewMapWindowTest, MeetsTheMainMapThroughTheRelay)
{
    // Keeps posted and sent messages in one list, in order of arrival, and takes over each message
    // by moving it.
    struct MainMap : platform::IDispatcher {
        void Post(platform::AppMessage message) override { received.push_back(std::move(message)); }
        intptr_t Send(platform::AppMessage message) override
        {
            received.push_back(std::move(message));
            return 0;
        }
        std::vector<platform::AppMessage> received;
    } mainMap;
    // Declared before the window and the slots so that it is destroyed after them; the window goes
    // on using the pointer it is given.
    drevant::CWindowMessageRelay relay;
    COverviewMapWindow window(m_settings);
    window.SetRelay(&relay);
    drevant::CWindowRelaySlot overviewSlot(platform::AppWindow::OverviewMapView, window);
    drevant::CWindowRelaySlot mainMapSlot(platform::AppWindow::MainMapView, mainMap);
    overviewSlot.Connect(relay);
    mainMapSlot.Connect(relay);

    const platform::GeoRect area{-3, 53, -1, 55};
    relay.Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
    ASSERT_TRUE(window.View().RectangleBounds());
    EXPECT_DOUBLE_EQ(window.View().RectangleBounds()->west, -3);

    // A drag without extent still yields an area: from the point (-2, 53) the east edge becomes
    // -1.9 and the north edge 53.1, a tenth of a degree out.
    window.View().OnToolUsedMap(kRectangleTool, -2, 53, -2, 53);
    // A count of one also shows that the rectangle message sent earlier did not land in the main
    // map's slot.
    ASSERT_EQ(mainMap.received.size(), 1u);
    EXPECT_EQ(mainMap.received[0].id, platform::WM_APP_SET_VIEW_PORT);
    const auto* sent = platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(mainMap.received[0]);
    ASSERT_NE(sent, nullptr);
    EXPECT_DOUBLE_EQ(sent->east, -1.9);
    EXPECT_DOUBLE_EQ(sent->north, 53.1);
    overviewSlot.Disconnect(relay);
    mainMapSlot.Disconnect(relay);
}

// The program's overview is on the back end's relay while it lives, and
// off it once destroyed.
TEST_F(OverviewMapWindowTest, ProgramOverviewConnectsToTheBackEndsRelayForItsLifetime)
{
    drevant::CWindowMessageRelay& relay = drevant::CDrevant::GetInstance().GetWindowsMessageRelay();
    const platform::GeoRect area{-3, 53, -1, 55};
    QWidget* widget = CreateOverviewMapView(nullptr);
    auto* window = dynamic_cast<COverviewMapWindow*>(widget);
    ASSERT_NE(window, nullptr);
    relay.Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
    EXPECT_TRUE(window->View().RectangleBounds());
    delete widget;
    // Nothing is expected of this send except that it returns: a slot left connected would pass
    // the message to a deleted window.
    relay.Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
}

}  // namespace

}  // namespace overview_map_window_cases
