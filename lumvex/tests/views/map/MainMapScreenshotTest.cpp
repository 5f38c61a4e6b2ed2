// Pictures of the main map window with units on it, taken offscreen.
#include "MainMapTestSupport.h"

#include "lumvex/tests/views/replay/TrackFixtures.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/trail/TrackTrail.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "zentrice/logdb/MessageCollection.h"

#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

using maptest::kLat;
using maptest::kLon;
// Red and blue hold the same byte, so the value means one colour in COLORREF's order and in
// QRgb's.
constexpr std::uint32_t kScreenshotUnitColour = 0xC800C8;  // COLORREF: RGB(200, 0, 200)

bool IsUnitColour(QRgb p)
{
    // Limits instead of exact values let blended edge pixels count too; the unit's 200 clears the
    // 150 with room to spare.
    return qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) > 150;
}
bool IsLabelBlue(QRgb p)
{
    return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200;
}
bool IsLabelYellow(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 100;
}
bool IsRingRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool IsMagenta(QRgb p)
{
    // Red and blue must exceed 200, so a unit drawn in the test's own 200 does not pass as a trail
    // arrow.
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200;
}
bool IsOrange(QRgb p)
{
    // Green from 91 to 169 keeps orange apart from the ring's red, below 60, and the label's
    // yellow, above 200.
    return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 170 && qBlue(p) < 60;
}
bool IsBlack(QRgb p)
{
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

// Which way an arrow of the test's colour in the box points, as a compass
// (0 up, 90 right, 180 down, 270 left): it lies along the longer side of
// its bounds, and a quarter of the way in from its head it is wider than a
// quarter of the way in from its tail (the head against the shaft).
int ArrowPointing(const QImage& image, const QPoint& centre, int half, const std::function<bool(QRgb)>& test)
{
    // A null rectangle united with a pixel's becomes that pixel's, so the first match starts the
    // bounds and later ones widen them.
    QRect bounds;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y) {
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            if (image.rect().contains(x, y) && test(image.pixel(x, y))) {
                bounds = bounds.united(QRect(x, y, 1, 1));
            }
        }
    }
    // Only the four main directions can come out. A tie gives 270 or 180, so callers check a pixel
    // count as well.
    if (bounds.width() >= bounds.height()) {
        // With bounds 20 wide the two columns lie 5 in from either side; 9 matching pixels in the
        // right one against 3 in the left put the head on the right, which gives 90.
        const int quarter = bounds.width() / 4;
        const int left = uitest::CountPixels(image, QRect(bounds.left() + quarter, bounds.top(), 1, bounds.height()), test);
        const int right = uitest::CountPixels(image, QRect(bounds.right() - quarter, bounds.top(), 1, bounds.height()), test);
        return right > left ? 90 : 270;
    }
    const int quarter = bounds.height() / 4;
    const int top = uitest::CountPixels(image, QRect(bounds.left(), bounds.top() + quarter, bounds.width(), 1), test);
    const int bottom = uitest::CountPixels(image, QRect(bounds.left(), bounds.bottom() - quarter, bounds.width(), 1), test);
    return top > bottom ? 0 : 180;
}

class MainMapScreenshotTest : public testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&m_user);
        m_folder = fs::temp_directory_path() / ("main-map-shot-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        const fs::path geoset = maptest::WriteSampleGeoset(m_folder, kLon, kLat);
        // The window needs the fleet and the fleet needs the view, so the fleet is built first on
        // a reference to the still null pointer. The pointer is filled in below, before a test
        // adds its first unit, because the relay uses it unchecked.
        m_fleet = std::make_unique<maptest::TestFleet>(m_viewPointer);
        m_window = std::make_unique<CMainMapWindow>(geoset.string(), m_fleet.get());
        m_viewPointer = &m_window->View();
        m_window->resize(800, 600);
        m_window->show();
        m_window->View().OnMapLoadproperties();
        // Zoom and centre are set after the geoset load, so the view the geoset brings cannot
        // replace them.
        m_window->MapControl().SetMapUnit(1);
        m_window->MapControl().SetZoom(10.0);
        m_window->MapControl().SetCenter(kLon, kLat);
    }
    void TearDown() override
    {
        // The fleet goes while the view still exists, since its resources send map messages
        // through the relay as they are taken down.
        m_fleet.reset();
        m_window.reset();
        platform::SetUserServices(nullptr);
        fs::remove_all(m_folder);
    }

    QImage Shot() { return m_window->MapControl().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPoint At(double lon, double lat)
    {
        // The answer holds for the present zoom and centre, so it has to be asked after anything
        // that moves the map.
        const QPointF p = m_window->MapControl().ConvertToScreen({lon, lat});
        return p.toPoint();
    }
    // How many unit-coloured pixels each column of the box holds.
    static std::vector<int> Columns(const QImage& image, const QPoint& centre, int half)
    {
        // There are 2 * half + 1 entries with the centre's column in the middle: half 26 gives 53,
        // the centre at index 26. Reversing the vector therefore mirrors the picture about the
        // unit.
        std::vector<int> columns;
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            columns.push_back(uitest::CountPixels(image, QRect(x, centre.y() - half, 1, 2 * half + 1), IsUnitColour));
        }
        return columns;
    }

    platform::RecordingUserServices m_user;
    fs::path m_folder;
    CMainMapView* m_viewPointer = nullptr;
    std::unique_ptr<maptest::TestFleet> m_fleet;
    std::unique_ptr<CMainMapWindow> m_window;
};

