// The main map window at work, drawn offscreen: places' areas, markers and
// the highlight as they look, the scale bar, copying without the bar,
// printing to PDF at the computed size, the right-click menu, and the show
// position dialog.
#include "MainMapTestSupport.h"

#include "lumvex/dialogs/showposition/ShowPositionDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/markers/MapMarkers.h"
#include "lumvex/views/map/scalebar/ScaleBar.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/places/UserPlace.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>

namespace {

namespace fs = std::filesystem;

using maptest::kLat;
using maptest::kLon;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The low byte is red and the third byte blue: 0x00A000 becomes (0, 160, 0), while 0x0000FF would
// be pure red and not blue.
QColor FromColorref(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Returns a test for one pixel, each channel compared on its own. The tolerance takes in smoothed
// edges. Colour and tolerance are captured by value, so the result may outlive the arguments.
std::function<bool(QRgb)> Near(const QColor& colour, int tolerance = 30)
{
    return [colour, tolerance](QRgb p) {
        return std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance &&
               std::abs(qBlue(p) - colour.blue()) <= tolerance;
    };
}

// Runs the real window against a small set of map files written for the test, and judges it by
// counting pixels in grabbed pictures.
class MainMapWorkWindowTest : public testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&m_user);
        // The process id in the name keeps test processes running side by side apart, and the
        // removal clears what an earlier run with the same id may have left.
        m_folder = fs::temp_directory_path() / ("main-map-work-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        const fs::path geoset = maptest::WriteSampleGeoset(m_folder, kLon, kLat);
        m_window = std::make_unique<CMainMapWindow>(geoset.string(), nullptr);
        m_window->View().SetDocument(&m_doc);
        m_window->resize(kWidth, kHeight);
        m_window->show();
        m_window->View().OnMapLoadproperties();
        // The unit comes before the zoom because the zoom is given in map units: here 10 km across
        // 800 pixels, that is 12.5 metres to a pixel.
        m_window->MapControl().SetMapUnit(1);
        m_window->MapControl().SetZoom(10.0);
        m_window->MapControl().SetCenter(kLon, kLat);
    }
    void TearDown() override
    {
        // The window goes first, while the services, the document and the map files it was opened
        // with are still there.
        m_window.reset();
        platform::SetUserServices(nullptr);
        fs::remove_all(m_folder);
    }

    // Grabs the map control alone, without the rest of the window. The fixed format makes the
    // pixels comparable with plain RGB values.
    QImage Shot() { return m_window->MapControl().grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPoint At(double lon, double lat) { return m_window->MapControl().ConvertToScreen({lon, lat}).toPoint(); }
    CUserPlace& AddPlace(double lon, std::uint32_t colour, bool showGeofence)
    {
        CUserPlace place;
        // Numbered by the current size of the collection, so the first two places are P0 and P1.
        place.SetMapLabelText("P" + std::to_string(m_doc.places.GetNumberInCollection()));
        place.SetLatitude(kLat);
        place.SetLongitude(lon);
        place.SetSymbolColour(colour);
        place.SetSymbolChar(static_cast<std::uint8_t>(NOrbelGlobals::GetPlaceSymbols(0)));
        place.SetGeofenceRadius(500);
        place.SetAddressRadius(100);
        place.SetUseAsGeofence(1);
        // Set before the place is drawn, so that the area appears with its first drawing and no
        // separate message is needed.
        place.SetShowingGeofenceRadius(showGeofence);
        const Cint64 id = m_doc.places.CreateNewUserPlaceId();
        place.SetItemId(id);
        // Drawn by a direct call on the view and then stored, so that the stored place carries the
        // ids of its symbol and circles.
        m_window->View().OnMapCreateUserPlace(place);
        m_doc.places.AddUserPlace(id, place);
        return *m_doc.places.GetUserPlace(id);
    }
    // The scale bar's point of tenths of a millimetre on this screen.
    QPoint Bar(int x, int y) const
    {
        // An inch has 254 tenths of a millimetre. y runs negative downwards: at 96 dots per inch,
        // Bar(0, -340) is 128 pixels below the top, because the cast cuts off the fraction.
        const double dpi = m_window->MapControl().logicalDpiX();
        return QPoint(static_cast<int>(x * dpi / 254.0), static_cast<int>(-y * dpi / 254.0));
    }

    platform::RecordingUserServices m_user;
    fs::path m_folder;
    maptest::TestDocument m_doc;
    std::unique_ptr<CMainMapWindow> m_window;
};

TEST_F(MainMapWorkWindowTest, AShownGeofenceAreaIsHatchedInItsColourAndAHiddenOneIsAbsent)
{
    // Same colour, same radius and same height on the map; the two places differ in the shown
    // flag, so a difference in the picture comes from that.
    CUserPlace& shown = AddPlace(kLon - 0.05, 0x00A000, true);
    AddPlace(kLon + 0.05, 0x00A000, false);
    const QImage image = Shot();
    const auto isArea = Near(FromColorref(shown.GetGeofenceAreaColour()), 12);
    // A box inside the circle (40 px radius), right of the symbol.
    auto box = [this](double lon) {
        // The box spans 22 to 35 pixels right of the centre and 12 up and down. Its farthest
        // corner is about 37 pixels away, just inside the 40 that 500 metres take at this zoom.
        const QPoint c = At(lon, kLat);
        return QRect(c.x() + 22, c.y() - 12, 14, 24);
    };
    // Longitude 0 does not matter here, as the size is the same everywhere: 14 by 24 gives 336
    // pixels, so the hatch must cover more than 33 and fewer than 252.
    const int area = box(0).width() * box(0).height();
    const int hatched = uitest::CountPixels(image, box(kLon - 0.05), isArea);
    EXPECT_GT(hatched, area / 10) << "the hatch's lines";
    EXPECT_LT(hatched, area * 3 / 4) << "with the map between them";
    EXPECT_EQ(uitest::CountPixels(image, box(kLon + 0.05), isArea), 0) << "a hidden area is not drawn";
    // Pictures are kept for a person to look at when this variable is set; the result of the test
    // does not depend on it.
    if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) {
        uitest::KeepPicture(image, "main-map-geofence-areas");
    }
}

