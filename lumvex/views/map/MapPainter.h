// Draws a map model into a painter: the file layers from the bottom up, then
// the program layers with their symbols, texts, lines and regions, each
// layer only while its zoom range holds.
//
// Invariants:
// - The painter's coordinates are the view's screen pixels (0, 0 at the
//   top left, the view's screen size).
// - The file layers below the lowest program layer are drawn once into a
//   cached picture, drawn again only when the view, the screen size or the
//   file layers change; everything above is drawn on every redraw.
// - A cached picture of lines and areas alone is drawn in horizontal bands
//   at once, one thread a band; its pixels are those of one drawing (a
//   band's painter is the picture's, moved by whole rows and clipped by the
//   band). Symbols, texts and labels share this painter's caches: a picture
//   that has any is drawn by one thread.
// - A user-draw layer is handed to the callback instead of being drawn.
// - A symbol or text that lies wholly off the screen is not drawn (nor is
//   its image made, nor, when far off, its text shaped).
// - Text position codes place the text box against its point:
//   0 centred, 1 the box's top left at the point (text to the lower right),
//   2 top centre, 3 top right, 4 left middle, 5 right middle, 6 bottom left,
//   7 bottom centre, 8 bottom right.
// - A text whose point lies in the painted area is moved, whole, inside it.
// - A program layer's texts are placed before any is drawn; a text whose
//   glyphs lie wholly under the opaque boxes of texts drawn after it in
//   the same layer has only its box filled (the picture is the same: those
//   boxes paint over every pixel its glyphs would). The check holds a byte
//   a device pixel, so a picture past kMaxCoverPixels draws every text.
// - Each line of a caption is shaped once per font and kept (up to
//   kMaxShapedLines a font, then shaped afresh), measured first and laid
//   out for drawing when its glyphs are first drawn: a redraw, and the
//   many labels that share a line, only draw it. A line's text is its key,
//   so a changed caption or style finds its own shaping.
#pragma once

#include "lumvex/views/map/SymbolIcons.h"
#include "platform/map/MapModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class QPainter;
class QPainterPath;

class CMapPainter {
public:
    using UserDraw = std::function<void(QPainter&, const platform::MapLayer&)>;

    explicit CMapPainter(const CSymbolIcons& icons = CSymbolIcons::Instance());
    CMapPainter(const CMapPainter&) = delete;  // it keeps a place in its own font table
    CMapPainter& operator=(const CMapPainter&) = delete;

    // Draws the map, keeping the file layers' picture between calls.
    void Draw(QPainter& painter, const platform::MapModel& map, const UserDraw& userDraw = {});
    // Draws the map without the cache (printing, copying).
    void DrawUncached(QPainter& painter, const platform::MapModel& map, const UserDraw& userDraw = {}) const;
    // Forgets the cached picture.
    void Invalidate() { m_background = QImage(); }
    // How often the file layers were drawn into the cache.
    int BackgroundDraws() const { return m_backgroundDraws; }
    // The most bands the cached picture is drawn in at once (1: by the
    // drawing thread alone); by default the machine's cores, at most
    // kMaxBands. A band is at least kMinBandRows rows.
    void SetBackgroundBands(int bands) { m_bands = std::max(1, bands); }
    static constexpr int kMaxBands = 4;
    static constexpr int kMinBandRows = 64;

    // The text box of a caption placed at a point with a position code.
    static QRectF TextBox(const QPointF& point, const QSizeF& size, int position);
    // Shaped lines kept per font before they are all shaped afresh.
    static constexpr int kMaxShapedLines = 16384;
    // The largest picture (in device pixels) whose texts are checked for
    // glyphs hidden under later opaque texts: a 4K screen four times over.
    static constexpr double kMaxCoverPixels = 4.0 * 3840 * 2160;
    // How many caption lines were shaped (each one the cache could not serve).
    int LinesShaped() const { return m_linesShaped; }
    // How many texts had only their box filled, their glyphs being under
    // later opaque boxes.
    int InkLeftOut() const { return m_inkLeftOut; }

private:
    // Index of the lowest program layer, or the layer count when none.
    static size_t FirstCachedLayer(const platform::MapModel& map);
    // Whether the layers from..to hold lines and areas alone (no symbol,
    // text, label or user drawing).
    static bool LinesAndAreasOnly(const platform::MapModel& map, size_t from, size_t to);
    // Draws the layers from..to into the cached picture, in bands when it can.
    void DrawBackground(const platform::MapModel& map, size_t from, size_t to, const UserDraw& userDraw);
    // The features whose bounds meet `visible` are drawn (the view's bounds
    // when none is given).
    void DrawLayers(QPainter& painter, const platform::MapModel& map, size_t from, size_t to,
                    const UserDraw& userDraw, const platform::GeoRect* visible = nullptr) const;
    void DrawLayer(QPainter& painter, const platform::MapLayer& layer, const platform::MapView& view,
                   size_t layerIndex, const platform::GeoRect& visible) const;
    void DrawFeature(QPainter& painter, const platform::MapFeature& feature, const platform::MapView& view,
                     size_t layerIndex) const;
    // A region: filled solid, hatched (patterns 3 and above, the hatch's
    // lines only when transparent) or not at all, then its border unless
    // its style is 0.
    static void DrawRegion(QPainter& painter, const QPainterPath& areas, const platform::RegionStyle& style);
    void DrawText(QPainter& painter, const platform::MapView& view, const QPointF& point, const std::string& caption,
                  int position, const platform::TextStyle& style) const;
    // Whether a text at the point cannot reach the screen whatever its
    // lines' widths, so it need not be shaped.
    static bool FarOff(const QPainter& painter, const platform::MapView& view, const QPointF& point,
                       const QStringList& lines, const QFontMetricsF& metrics);
    // The text's box moved inside the painted area when its point lies in it.
    static QRectF KeptInside(const QPainter& painter, const QPointF& point, const QRectF& box);

