// The built-in icon set: every symbol the program names has a glyph, the
// mirrored codes draw their plain glyph flipped, and what cannot be drawn
// is drawn visibly or not at all as the rules say.
#include "lumvex/views/map/SymbolIcons.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

TEST(SymbolIcons, EverySymbolTheProgramNamesHasAGlyph)
{
    const CSymbolIcons& icons = CSymbolIcons::Instance();
    EXPECT_EQ(icons.SkippedLines(), 0);
    QPainterPath path;
    for (int i = 0; i < 21; ++i) {
        const std::uint16_t plain = NOrbelGlobals::GetVehicleSymbols(i);
        EXPECT_TRUE(icons.Glyph("VuvAroVarazar", plain, path)) << plain;
        EXPECT_TRUE(icons.Glyph("VuvAroVarazar", NOrbelGlobals::GetReflectedSymbolChar(plain), path)) << plain;
    }
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(icons.Glyph("VuvAroVarazar", NOrbelGlobals::GetPlaceSymbols(i), path))
            << int(NOrbelGlobals::GetPlaceSymbols(i));
    }
    EXPECT_TRUE(icons.Glyph("VuvAroVarazar", 59, path));  // home
    EXPECT_TRUE(icons.Glyph("Symbols", 79, path));        // the selection ring
    EXPECT_TRUE(icons.Glyph("monotype sorts", 228, path));  // the trail's arrow; fonts compare without case
    EXPECT_FALSE(icons.Glyph("Arial", 65, path));         // a text font
    EXPECT_FALSE(icons.Glyph("VuvAroVarazar", 250, path));
}

TEST(SymbolIcons, AMirroredCodeIsItsPlainGlyphFlipped)
{
    const CSymbolIcons& icons = CSymbolIcons::Instance();
    QPainterPath plain, mirrored;
    ASSERT_TRUE(icons.Glyph("VuvAroVarazar", 66, plain));
    ASSERT_TRUE(icons.Glyph("VuvAroVarazar", NOrbelGlobals::GetReflectedSymbolChar(66), mirrored));
    const QRectF a = plain.boundingRect();
    const QRectF b = mirrored.boundingRect();
    EXPECT_NEAR(a.left(), 100.0 - b.right(), 1e-9);
    EXPECT_NEAR(a.top(), b.top(), 1e-9);
    EXPECT_NE(a.left(), b.left());
}

int Drawn(const platform::SymbolStyle& style)
{
    uitest::App();
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CSymbolIcons::Instance().Draw(painter, QPointF(40, 40), style);
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    return count;
}

TEST(SymbolIcons, BlankOrVanishinglySmallSymbolsDrawNothingAndUnknownOnesAPlaceholder)
{
    platform::SymbolStyle style;
    style.font = "VuvAroVarazar";
    style.sizePoints = 30;
    style.colour = 0x0000FF;
    struct Case {
        const char* font;
        std::uint16_t character;
        double points;
        bool draws;
    } cases[] = {
        {"VuvAroVarazar", 66, 30, true},  {"VuvAroVarazar", 32, 30, false}, {"VuvAroVarazar", 0, 30, false},
        {"VuvAroVarazar", 66, 0.0001, false}, {"VuvAroVarazar", 250, 30, true},  // placeholder
        {"Arial", 'X', 30, true},
    };
    for (const Case& c : cases) {
        style.font = c.font;
        style.character = c.character;
        style.sizePoints = c.points;
        EXPECT_EQ(Drawn(style) > 0, c.draws) << c.font << " " << c.character << " " << c.points;
    }
}

TEST(SymbolIcons, TablesWithFaultsKeepTheirGoodLines)
{
    const CSymbolIcons icons("shape box M0 0 L10 0 L10 10 Z\n"
                             "shape bad M0 0 X 4\n"
                             "shape open L1 1\n"
                             "icon Font box 1 2\n"
                             "icon Font bad 3\n"
                             "icon Font box 70000\n"
                             "# a comment\n"
                             "nonsense\n");
    QPainterPath path;
    EXPECT_TRUE(icons.Glyph("FONT", 2, path));
    EXPECT_FALSE(icons.Glyph("Font", 3, path));
    EXPECT_EQ(icons.SkippedLines(), 5);
}