TEST_F(MainMapWorkWindowTest, AHighlightedPlaceHasAnInverseBackground)
{
    CUserPlace& place = AddPlace(kLon, 0x00FF00, false);
    const QPoint c = At(kLon, kLat);
    const QRect around(c.x() - 20, c.y() - 20, 41, 41);
    // The symbol is pure green, so its inverse is magenta, a colour the count before the selection
    // shows to be absent around the place.
    const auto isInverse = Near(QColor(255, 0, 255));
    EXPECT_EQ(uitest::CountPixels(Shot(), around, isInverse), 0);
    // The selection is made in the model and the event raised by hand, as no mouse is involved.
    m_window->MapControl().Model().FindLayer("UserPlaces")->Select(place.GetSymbolId(), false);
    m_window->View().OnSelectionChangedMap();
    EXPECT_GT(uitest::CountPixels(Shot(), around, isInverse), 100);
}

TEST_F(MainMapWorkWindowTest, TheSpotXIsDrawnAtTheRequestedPoint)
{
    // Away from the starting centre, so the equality below proves that the map has moved to the
    // point.
    const double lat = kLat + 0.01, lon = kLon + 0.02;
    const auto isRed = Near(QColor(255, 0, 0), 60);
    // Placed round the middle of the control and not round the point's present position, because
    // the spot message brings the point there.
    const QRect box(kWidth / 2 - 16, kHeight / 2 - 16, 33, 33);
    EXPECT_EQ(uitest::CountPixels(Shot(), box, isRed), 0);
    m_window->View().OnMessage(platform::MakeMessage<platform::WM_APP_SET_SPOT_SYMBOL>(platform::GeoPoint {lon, lat}));
    EXPECT_EQ(At(lon, lat), QPoint(kWidth / 2, kHeight / 2)) << "centred on the point";
    const QImage image = Shot();
    EXPECT_GT(uitest::CountPixels(image, box, isRed), 40);
    // An X: its two strokes cross at the point, its sides' middles are empty.
    EXPECT_TRUE(isRed(image.pixel(kWidth / 2, kHeight / 2)) || isRed(image.pixel(kWidth / 2, kHeight / 2 + 1)));
    // This strip lies between the two upper arms of the X. An upright cross or a filled shape
    // would put red into it.
    EXPECT_EQ(uitest::CountPixels(image, QRect(kWidth / 2 - 2, kHeight / 2 - 14, 5, 4), isRed), 0);
    m_window->View().OnMessage(platform::MakeMessage<platform::WM_APP_HIDE_SPOT_SYMBOL>());
    EXPECT_EQ(uitest::CountPixels(Shot(), box, isRed), 0);
}