    // A caption's line measured in its font, and laid out for drawing once
    // first drawn (a line whose glyphs are never in sight is only measured).
    struct ShapedLine {
        double width = 0.0;  // the line's advance, trailing blanks included
        QStaticText text;
        bool laidOut = false;
    };
    // Where a character's glyph puts ink, from its pen position on the
    // baseline: left and top (negative: left of the pen, above the
    // baseline), how far right of its advance, and bottom; and its advance.
    struct CharacterInk {
        double left, overhang, top, bottom, advance;
    };
    // A text style's font with its metrics, the lines shaped in it and its
    // characters' ink.
    struct LabelFont {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, ShapedLine> lines;
        QHash<char16_t, CharacterInk> inks;
    };
    // A caption shaped in its font and placed: its box on the screen.
    struct PlacedText {
        LabelFont* font;
        QRectF box;
        QStringList lines;
        std::vector<ShapedLine> shaped;  // each line's, as kept when placed
        double lineHeight;
    };
    // The texts of a program layer placed before any is drawn, each with
    // whether its glyphs are wholly under the opaque boxes of texts drawn
    // after it (so only its box is filled); empty when the layer has no
    // opaque text or the painter turns or shears.
    struct PlacedTexts {
        std::vector<std::optional<PlacedText>> placed;  // by feature index; none for other kinds
        std::vector<bool> inkHidden;
    };
    using FontKey = std::tuple<std::string, double, bool, bool>;  // family, points, bold, italic
    LabelFont& FontFor(const platform::TextStyle& style) const;
    // The line as kept in its font, measured on a miss.
    ShapedLine& Measured(LabelFont& font, const QString& line) const;
    // The line laid out in the painter's font (set to the label's), laid out on a miss.
    const QStaticText& LaidOut(LabelFont& font, const QString& line, const QPainter& painter) const;
    // A caption placed as it would be drawn; none when it draws nothing.
    std::optional<PlacedText> PlaceText(QPainter& painter, const platform::MapView& view, const QPointF& point,
                                        const std::string& caption, int position,
                                        const platform::TextStyle& style) const;
    // Draws a placed caption: its box when opaque, then its lines unless left out.
    void PaintText(QPainter& painter, const PlacedText& placed, const platform::TextStyle& style, bool withInk) const;
    PlacedTexts PlaceTextsAhead(QPainter& painter, const platform::MapLayer& layer, const platform::MapView& view) const;
    // A character's ink, kept per font; none for a character whose glyph
    // cannot be told apart from its neighbours' (marks, surrogates, scripts
    // that join).
    static std::optional<CharacterInk> InkOf(LabelFont& font, QChar c);
    // The screen pixels a placed caption's glyphs (and halo) may ink; none
    // when a character's ink is not known.
    std::optional<QRectF> InkReach(const PlacedText& placed, const platform::TextStyle& style) const;

    const CSymbolIcons& m_icons;
    mutable std::map<FontKey, LabelFont> m_fonts;
    mutable std::map<FontKey, LabelFont>::iterator m_lastFont;  // the last text's, or the end
    mutable int m_linesShaped = 0;
    mutable int m_inkLeftOut = 0;
    QImage m_background;
    std::uint64_t m_viewRevision = 0;
    std::uint64_t m_layersRevision = 0;
    int m_backgroundDraws = 0;
    int m_bands;
};