// The drawn pixels of an icon set's symbol in an 80 x 80 picture.
QImage Picture(const CSymbolIcons& icons, const platform::SymbolStyle& style)
{
    uitest::App();
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    icons.Draw(painter, QPointF(40, 40), style);
    painter.end();
    return image;
}

// The centre of the drawn (non-white) pixels.
QPointF InkCentre(const QImage& image)
{
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            if (qGray(image.pixel(i, j)) < 128) {
                x += i;
                y += j;
                ++n;
            }
        }
    }
    return n > 0 ? QPointF(x / n, y / n) : QPointF(-1, -1);
}

// Units in their own colours, more of them than any fixed count of images,
// and crumbs at every angle: each image is rendered once, and a rotation
// turns the glyph clockwise about its centre.
TEST(SymbolIcons, EveryColourOfALargeFleetAndEveryAngleDrawFromTheCache)
{
    QFile table(":/symbols/icons.txt");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const CSymbolIcons icons(table.readAll().toStdString());  // a cache of its own
    platform::SymbolStyle style;
    style.font = "Monotype Sorts";
    style.character = 228;  // the trail's arrow
    style.sizePoints = 12;
    constexpr int kColours = 6000;
    for (int pass = 0; pass < 2; ++pass) {
        for (int colour = 0; colour < kColours; ++colour) {
            style.colour = static_cast<platform::Colour>(colour);
            Picture(icons, style);
        }
        EXPECT_EQ(icons.Renders(), kColours) << "pass " << pass;
        EXPECT_EQ(icons.ShapeRenders(), 1) << "every colour is a tint of the one shape drawn";
    }
    style.colour = 0;
    style.sizePoints = 40;
    const QPointF upright = InkCentre(Picture(icons, style)) - QPointF(40, 40);
    const int renders = icons.Renders();
    for (double angle = 0; angle < 360; angle += 15) {
        style.rotation = angle;
        const QPointF turned = InkCentre(Picture(icons, style)) - QPointF(40, 40);
        const double radians = angle * 3.14159265358979 / 180.0;  // clockwise on screen: y grows down
        const QPointF expected(upright.x() * std::cos(radians) - upright.y() * std::sin(radians),
                               upright.x() * std::sin(radians) + upright.y() * std::cos(radians));
        // Within a pixel and a half: an upright image lands on whole pixels.
        EXPECT_NEAR(turned.x(), expected.x(), 1.5) << angle;
        EXPECT_NEAR(turned.y(), expected.y(), 1.5) << angle;
    }
    EXPECT_EQ(icons.Renders(), renders);  // every angle drew the upright image
}

// Past the cache's limit the least recently drawn images go, the recent
// ones stay, and an image made again in a slot another left looks as one
// made afresh.
TEST(SymbolIcons, PastTheLimitTheLeastRecentlyDrawnImagesGoAndTheirRoomIsReused)
{
    QFile table(":/symbols/icons.txt");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const std::string text = table.readAll().toStdString();
    const CSymbolIcons icons(text);
    platform::SymbolStyle style;
    style.font = "VuvAroVarazar";
    style.character = 66;
    style.halo = true;
    style.sizePoints = 285;  // 380 pixels: a few hundred KB an image
    style.colour = 0;
    Picture(icons, style);
    const int kept = static_cast<int>(CSymbolIcons::kMaxCachedBytes / icons.CachedBytes());
    const int colours = kept + 40;
    for (int colour = 1; colour < colours; ++colour) {
        style.colour = static_cast<platform::Colour>(colour * 0x010203);
        Picture(icons, style);
    }
    ASSERT_EQ(icons.Renders(), colours);
    for (int colour = colours - 1; colour >= colours - 20; --colour) {
        style.colour = static_cast<platform::Colour>(colour * 0x010203);
        Picture(icons, style);
    }
    EXPECT_EQ(icons.Renders(), colours) << "the recent images stayed";
    style.colour = 0;
    const QImage again = Picture(icons, style);
    EXPECT_EQ(icons.Renders(), colours + 1) << "the oldest went";
    EXPECT_EQ(again, Picture(CSymbolIcons(text), style));
}