// The bar's extent on the screen: the first and last red pixel of its upper
// row (red, white, red), or an empty range when there is none.
std::pair<int, int> UpperRowExtent(const QImage& image, int y)
{
    // The range runs from the first to the last red pixel and takes no notice of the white box
    // between them. Both ends are -1 when the row has no red, which callers must check before
    // using them.
    const auto isRed = Near(QColor(255, 0, 0), 10);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (isRed(image.pixel(x, y))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

// True when the distance is 1, 2 or 5 times a power of ten, give or take the slack.
bool IsRound(double distance, double slack)
{
    // The largest power of ten not above the distance; the distance must be greater than zero for
    // the logarithm. For 0.49 it is 0.1, and step 5 then gives 0.5, a match with a slack of 0.02.
    const double power = std::pow(10.0, std::floor(std::log10(distance)));
    // Step 10 is needed for a value just under the next power: 9.99 has the power 1 and would
    // otherwise be compared with 5 at most.
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (std::abs(distance - step * power) <= slack) {
            return true;
        }
    }
    return false;
}

TEST_F(MainMapWorkWindowTest, TheScaleBarCoversARoundDistanceWithinAQuarterOfThePaneAtAnyWidthAndZoom)
{
    struct Case {
        const char* name;
        int width;
        double zoom;  // kilometres across the map
    } cases[] = {
        {"wide", 1000, 10.0}, {"narrow", 300, 10.0}, {"wide, the whole country", 1000, 700.0},
        {"narrow, a street", 300, 0.3}, {"very narrow", 160, 40.0},
    };
    // Switched on once before the loop; the command is a toggle, so calling it for each case would
    // hide the bar every second time.
    m_window->View().OnViewMapscale();
    const auto isInk = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window->resize(c.width, kHeight);
        // Lets the control take its new size before zoom and centre are set, which then apply to
        // the new pane.
        QCoreApplication::processEvents();
        m_window->MapControl().SetZoom(c.zoom);
        m_window->MapControl().SetCenter(kLon, kLat);
        const QImage image = Shot();
        const int pane = image.width();
        const auto [start, end] = UpperRowExtent(image, Bar(0, -340).y());
        ASSERT_GE(start, 0) << "the bar is drawn";
        EXPECT_LE(end - start, pane / 4 + 1) << "at most a quarter of the pane";
        // The round steps are 1, 2 and 5, so a length just under 5 falls back to 2, two fifths of
        // the quarter. That is a tenth of the pane, and a twelfth leaves room for rounding.
        EXPECT_GE(end - start, pane / 12) << "about two fifths of that at least";
        EXPECT_LT(end, pane / 2);
        // The length it covers (the red runs inside a black outline), measured
        // as the map measures, is round to within its outline's pixels.
        const double middle = image.height() / 2.0;
        const platform::MapView& view = m_window->MapControl().Model().View();
        // One pixel is added at both ends for the black outline, which the search for red does not
        // count.
        const double covered = view.Distance(view.ToMap({start - 1.0, middle}), view.ToMap({end + 1.0, middle}));
        // The slack is the distance of two pixels. On the wide pane at 10 km a quarter is 2.5 km,
        // so the bar covers 2 km in about 200 pixels and may be out by about 20 metres.
        EXPECT_TRUE(IsRound(covered, 2 * covered / (end - start + 2))) << covered;
        // "0", the half and the distance just above the bar over its start,
        // middle and end (a bar too short for them leaves the half out);
        // nothing far above it; the unit below.
        const int barTop = Bar(0, -300).y();
        const auto inkOver = [&](int x) {
            return uitest::CountPixels(image, QRect(QPoint(x - 6, barTop - 24), QPoint(x + 6, barTop - 2)), isInk);
        };
        // Near the left edge the search box is moved in to start at pixel 0, as its left half
        // would otherwise lie outside the picture.
        EXPECT_GT(inkOver(std::max(start, 6)), 5) << "the \"0\"";
        if (end - start > 60) {
            EXPECT_GT(inkOver((start + end) / 2), 5) << "the half";
        }
        EXPECT_GT(inkOver(end), 5) << "the distance";
        EXPECT_EQ(uitest::CountPixels(image, QRect(QPoint(0, barTop - 80), QPoint(pane / 2, barTop - 30)), isInk), 0)
            << "labels floating above the bar";
        EXPECT_GT(uitest::CountPixels(image, QRect(QPoint(0, Bar(0, -500).y()), QPoint(pane / 2, Bar(0, -620).y())),
                                      isInk),
                  10)
            << "the unit";
        if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) {
            // The zoom is multiplied by ten so that 0.3 gives 3 in the name and not 0.
            uitest::KeepPicture(image, "main-map-scale-bar-" + std::to_string(c.width) + "-" +
                                           std::to_string(static_cast<int>(c.zoom * 10)));
        }
    }
}

