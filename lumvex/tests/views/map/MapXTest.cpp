// The map control: its tools through real mouse events, its cached file
// layers, and printing into a painter at an origin and size.
#include "lumvex/views/map/MapX.h"
#include "lumvex/views/map/MapPainter.h"
#include "lumvex/views/map/SymbolIcons.h"

#include "lumvex/tests/views/map/SampleGeoset.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using platform::MapFeature;

class MapXTest : public testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        m_map.resize(400, 300);
        m_map.show();
        m_map.SetMapUnit(1);
        m_map.SetZoom(10.0);
        m_map.SetCenter(-1.5, 52.5);
        m_map.SetMousewheelSupport(3);
    }
    QPoint At(double lon, double lat) { return m_map.ConvertToScreen({lon, lat}).toPoint(); }
    // Yellow captions in a 9-point Arial on blue.
    static platform::TextStyle CaptionStyle(bool halo, bool bold, bool opaque)
    {
        platform::TextStyle style;
        style.font = "Arial";
        style.sizePoints = 9;
        style.colour = 0xFFFF00;
        style.background = 0xFF0000;
        style.halo = halo;
        style.bold = bold;
        style.opaque = opaque;
        return style;
    }

    CMapX m_map;
};

TEST_F(MapXTest, ClickToolsZoomAndCentreAboutTheClick)
{
    struct Case {
        int tool;
        double zoomAfter;
        bool centresOnClick;
    } cases[] = {{CMapX::kZoomInTool, 5.0, false}, {CMapX::kZoomOutTool, 20.0, false},
                 {CMapX::kCenterTool, 10.0, true}};
    for (const Case& c : cases) {
        m_map.SetZoom(10.0);
        m_map.SetCenter(-1.5, 52.5);
        m_map.SetCurrentTool(c.tool);
        QSignalSpy changed(&m_map, &CMapX::MapViewChanged);
        const QPoint click(300, 100);
        const platform::GeoPoint under = m_map.ConvertToMap(click.x(), click.y());
        QTest::mouseClick(&m_map, Qt::LeftButton, {}, click);
        EXPECT_NEAR(m_map.GetZoom(), c.zoomAfter, 1e-9) << c.tool;
        EXPECT_GE(changed.count(), 1);
        if (c.centresOnClick) {
            EXPECT_NEAR(m_map.GetCenterX(), under.longitude, 1e-9);
        } else {
            // The point under the cursor stays where it was.
            const QPointF still = m_map.ConvertToScreen(under);
            EXPECT_NEAR(still.x(), click.x(), 0.5) << c.tool;
            EXPECT_NEAR(still.y(), click.y(), 0.5) << c.tool;
        }
    }
}

// A burst of resizes (showing, laying out) tells the view change once,
// after the last; a picture taken before that turn still finds it told.
TEST_F(MapXTest, ABurstOfResizesTellsTheViewChangeOnceAndNeverAfterThePicture)
{
    QCoreApplication::processEvents();  // the set-up's resize is told
    QSignalSpy changed(&m_map, &CMapX::MapViewChanged);
    for (int width : {420, 440, 460}) {
        m_map.resize(width, 300);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_map.Model().View().ScreenWidth(), 460);  // the view follows at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    m_map.resize(500, 300);
    m_map.grab();  // painted before the queued telling
    EXPECT_EQ(changed.count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MapXTest, PanningDragsTheMapAndTheWheelZooms)
{
    m_map.SetCurrentTool(CMapX::kPanTool);
    const platform::GeoPoint before = m_map.ConvertToMap(200, 150);
    QTest::mousePress(&m_map, Qt::LeftButton, {}, QPoint(200, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 170), QPointF(250, 170), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&m_map, &move);
    QTest::mouseRelease(&m_map, Qt::LeftButton, {}, QPoint(250, 170));
    const QPointF moved = m_map.ConvertToScreen(before);
    EXPECT_NEAR(moved.x(), 250, 0.5);
    EXPECT_NEAR(moved.y(), 170, 0.5);

    QWheelEvent wheel(QPointF(200, 150), m_map.mapToGlobal(QPointF(200, 150)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_map, &wheel);
    EXPECT_NEAR(m_map.GetZoom(), 5.0, 1e-9);
}

TEST_F(MapXTest, TheSelectToolSelectsTheNearestFeatureOfTheTopSelectableLayer)
{
    platform::MapLayer& below = m_map.Model().AddProgramLayer("Below", 1, 32);
    platform::MapLayer& top = m_map.Model().AddProgramLayer("Top", 1, 32);
    platform::SymbolStyle style;
    style.character = 66;
    const long under = below.AddFeature(MapFeature::Symbol({-1.5, 52.5}, style));
    const long over = top.AddFeature(MapFeature::Symbol({-1.5, 52.5}, style));
    m_map.SetCurrentTool(CMapX::kSelectTool);
    QSignalSpy selection(&m_map, &CMapX::SelectionChanged);
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, At(-1.5, 52.5) + QPoint(2, 2));
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(top.Selection(), std::vector<long>{over});
    top.Properties().selectable = false;
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, At(-1.5, 52.5));
    EXPECT_TRUE(top.Selection().empty());
    EXPECT_EQ(below.Selection(), std::vector<long>{under});
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, QPoint(5, 5));  // nothing there
    EXPECT_TRUE(below.Selection().empty());
    EXPECT_EQ(selection.count(), 3);
}

