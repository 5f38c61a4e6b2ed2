// How a feature of the map is drawn: its symbol, text, line and region
// styles, as plain values the drawing side reads.
//
// Invariants:
// - Colours are Windows COLORREF values (0x00BBGGRR), as documents and
//   preferences store them.
// - Sizes are in points. A symbol of size kInvisiblePoints or less, or of
//   character kBlankCharacter, draws nothing; so does a text of that size.
// - A symbol font and character name one icon of the icon set; the model
//   does not know the icons, it only keeps the key.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using Colour = std::uint32_t;  // 0x00BBGGRR

inline constexpr double kInvisiblePoints = 0.0001;
inline constexpr std::uint16_t kBlankCharacter = 32;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;

struct SymbolStyle {
    std::string font = "VuvAroVarazar";
    std::uint16_t character = kBlankCharacter;
    Colour colour = kBlack;
    Colour background = kWhite;
    bool halo = false;
    bool shadow = false;
    int weight = 400;
    double sizePoints = 12.0;
    double rotation = 0.0;  // degrees clockwise: a right-pointing arrow turned by course - 90 faces the course
    bool opaque = false;

    bool Draws() const { return character != kBlankCharacter && character != 0 && sizePoints > kInvisiblePoints; }
};

struct TextStyle {
    std::string font = "Arial";
    double sizePoints = 10.0;
    Colour colour = kBlack;
    Colour background = kWhite;
    bool opaque = false;  // the text on a filled box of the background colour
    bool halo = false;
    bool shadow = false;
    bool bold = false;
    bool italic = false;

    bool Draws() const { return sizePoints > kInvisiblePoints; }
};

struct LineStyle {
    Colour colour = kBlack;
    int width = 1;  // pixels
};

struct RegionStyle {
    Colour colour = kWhite;
    Colour borderColour = kBlack;
    int borderWidth = 1;
    int borderStyle = 1;  // 0 none, 1 solid
    // 0 none, 1 hollow, 2 solid, 3 and above hatched in the colour; a
    // region without border and fill is not drawn at all.
    int pattern = 2;
    bool transparent = false;  // nothing drawn between a hatch's lines
    int opacity = 255;  // 0..255, the fill's alpha
};

struct MapStyle {
    SymbolStyle symbol;
    TextStyle text;
    LineStyle line;
    RegionStyle region;
};

}  // namespace platform