TEST_F(MainMapScreenshotTest, AUnitHeadingWestIsDrawnMirrored)
{
    m_fleet->AddUnit("EAST", 'B', kScreenshotUnitColour);
    m_fleet->AddUnit("WEST", 'B', kScreenshotUnitColour);
    m_fleet->Move("EAST", kLon - 0.03, kLat + 0.02, 90, maptest::UtcNow());
    // 181 is one degree past south. The comparison with 90 holds only if such a unit is flipped
    // and not also turned by its heading.
    m_fleet->Move("WEST", kLon + 0.03, kLat + 0.02, 181, maptest::UtcNow());
    const QImage image = Shot();
    const int half = 26;
    const std::vector<int> east = Columns(image, At(kLon - 0.03, kLat + 0.02), half);
    std::vector<int> west = Columns(image, At(kLon + 0.03, kLat + 0.02), half);
    int total = 0;
    for (int c : east) {
        total += c;
    }
    // The limit below is a twentieth of this total, so a total of 201 allows a difference under
    // 10; far fewer pixels would leave nothing to compare.
    ASSERT_GT(total, 200);
    EXPECT_NE(east, west);  // the car is not symmetric
    std::reverse(west.begin(), west.end());
    // The two units' centres may round to pixels a column apart.
    int best = total;
    for (int shift = -2; shift <= 2; ++shift) {
        int difference = 0;
        // The two columns at either end are left out so that i + shift stays inside: of 53 columns
        // i runs from 2 to 50, and i + shift from 0 to 52.
        for (int i = 2; i + 2 < static_cast<int>(east.size()); ++i) {
            difference += std::abs(east[static_cast<size_t>(i)] - west[static_cast<size_t>(i + shift)]);
        }
        best = std::min(best, difference);
    }
    EXPECT_LT(best, total / 20) << "the west-heading unit is the east-heading one flipped";
    if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) {
        uitest::KeepPicture(image, "main-map-west-mirrored");
    }
}

TEST_F(MainMapScreenshotTest, TheLabelIsYellowOnBlueToTheUnitsRight)
{
    m_fleet->AddUnit("LBL", 'B', kScreenshotUnitColour);
    m_fleet->Move("LBL", kLon, kLat, 0, maptest::UtcNow());
    const QImage image = Shot();
    const QPoint unit = At(kLon, kLat);
    // Clear of where the selection ring would be (the default symbol size).
    const int start = static_cast<int>(CMainMapView::LabelOffsetX(mainmap::MainMapPrefs {}.vehicleSymbolSize));
    // The gap measured next is start - 24 wide, so this also keeps that box from being empty.
    EXPECT_GT(start, 40);
    const QRect right(unit.x() + start + 2, unit.y() - 4, 40, 26);
    // The box ends just short of the label: with start 41 it covers 22 to 38 pixels right of the
    // unit.
    EXPECT_EQ(uitest::CountPixels(image, QRect(unit.x() + 22, unit.y() - 4, start - 24, 26), IsLabelBlue), 0)
        << "the label under the ring's reach";
    // A box of the same size on the other side shows that the label is not centred on the unit or
    // drawn to its left.
    const QRect left(unit.x() - 58, unit.y() - 4, 40, 26);
    EXPECT_GT(uitest::CountPixels(image, right, IsLabelBlue), 400);
    EXPECT_GT(uitest::CountPixels(image, right, IsLabelYellow), 20);
    EXPECT_EQ(uitest::CountPixels(image, left, IsLabelBlue), 0);
}