TEST_F(MapXTest, ThePolylineToolGivesItsPointsOnADoubleClick)
{
    ASSERT_TRUE(m_map.CreateCustomTool(1, CMapX::kToolTypePoly, 2));
    EXPECT_FALSE(m_map.CreateCustomTool(1, CMapX::kToolTypePoly, 2));
    m_map.SetCurrentTool(1);
    std::vector<platform::GeoPoint> points;
    QObject::connect(&m_map, &CMapX::PolyToolUsed,
                     [&points](int, int, std::vector<platform::GeoPoint> got, bool, bool) { points = got; });
    for (const QPoint& p : {QPoint(50, 50), QPoint(100, 80), QPoint(150, 60)}) {
        QTest::mouseClick(&m_map, Qt::LeftButton, {}, p);
    }
    QTest::mouseDClick(&m_map, Qt::LeftButton, {}, QPoint(150, 60));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].longitude, m_map.ConvertToMap(100, 80).longitude, 1e-9);
}

TEST_F(MapXTest, FileLayersAreDrawnAgainOnlyWhenTheViewChanges)
{
    platform::MapLayer& units = m_map.Model().AddProgramLayer("Vehicles", 1, 32);
    platform::SymbolStyle style;
    style.character = 66;
    const long unit = units.AddFeature(MapFeature::Symbol({-1.5, 52.5}, style));
    (void)m_map.grab();
    const int draws = m_map.Painter().BackgroundDraws();
    units.SetFeaturePoint(unit, {-1.49, 52.5});  // a unit moves
    (void)m_map.grab();
    EXPECT_EQ(m_map.Painter().BackgroundDraws(), draws);
    m_map.SetZoom(20.0);
    (void)m_map.grab();
    EXPECT_EQ(m_map.Painter().BackgroundDraws(), draws + 1);
}