// The symbol drawn as paths straight into a picture of its own, the halo
// stroked under the glyph (or the text written four times under itself),
// then that picture drawn centred in an 80 x 80 white picture.
QImage PaintedAsPaths(const CSymbolIcons& icons, const platform::SymbolStyle& style)
{
    uitest::App();
    const auto qc = [](platform::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    const int size = static_cast<int>(std::lround(CSymbolIcons::PixelsFromPoints(style.sizePoints)));
    const int side = size + 2 * (style.halo ? 3 : 1);
    QImage symbol(side, side, QImage::Format_ARGB32_Premultiplied);
    symbol.fill(Qt::transparent);
    QPainter painter(&symbol);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    const QPointF origin(-size / 2.0, -size / 2.0);
    QPainterPath glyph;
    if (icons.Glyph(style.font, style.character, glyph)) {
        painter.translate(origin);
        painter.scale(size / 100.0, size / 100.0);
        if (style.halo) {
            painter.strokePath(glyph, QPen(qc(style.background), 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter.fillPath(glyph, qc(style.colour));
    } else {
        QFont font(QString::fromStdString(style.font));
        font.setPixelSize(size);
        painter.setFont(font);
        const QRectF box(origin, QSizeF(size, size));
        const QString text(QChar(style.character));
        if (style.halo) {
            painter.setPen(qc(style.background));
            for (const QPointF& d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
                painter.drawText(box.translated(d), Qt::AlignCenter, text);
            }
        }
        painter.setPen(qc(style.colour));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.end();
    QImage picture(80, 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter onto(&picture);
    onto.drawImage(QPointF(40, 40) - QPointF(side / 2.0, side / 2.0), symbol);
    onto.end();
    return picture;
}

// Symbols in their colours look as the paths painted in those colours do,
// with and without halo, mirrored, in text fonts and at several sizes.
TEST(SymbolIcons, TintedShapesLookAsThePathsPaintedInTheirColours)
{
    QFile table(":/symbols/icons.txt");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const CSymbolIcons icons(table.readAll().toStdString());
    struct Case {
        const char* font;
        std::uint16_t character;
        platform::Colour colour, background;
        bool halo;
        double points;
    } cases[] = {
        {"VuvAroVarazar", 66, 0xFF0000, 0xFFFFFF, true, 30},
        {"VuvAroVarazar", NOrbelGlobals::GetReflectedSymbolChar(66), 0x0000FF, 0x00FFFF, true, 20},
        {"VuvAroVarazar", 66, 0x123456, 0xFFFFFF, false, 30},
        {"Monotype Sorts", 228, 0x00A000, 0, false, 12},
        {"Symbols", 79, 0x808080, 0x000000, true, 40},
        {"Arial", 'X', 0x000000, 0xFFFFFF, true, 30},
    };
    for (const Case& c : cases) {
        platform::SymbolStyle style;
        style.font = c.font;
        style.character = c.character;
        style.colour = c.colour;
        style.background = c.background;
        style.halo = c.halo;
        style.sizePoints = c.points;
        const QImage drawn = Picture(icons, style);
        const QImage painted = PaintedAsPaths(icons, style);
        int worst = 0, inked = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                const QRgb a = drawn.pixel(x, y), b = painted.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                inked += b != qRgb(255, 255, 255);
            }
        }
        EXPECT_LE(worst, 2) << c.font << " " << c.character;
        EXPECT_GT(inked, 20) << c.font << " " << c.character;  // the comparison saw a symbol
    }
}

}  // namespace