TEST_F(MainMapScreenshotTest, TheSelectedUnitWearsARedRing)
{
    m_fleet->AddUnit("RING", 'B', kScreenshotUnitColour);
    m_fleet->AddUnit("OTHER", 'B', kScreenshotUnitColour);
    m_fleet->Move("RING", kLon - 0.03, kLat - 0.03, 0, maptest::UtcNow());
    m_fleet->Move("OTHER", kLon + 0.03, kLat - 0.03, 0, maptest::UtcNow());
    m_fleet->Resource("RING").SelectResourceInMap();
    const QImage image = Shot();
    const QPoint ring = At(kLon - 0.03, kLat - 0.03);
    const QPoint other = At(kLon + 0.03, kLat - 0.03);
    EXPECT_GT(uitest::CountPixels(image, QRect(ring.x() - 45, ring.y() - 45, 90, 90), IsRingRed), 200);
    // The unit that was not selected shows that the ring follows the selection and is not part of
    // the symbol.
    EXPECT_EQ(uitest::CountPixels(image, QRect(other.x() - 45, other.y() - 45, 90, 90), IsRingRed), 0);
}

TEST_F(MainMapScreenshotTest, AHiddenUnitDrawsNothing)
{
    m_fleet->AddUnit("HIDE", 'B', kScreenshotUnitColour);
    m_fleet->Move("HIDE", kLon, kLat, 0, maptest::UtcNow());
    const QPoint unit = At(kLon, kLat);
    // The box reaches 30 pixels left and 89 right of the unit, far enough to take in the start of
    // its label as well.
    const QRect around(unit.x() - 30, unit.y() - 30, 120, 60);
    // The unit has to be seen first, or finding no pixels after the hiding would prove nothing.
    ASSERT_GT(uitest::CountPixels(Shot(), around, IsUnitColour), 100);
    m_fleet->Resource("HIDE").SetHideUnitOnMap(true);
    m_fleet->Resource("HIDE").HideUnitOnMap(m_fleet->Vehicle("HIDE"));
    const QImage image = Shot();
    EXPECT_EQ(uitest::CountPixels(image, around, IsUnitColour), 0);
    EXPECT_EQ(uitest::CountPixels(image, around, IsLabelBlue), 0);
}

TEST_F(MainMapScreenshotTest, TheTrailIsMagentaArrowsTurnedByTheirCoursesWithABlackOnOrangeAlarm)
{
    auto track =
        std::make_shared<CMessageCollection>(CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractRTEvents);
    track->SetVehicleID("VAN7");
    track->SetTimeBetweenFixes(0);
    const int courses[] = {0, 90, 180, 270, 45, 135};
    const double spacing = 0.012;
    // Fixes run eastwards a minute apart, and the alarm follows them in both time and place, at 6
    // * spacing.
    for (int i = 0; i < 6; ++i) {
        MessagePtr fix = trackfix::Fix(COleDateTime(2024, 5, 1, 10, i, 0), kLon + i * spacing, kLat, courses[i]);
        ASSERT_TRUE(track->AppendMessageToCollection(fix));
    }
    MessagePtr alarm = trackfix::Events(COleDateTime(2024, 5, 1, 10, 7, 0), kLon + 6 * spacing, kLat,
                                        {trail::kHarshBrakingEvent}, 90);
    ASSERT_TRUE(track->AppendMessageToCollection(alarm));
    // The collection is filled before this, as the trail is built from it when the message
    // arrives. Building it also moves the map, so the crumbs' places are asked for afterwards.
    m_window->Send(platform::MakeMessage<platform::WM_APP_UPDATE_TRAIL>(track, 0, 1));

    const QImage image = uitest::Shot(m_window->MapControl(), "main-map-trail");
    const int half = 14;
    // Only the first four courses are checked, as ArrowPointing cannot tell the slanted 45 and
    // 135.
    for (int i = 0; i < 4; ++i) {
        const QPoint crumb = At(kLon + i * spacing, kLat);
        EXPECT_GT(uitest::CountPixels(image, QRect(crumb.x() - half, crumb.y() - half, 2 * half, 2 * half), IsMagenta),
                  40)
            << i;
        EXPECT_EQ(ArrowPointing(image, crumb, half, IsMagenta), courses[i]) << "course " << courses[i];
    }
    const QPoint braking = At(kLon + 6 * spacing, kLat);
    const QRect box(braking.x() - 24, braking.y() - 24, 48, 48);
    EXPECT_GT(uitest::CountPixels(image, box, IsOrange), 30);
    EXPECT_GT(uitest::CountPixels(image, box, IsBlack), 100);
    // No magenta here means that the alarm's mark stands alone, without an ordinary crumb under
    // it.
    EXPECT_EQ(uitest::CountPixels(image, box, IsMagenta), 0);
    EXPECT_EQ(ArrowPointing(image, braking, 24, IsBlack), 90);
}

}  // namespace