// The found address centres the map and its label starts there: on a
// narrow pane the label moves left to be read whole, not cut by the edge.
TEST_F(MainMapWorkWindowTest, TheGazetteerAddressReadsWholeOnANarrowPane)
{
    // The address is centred on the map, which leaves 150 pixels to its right, too few for the
    // whole text.
    m_window->resize(300, kHeight);
    QCoreApplication::processEvents();
    m_window->View().OnMessage(platform::MakeMessage<platform::WM_APP_SHOW_GAZETTEER_ADDRESS>(
        platform::MapCaption {{kLon, kLat}, "14 Long Meadow Road, Southmere"}));
    const QImage image = Shot();
    // A narrow tolerance, because the label's background is a very light colour and must not be
    // mistaken for white.
    const auto isLabel = Near(FromColorref(CMapMarkers::kGazetteerBackground), 4);
    const int labelPixels = uitest::CountPixels(image, image.rect(), isLabel);
    EXPECT_GT(labelPixels, 600) << "the label is drawn";
    EXPECT_EQ(uitest::CountPixels(image, QRect(image.width() - 1, 0, 1, image.height()), isLabel), 0)
        << "the label runs into the pane's right edge";
    if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) {
        uitest::KeepPicture(image, "main-map-gazetteer-narrow");
    }
}

TEST_F(MainMapWorkWindowTest, ACopyLeavesTheScaleBarOut)
{
    m_window->View().OnViewMapscale();
    const auto isRed = Near(QColor(255, 0, 0), 10);
    // Finds a pixel well inside the bar's first red box. At 96 dots per inch Bar(300, 0) is at 113
    // and an eighth of 800 pixels is 100, so the smaller, 100, is used.
    const int left = std::min(Bar(300, 0).x(), m_window->MapControl().width() / 8);
    const QPoint firstBox = Bar(0, -340) + QPoint(left + 3, 0);
    // Asserted first: without a bar on the screen its absence from the copy would prove nothing.
    ASSERT_TRUE(isRed(Shot().pixel(firstBox)));
    const QImage copy = m_window->OnEditCopy();
    EXPECT_FALSE(isRed(copy.convertToFormat(QImage::Format_RGB32).pixel(firstBox))) << "no scale bar in the copy";
    // The bar is left out of the copy alone; the layer must be visible again afterwards, and the
    // next picture confirms that it is drawn.
    EXPECT_TRUE(m_window->MapControl().Model().FindLayer("ScaleBar")->Properties().visible);
    EXPECT_TRUE(isRed(Shot().pixel(firstBox))) << "back on the screen";
}

TEST_F(MainMapWorkWindowTest, PrintingToPdfDrawsTheMapAtTheComputedSize)
{
    // A negative result means that the program could not be started or crashed, so the test is
    // skipped and not failed.
    if (QProcess::execute("pdftoppm", {"-v"}) < 0) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is missing: scripts/setup installs it";
    }
    m_window->resize(400, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_window->MapControl().width(), 400);
    const fs::path pdf = m_folder / "map.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    m_window->OnPrint(printer);
    ASSERT_TRUE(fs::exists(pdf));
    const fs::path png = m_folder / "map";
    // Rendered at 96 dots per inch, the screen's scale in this test, so that a pixel on the page
    // compares with a pixel of the control. The tool adds .png to the given name itself.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "96", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                                             QString::fromStdString(png.string())}),
              0);
    const QImage page = QImage(QString::fromStdString(png.string() + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // Starts empty and grows by each pixel that is not white, ending as the smallest rectangle
    // round everything printed.
    QRect drawn;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    // 400 x 300 pixels at 96 per inch are 10.58 x 7.94 cm on paper.
    EXPECT_NEAR(drawn.width(), 400, 3);
    EXPECT_NEAR(drawn.height(), 300, 3);
}

TEST_F(MainMapWorkWindowTest, TheRightClickMenuCarriesItsCommandsAndDefault)
{
    // The zoom stores a previous map and the second command goes back to it, so that the menu has
    // to show the item greyed.
    m_window->View().OnCommand(mainmap::kCmdLocalZoom);
    m_window->View().OnCommand(mainmap::kCmdPreviousMap);  // the one step back is used up
    // The caller owns the menu that is returned, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(m_window->CreateContextMenu(kLon, kLat));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "MainMap");
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text(), "Map Proper&ties...");
    EXPECT_EQ(menu->defaultAction()->data().toUInt(), 48092u);
    QAction* pan = nullptr;
    // The tools are in a submenu under the first entry, so that level is searched and not the menu
    // itself. Items are found by the command number in their data, which does not change with
    // their text.
    for (QAction* action : menu->actions().front()->menu()->actions()) {
        if (action->data().toUInt() == 48081) {
            pan = action;
        }
    }
    ASSERT_NE(pan, nullptr);
    EXPECT_TRUE(pan->isChecked());
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == 48091) {
            EXPECT_FALSE(action->isEnabled()) << "greyed without a previous map";
        }
    }
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == mainmap::kCmdMapScale + 0 || action->data().toUInt() == 48101) {
            action->trigger();  // "Show All Geofence Areas" runs through the window
        }
    }
    // Nothing in the test sets this flag directly, so it proves that triggering a menu item
    // reaches the view's command handling.
    EXPECT_TRUE(m_window->View().Places().ShowAll(CMapPlaces::Area::Geofence));
}