// The file layers' picture drawn in bands by threads at once is the
// picture one drawing makes, pixel for pixel, lines and areas crossing the
// bands' edges included; a unit on top changes nothing of it.
TEST_F(MapXTest, FileLayersDrawnInBandsAreThePictureOfOneDrawing)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("map-bands-" + std::to_string(::getpid()));
    std::string error;
    std::vector<std::string> errors;
    platform::MapModel map;
    ASSERT_TRUE(map.LoadGeoset(maptest::WriteSampleGeoset(folder, maptest::kLon, maptest::kLat), error, errors))
        << error;
    platform::MapLayer& units = map.AddProgramLayer("Vehicles", 1, 32);
    units.AddFeature(MapFeature::Symbol({maptest::kLon, maptest::kLat}, platform::SymbolStyle{}));
    map.View().SetScreenSize(400, 333);
    map.View().SetMapUnit(1);
    map.View().SetZoom(60.0);
    map.View().SetCentre({maptest::kLon + 0.013, maptest::kLat - 0.007});
    auto picture = [&](int bands) {
        CMapPainter painter;
        painter.SetBackgroundBands(bands);
        QImage image(400, 333, QImage::Format_ARGB32_Premultiplied);
        QPainter onto(&image);
        painter.Draw(onto, map);
        onto.end();
        return image;
    };
    const QImage one = picture(1);
    for (int bands : {2, CMapPainter::kMaxBands}) {
        SCOPED_TRACE(bands);
        EXPECT_TRUE(picture(bands) == one);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(MapXTest, PrintingDrawsTheMapIntoTheGivenRectangleOnly)
{
    platform::MapLayer& units = m_map.Model().AddProgramLayer("Vehicles", 1, 32);
    platform::SymbolStyle style;
    style.character = 66;
    style.colour = 0x0000FF;
    style.sizePoints = 60;
    units.AddFeature(MapFeature::Symbol({-1.5, 52.5}, style));
    QImage page(1000, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    m_map.PrintMap(painter, QRect(100, 50, 800, 600));  // twice the control's size
    painter.end();
    EXPECT_EQ(page.pixel(99, 49), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(901, 651), qRgb(255, 255, 255));
    EXPECT_NE(page.pixel(101, 51), qRgb(255, 255, 255));
    int red = 0;  // the unit, at the middle of the printed map
    for (int y = 400 - 40; y < 400 + 40; ++y) {
        for (int x = 500 - 40; x < 500 + 40; ++x) {
            red += qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 60;
        }
    }
    EXPECT_GT(red, 300);
    EXPECT_EQ(m_map.ExportPicture(false).size(), QSize(400, 300));
}

// Of units in their own colours, only those on the screen (or reaching
// into it) have their images made and drawn.
TEST_F(MapXTest, SymbolsOffTheScreenMakeNoImages)
{
    QFile table(":/symbols/icons.txt");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const CSymbolIcons icons(table.readAll().toStdString());
    platform::MapLayer& units = m_map.Model().AddProgramLayer("Vehicles", 1, 32);
    const platform::GeoPoint topLeft = m_map.ConvertToMap(0, 0);
    const platform::GeoPoint pixel = m_map.ConvertToMap(1, 1);
    const double dx = pixel.longitude - topLeft.longitude, dy = pixel.latitude - topLeft.latitude;
    struct Case {
        double x, y;  // screen pixels of the control (400 x 300)
        bool drawn;
    } cases[] = {
        {200, 150, true}, {-10, 150, true},    // its halo and glyph reach in from the left
        {410, 290, true}, {-100, 150, false},  // wholly off to the left
        {200, 500, false}, {5000, -5000, false},
    };
    platform::Colour colour = 1;
    int expected = 0;
    for (const Case& c : cases) {
        platform::SymbolStyle style;
        style.character = 66;
        style.colour = colour++;
        style.halo = true;
        style.sizePoints = 24;
        units.AddFeature(MapFeature::Symbol({topLeft.longitude + c.x * dx, topLeft.latitude + c.y * dy}, style));
        expected += c.drawn ? 1 : 0;
    }
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    CMapPainter(icons).Draw(painter, m_map.Model());
    painter.end();
    EXPECT_EQ(icons.Renders(), expected);
}

// A caption looks as writing each line's text does: the halo four times a
// pixel out, then the text, in the box its position code gives.
TEST_F(MapXTest, CaptionsLookAsTheirTextWrittenWithItsHalo)
{
    platform::MapLayer& labels = m_map.Model().AddProgramLayer("Labels", 1, 32);
    const platform::TextStyle style = CaptionStyle(true, true, false);
    const std::string caption = "VAN12\n06:47:25";
    const int position = 1;  // text to the lower right of its point
    auto draw = [this] {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        CMapPainter().Draw(painter, m_map.Model());
        return image;
    };
    QImage written = draw();
    const platform::GeoPoint point = m_map.ConvertToMap(150, 120);
    labels.AddFeature(MapFeature::Text(point, caption, position, style));
    const QImage drawn = draw();
    QPainter reference(&written);
    reference.setRenderHint(QPainter::Antialiasing);
    QFont font("Arial");
    font.setPixelSize(12);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QStringList lines = QString::fromStdString(caption).split('\n');
    const double width = std::max(metrics.horizontalAdvance(lines[0]), metrics.horizontalAdvance(lines[1]));
    const QRectF box =
        CMapPainter::TextBox(m_map.ConvertToScreen(point), QSizeF(width + 4, metrics.height() * 2), position);
    reference.setFont(font);
    for (const QColor& colour : {QColor(0, 0, 255), QColor(0, 255, 255)}) {
        reference.setPen(colour);
        for (int i = 0; i < 2; ++i) {
            const QPointF base(box.left() + 2, box.top() + i * metrics.height() + metrics.ascent());
            const bool halo = colour.green() == 0;
            for (const QPointF& d : halo ? std::vector<QPointF> {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}
                                         : std::vector<QPointF> {{0, 0}}) {
                reference.drawText(base + d, lines[i]);
            }
        }
    }
    reference.end();
    int differing = 0, inked = 0;
    for (int y = 100; y < 180; ++y) {
        for (int x = 130; x < 260; ++x) {
            differing += drawn.pixel(x, y) != written.pixel(x, y);
            inked += qBlue(drawn.pixel(x, y)) > 200 && qRed(drawn.pixel(x, y)) < 60;  // the halo
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 50);
}

// Each line of a caption is shaped once per font: a redraw shapes nothing,
// the labels that share a line share its shaping, and a new caption or
// style shapes only its own new lines. A redraw from the kept shaping looks
// as the first picture.
TEST_F(MapXTest, EachLineOfACaptionIsShapedOncePerFont)
{
    platform::MapLayer& labels = m_map.Model().AddProgramLayer("Labels", 1, 32);
    CMapPainter painter;
    auto draw = [&] {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter onto(&image);
        painter.Draw(onto, m_map.Model());
        return image;
    };
    struct Case {
        const char* caption;
        double points;
        double x;  // screen pixels of the control (400 x 300)
        int newlyShaped;
    } cases[] = {
        {"VAN1\n09:00:00", 9, 150, 2},
        {"VAN2\n09:00:00", 9, 150, 1},  // the time is shared
        {"VAN1\n09:00:01", 9, 150, 1},
        {"VAN1\n09:00:01", 12, 150, 2},  // another font shapes its own
        {"VAN1", 9, 150, 0},
        {"VAN1  \n09:00:00", 9, 150, 1},  // trailing blanks make a line of their own
        {"VAN7\n09:00:07", 9, -20, 2},    // off the screen but reaching into it
        {"VAN9\n09:00:09", 9, -2000, 0},  // far off the screen: not shaped
    };
    int shaped = 0;
    double y = 40;
    for (const Case& c : cases) {
        platform::TextStyle style;
        style.sizePoints = c.points;
        labels.AddFeature(MapFeature::Text(m_map.ConvertToMap(c.x, y), c.caption, 1, style));
        y += 45;
        const QImage first = draw();
        shaped += c.newlyShaped;
        EXPECT_EQ(painter.LinesShaped(), shaped) << c.caption << " " << c.points;
        EXPECT_EQ(draw(), first) << c.caption;
        EXPECT_EQ(painter.LinesShaped(), shaped) << "a redraw shapes nothing";
    }
}

// An opaque caption's box is as wide as its widest line's advance, trailing
// blanks and all, and its padding.
TEST_F(MapXTest, AnOpaqueCaptionsBoxSpansItsLinesAdvanceWithTrailingBlanks)
{
    platform::MapLayer& labels = m_map.Model().AddProgramLayer("Labels", 1, 32);
    platform::TextStyle style;
    style.font = "Arial";
    style.sizePoints = 9;
    style.background = 0xFF0000;  // blue
    style.opaque = true;
    for (const char* caption : {"VAN12", "VAN12   ", "VAN1\n06:47:25  "}) {
        const long id = labels.AddFeature(MapFeature::Text(m_map.ConvertToMap(100, 100), caption, 1, style));
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        CMapPainter().Draw(painter, m_map.Model());
        painter.end();
        QFont font("Arial");
        font.setPixelSize(12);
        const QFontMetricsF metrics(font);
        double advance = 0;
        for (const QString& line : QString(caption).split('\n')) {
            QTextLayout layout(line, font);
            layout.beginLayout();
            QTextLine laidOut = layout.createLine();
            laidOut.setLineWidth(1e6);
            layout.endLayout();
            advance = std::max(advance, laidOut.horizontalAdvance());
        }
        int blue = 0;
        for (int x = 0; x < 400; ++x) {
            blue += image.pixel(x, 101) == qRgb(0, 0, 255);
        }
        EXPECT_NEAR(blue, advance + 4, 1.0) << caption;
        labels.DeleteFeature(id);
    }
}

// A fleet's opaque captions piled up along a road: the glyphs of a caption
// wholly under the boxes of captions drawn after it are left out, and the
// picture is pixel for pixel the one of every caption drawn in turn (here
// each in a layer of its own, where none can hide another's ink).
TEST_F(MapXTest, CaptionsUnderLaterOpaqueCaptionsLeaveOutOnlyInkNoOneSees)
{
    struct Case {
        const char* name;
        bool halo;
        bool bold;
        int position;
        double step;   // screen pixels between neighbours, right and up
        double scale;  // the painter's, as when printing
        int leastLeftOut;  // of 60; 0: none
    } cases[] = {
        // An accent above the box's top left stays in sight: a third of the captions.
        {"dense pile", false, false, 1, 0.3, 1.0, 30},
        // A halo reaches past the box's top left too.
        {"with halo", true, true, 1, 0.1, 1.0, 10},
        {"centred on their points", false, false, 0, 0.7, 1.0, 30},
        {"printed at twice the size", false, false, 1, 0.3, 2.0, 40},
        {"far apart", false, false, 1, 40.0, 1.0, 0},
    };
    const char* captions[] = {"VAN12\n06:47:25", "Tipper gjpqy\n06:47:26", "\xC9tape \x80\n06:47:27"};
    for (const Case& c : cases) {
        const platform::TextStyle style = CaptionStyle(c.halo, c.bold, true);
        auto draw = [&](CMapPainter& painter) {
            QImage image(static_cast<int>(400 * c.scale), static_cast<int>(300 * c.scale), QImage::Format_RGB32);
            QPainter onto(&image);
            onto.scale(c.scale, c.scale);
            painter.Draw(onto, m_map.Model());
            return image;
        };
        const int count = 60;
        auto pointOf = [&](int i) { return m_map.ConvertToMap(60 + i * c.step, 240 - i * c.step); };
        platform::MapLayer& pile = m_map.Model().AddProgramLayer("Pile", 1, 32);
        for (int i = 0; i < count; ++i) {
            pile.AddFeature(MapFeature::Text(pointOf(i), captions[i % 3], c.position, style));
        }
        CMapPainter piled;
        const QImage drawn = draw(piled);
        m_map.Model().RemoveLayer("Pile");
        for (int i = 0; i < count; ++i) {
            m_map.Model()
                .AddProgramLayer("One" + std::to_string(i), 1, 32)
                .AddFeature(MapFeature::Text(pointOf(i), captions[i % 3], c.position, style));
        }
        CMapPainter oneByOne;
        EXPECT_EQ(drawn, draw(oneByOne)) << c.name;
        EXPECT_EQ(oneByOne.InkLeftOut(), 0) << c.name;
        if (c.leastLeftOut == 0) {
            EXPECT_EQ(piled.InkLeftOut(), 0) << c.name;
        } else {
            EXPECT_GE(piled.InkLeftOut(), c.leastLeftOut) << c.name;
        }
        for (int i = 0; i < count; ++i) {
            m_map.Model().RemoveLayer("One" + std::to_string(i));
        }
    }
}

}  // namespace
