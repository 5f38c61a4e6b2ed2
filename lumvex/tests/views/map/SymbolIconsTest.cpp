// The built-in icon set: every symbol the program names has a glyph, the
// mirrored codes draw their plain glyph flipped, and what cannot be drawn
// is drawn visibly or not at all as the rules say.
#include "lumvex/views/map/SymbolIcons.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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

}  // namespace