TEST(ScaleBarTest, TheBarTakesTheRoundDistanceWithinTheMeasuredLengthOrLeavesTheNumbersOut)
{
    platform::MapView view;
    view.SetMapUnit(platform::MapView::kMapUnitKilometres);
    const platform::GeoPoint a{-1.4, 50.9};
    const platform::GeoPoint probe{-1.4, 51.0};
    // A point `km` kilometres north of a.
    auto north = [&](double km) {
        // Measures 0.1 degree northwards in metres and scales it: with about 11.1 km to 0.1
        // degree, 25.4 km are about 0.23 degrees.
        return platform::GeoPoint {-1.4, 50.9 + 0.1 * km * 1000.0 / platform::MapView::GeodesicMetres(a, probe)};
    };
    // The whole label is the largest 1, 2 or 5 times a power of ten within the measured length,
    // and share is its part of that length: 3.9 gives 2, its half 1 and a share of 0.51.
    struct Case {
        double measured;
        const char* half;
        const char* whole;
        double share;
    } cases[] = {
        {25.4, "10", "20", 20 / 25.4}, {1.2, "0.5", "1", 1 / 1.2},   {0.73, "0.25", "0.5", 0.5 / 0.73},
        {3.9, "1", "2", 2 / 3.9},     {730, "250", "500", 500 / 730.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        const ScaleBarLabels labels = CScaleBar::LabelsFor(a, north(c.measured), view);
        EXPECT_TRUE(labels.known);
        EXPECT_EQ(labels.half, c.half);
        EXPECT_EQ(labels.whole, c.whole);
        EXPECT_NEAR(labels.share, c.share, 1e-3);
    }
    EXPECT_FALSE(CScaleBar::LabelsFor(std::nullopt, north(1), view).known) << "no stale figure after a failed conversion";
    // Two equal points give a length of zero, for which no round distance exists, so the labels
    // are marked as unknown.
    EXPECT_FALSE(CScaleBar::LabelsFor(a, a, view).known) << "nothing measured";
    EXPECT_EQ(CScaleBar::RoundDistance(std::nan("")), 0.0);
    EXPECT_DOUBLE_EQ(CScaleBar::LongestBar(400, 96), 100) << "a quarter of the pane";
    // A quarter of 4000 pixels would be 1000; 200 mm at 96 dots per inch are about 756 pixels, and
    // the smaller value holds.
    EXPECT_NEAR(CScaleBar::LongestBar(4000, 96), 2000 * 96 / 254.0, 1e-9) << "never past 200 mm";
    view.SetScreenSize(100, 100);
    // 40000 km across 100 pixels shows about the whole earth, so a pixel a million rows away has
    // no place on it and the conversion must give nothing.
    view.SetZoom(40000);
    EXPECT_FALSE(CScaleBar::Convert(view, 50, -1e6)) << "beyond the pole";
    EXPECT_TRUE(CScaleBar::Convert(view, 50, 50));
}

// On panes and at zooms a user meets (172 miles across included), the
// three numbers stand centred over the bar's start, middle and end, just
// above it, inside the pane.
TEST(ScaleBarTest, TheNumbersStandCentredOverTheirDivisionsJustAboveTheBar)
{
    // Qt needs an application object before fonts can be measured, and this test has no fixture to
    // supply one.
    uitest::App();
    const QFontMetricsF metrics(CScaleBar::LabelFont());
    struct Case {
        double width;
        double zoom;  // map units across the pane
        int unit;
    } cases[] = {
        {700, 172, platform::MapView::kMapUnitMiles}, {1000, 172, platform::MapView::kMapUnitMiles},
        {560, 40, platform::MapView::kMapUnitKilometres}, {1200, 0.3, platform::MapView::kMapUnitKilometres},
        {400, 700, platform::MapView::kMapUnitKilometres},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.zoom) + " across");
        platform::MapView view;
        view.SetMapUnit(c.unit);
        view.SetScreenSize(c.width, 600);
        view.SetZoom(c.zoom);
        view.SetCentre({-1.4, 52.5});
        const ScaleBarLayout layout = CScaleBar::Layout(view, 96, 96, metrics, "miles");
        // Two rows of three boxes: 0 to 2 are the upper row and 3 is the first of the lower one.
        ASSERT_EQ(layout.boxes.size(), 6u);
        ASSERT_EQ(layout.labels.size(), 4u) << "0, the half, the distance and the unit";
        const QRectF upperRow = layout.boxes[0].rect.united(layout.boxes[2].rect);
        // The third box begins at the middle of the bar: the first two share the first half and
        // the third takes up the second.
        const double divisions[] = {upperRow.left(), layout.boxes[2].rect.left(), upperRow.right()};
        for (int i = 0; i < 3; ++i) {
            const QRectF& box = layout.labels[i].box;
            SCOPED_TRACE(layout.labels[i].text);
            // A label that would stick out on the left is moved in and no longer stands centred,
            // as can happen to the "0". Centring is therefore checked for labels clear of the
            // edge.
            if (box.left() > 2.5) {
                EXPECT_NEAR(box.center().x(), divisions[i], 1.0) << "over its division";
            }
            EXPECT_LE(box.bottom(), upperRow.top());
            EXPECT_GE(box.bottom(), upperRow.top() - 8) << "just above the bar";
            EXPECT_GE(box.left(), 0);
            EXPECT_LE(box.right(), c.width);
        }
        EXPECT_GT(layout.labels[3].box.top(), layout.boxes[3].rect.bottom()) << "the unit below the bar";
    }
}

