// The map's icon set: the glyphs of the symbol fonts ("VuvAroVarazar",
// "Symbols", "Monotype Sorts") that features, documents and preferences
// name by font and character code, read from the icon table built into the
// program (resources/symbols/icons.txt).
//
// Invariants:
// - A mirrored vehicle code (NOrbelGlobals::GetReflectedSymbolChar) draws
//   the glyph of its right-facing code flipped left to right.
// - "Arial" and any font the table does not name are text: the code is
//   drawn as its Windows-1252 character in that font.
// - A code of a symbol font that the table lacks draws a visible
//   placeholder (a crossed box), logged once per font and code.
// - Code 32 or 0, or a size of 0.0001 point or less, draws nothing.
// - A symbol's shape (font, code, halo, size) is drawn once, as coverage
//   masks of its halo and its glyph; each colour of it is those masks
//   tinted, pixel for pixel what painting the halo and then the glyph in
//   those colours would give, at a small fraction of the cost. So a fleet
//   in as many colours as units costs one drawn shape per symbol.
// - Tinted images are cached per font, code, colours, halo and size; a
//   rotation turns the cached image as it is drawn, so a trail of crumbs
//   at every angle shares one image. The cache holds at most
//   kMaxCachedBytes of images and lets the least recently drawn go first,
//   so a fleet of units in their own colours keeps its images however many
//   there are, and a redraw of many units costs one image copy each.
// - A new colour of a cached shape costs one pass over its pixels: the
//   halo's part of each pixel (its colour where the glyph leaves it showing)
//   is kept with the shape per halo colour, and the images' pixels live in
//   sheets of many images of one size each (a sheet is freed with its last
//   image), so no image allocates pixels of its own. An image keeps only
//   the inked part of the symbol's square (the rest is clear).
// - Used on the user-interface thread only.
#pragma once

#include "lumvex/views/map/PrefaultedArena.h"
#include "platform/map/MapStyle.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

class CSymbolIcons {
public:
    // The built-in table.
    static const CSymbolIcons& Instance();
    // A table from its text; lines it cannot read are left out and counted.
    explicit CSymbolIcons(const std::string& table);

    // The glyph's path in a 100 x 100 box, flipped for a mirrored code;
    // false when the font has no such code (or is a text font).
    bool Glyph(const std::string& font, std::uint16_t code, QPainterPath& path) const;
    bool IsSymbolFont(const std::string& font) const;
    int SkippedLines() const { return m_skipped; }

    // Draws the symbol centred on the point; sizes in points at 96 dots per inch.
    void Draw(QPainter& painter, const QPointF& centre, const platform::SymbolStyle& style) const;
    static double PixelsFromPoints(double points) { return points * 96.0 / 72.0; }
    // How many glyph images were made: each draw the cache could not serve.
    int Renders() const { return m_renders; }
    // Bytes of the images kept.
    std::size_t CachedBytes() const { return m_cachedBytes; }
    // How many shapes were drawn as masks (each image made is a tint of one).
    int ShapeRenders() const { return m_shapeRenders; }
    // How far from its centre the symbol's drawn pixels can reach, at any rotation.
    static double ReachPixels(const platform::SymbolStyle& style);
    // Room for both faces of 5,000 units at the default size (30 points).
    static constexpr std::size_t kMaxCachedBytes = 128u << 20;

private:
    using Key = std::pair<std::string, std::uint16_t>;  // upper-case font, code
    using ImageKey = std::tuple<std::string, std::uint16_t, platform::Colour, platform::Colour, bool, int>;
    // Hashed, as a fleet in its own colours keeps thousands of images and
    // every drawn symbol looks its image up.
    struct ImageKeyHash {
        std::size_t operator()(const ImageKey& key) const;
    };

    using ShapeKey = std::tuple<std::string, std::uint16_t, bool, int>;  // upper-case font, code, halo, size
    // A shape's coverage, one byte per pixel, row by row, over the part of
    // its square (side x side) that has ink and a clear pixel round it:
    // its halo (empty without one) and its glyph, each as drawn in opaque
    // white. A placeholder is drawn in its own colour, without halo.
    struct ShapeMasks {
        int side = 0;
        QRect ink;  // the part of the square kept
        std::vector<std::uint8_t> halo;
        std::vector<std::uint8_t> fill;
        bool placeholder = false;
        // Per halo colour, each pixel's halo in that colour as far as the
        // glyph over it lets it show (premultiplied).
        std::map<platform::Colour, std::vector<QRgb>> under;
    };
    // Pixel memory for images of one size: a run of equal slots, each an
    // image's pixels, rows unpadded.
    struct Sheet {
        Sheet(const QSize& size, int slotCount, CPrefaultedArena& memory);
        ~Sheet();
        Sheet(const Sheet&) = delete;
        Sheet& operator=(const Sheet&) = delete;
        QSize size;
        int slotCount;
        std::size_t bytes;
        std::uint8_t* memory = nullptr;
        std::vector<int> free;  // slots no image holds
    };
    // An image's offset is its ink's place in the symbol's square.
    struct CachedImage {
        ImageKey key;
        QImage image;  // over its slot of the sheet
        Sheet* sheet = nullptr;
        int slot = 0;
    };
    static int SizePixels(const platform::SymbolStyle& style);
    // An image of its own for a symbol too large to keep, unrotated.
    QImage Render(const platform::SymbolStyle& style, int sizePixels) const;
    ShapeMasks RenderMasks(const platform::SymbolStyle& style, int sizePixels) const;
    // Keeps the masks' inked part and a clear pixel round it (so a turned
    // image's smoothed edge is as the whole square's), at least a pixel.
    static void CropToInk(ShapeMasks& masks);
    // The cached masks of the style's shape, drawn on a miss.
    ShapeMasks& Masks(const platform::SymbolStyle& style, int sizePixels) const;
    // The masks in the style's colours (the glyph over its halo), written
    // to the pixels (side x side, unpadded).
    static void Tint(ShapeMasks& masks, const platform::SymbolStyle& style, QRgb* pixels);
    // The halo's part of each pixel in the colour, made on a miss.
    static const std::vector<QRgb>& Under(ShapeMasks& masks, platform::Colour halo);
    // A free slot of a sheet of images of the size, a new sheet when none is.
    std::pair<Sheet*, int> TakeSlot(const QSize& size) const;
    void ReleaseSlot(Sheet* sheet, int slot) const;
    // The cached image of the style at the size, rendered on a miss.
    const QImage& Cached(const platform::SymbolStyle& style, int sizePixels) const;
    void Placeholder(QPainterPath& path) const;

    std::map<Key, QPainterPath> m_glyphs;
    std::set<std::string> m_symbolFonts;
    int m_skipped = 0;
    mutable CPrefaultedArena m_sheetMemory;  // outlives the sheets
    mutable std::map<std::pair<int, int>, std::list<Sheet>> m_sheets;  // by width, height
    mutable std::list<CachedImage> m_recent;  // most recently drawn first
    mutable std::unordered_map<ImageKey, std::list<CachedImage>::iterator, ImageKeyHash> m_images;
    mutable std::size_t m_cachedBytes = 0;
    mutable int m_renders = 0;
    mutable std::map<ShapeKey, ShapeMasks> m_masks;
    mutable int m_shapeRenders = 0;
    mutable std::set<Key> m_reportedMissing;
};

// Parses the icon table's path text into a painter path; false (and an
// empty path) for a path it cannot read.
bool ParseIconPath(const std::string& text, QPainterPath& path);