TEST(ScaleBarTest, ThePrintAreaIsThePaperSizeOrThePreviewWidthAtThePaperShape)
{
    // The sizes are hundredths of a millimetre, so 20 cm become 20000. The origin is given in
    // pixels at 96 per inch: 10 times 2540 / 96 is 264.58 and 20 gives 529.17, both cut to whole
    // numbers. The last size has no effect without preview.
    const PrintArea print = ComputePrintArea(20.0, 15.0, QPoint(10, 20), false, QSize(5000, 5000));
    EXPECT_EQ(print.origin, QPoint(264, 529));
    EXPECT_EQ(print.size, QSize(20000, 15000));
    const PrintArea preview = ComputePrintArea(20.0, 15.0, QPoint(0, 0), true, QSize(8000, 9999));
    EXPECT_EQ(preview.size, QSize(8000, 7499));
}

class ShowPositionDialogTest : public testing::Test, public uitest::WithApp {};

TEST_F(ShowPositionDialogTest, ShowsBothLinesAndEnterCloses)
{
    CShowPositionDialog dialog;
    EXPECT_EQ(dialog.GetAddressPosition(), "");
    dialog.SetAddressPosition("1 High Street, Town, SO1 1AA");
    // The text comes with a carriage return and a line feed, which must make one line break in the
    // box and not two; the block count of 2 checks this.
    dialog.SetMapPosition("Latitude: 50.9   Longitude: -1.4\r\nEasting: 442000   Northing: 112000");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Show Current Cursor Position");
    EXPECT_EQ(dialog.GetControls().position->toPlainText(),
              "Latitude: 50.9   Longitude: -1.4\nEasting: 442000   Northing: 112000");
    EXPECT_EQ(dialog.GetControls().position->document()->blockCount(), 2);
    EXPECT_FALSE(dialog.GetControls().position->isEnabled());
    EXPECT_TRUE(dialog.GetControls().address->isReadOnly());
    EXPECT_TRUE(dialog.GetControls().close->isDefault());
    // Enter presses the default button, which is the close button here, so the dialog ends without
    // asking for a label.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // A second dialog, because the first has been closed with its own result; here the label
    // button has to end it as accepted.
    CShowPositionDialog labelled;
    labelled.show();
    labelled.GetControls().label->click();
    EXPECT_EQ(labelled.result(), QDialog::Accepted);
}

}  // namespace
