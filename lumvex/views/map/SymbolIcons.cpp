/*
 * Turns a symbol style (font, character, colours, size, rotation) into pixels on a painter. A text
 * table gives vector shapes for characters of symbol fonts; other fonts are drawn as text. Drawing
 * goes through two caches: coverage masks, which hold no colour, and tinted images made from them,
 * whose pixels lie in slots of shared memory sheets. Very large symbols skip both caches. The
 * caches change inside const methods without a lock, so calls on one object must not overlap
 * across threads.
 */
#include "lumvex/views/map/SymbolIcons.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/ReadableFonts.h"
#include "shared/log/Log.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QColor>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double kBox = 100.0;           // glyph box of the table
constexpr double kHaloBoxWidth = 10.0;   // halo stroke in box units
constexpr int kMaxImagePixels = 512;     // larger symbols are drawn uncached
// RenderMasks, ReachPixels and Draw each work out the symbol's square from these two margins; if
// one of them used another value, symbols would sit off their point or reach further than
// reported.
constexpr int kHaloMargin = 3;           // pixels around a symbol with a halo
constexpr int kPlainMargin = 1;
constexpr std::size_t kMaxCachedShapes = 4096;  // masks kept; past it they are made again
constexpr std::size_t kMaxHaloColours = 16;      // halo parts kept per shape; past it they are made again
constexpr std::size_t kSheetBytes = 2u << 20;    // images of one size share sheets up to this big
constexpr std::size_t kFirstSheetSlots = 16;     // images in the first sheet of a size
constexpr double kUnrotated = 1e-9;  // degrees
constexpr double kMaxCoordinate = 1000.0;  // path numbers beyond the box stay near it

std::string Upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Each of the four bytes of a pixel times b / 255, rounded (b from 0 to 255).
QRgb TimesAll(QRgb pixel, unsigned b)
{
    // Two bytes are multiplied at once, each in its own 16-bit lane. Adding 128, then the value's
    // own high byte, then dropping the low byte divides by 255 with rounding: 255 * 128 = 32640,
    // plus 128 is 32768, plus 128 is 32896, and the high byte is 128. The largest sum, 65153 +
    // 254, still fits its lane, so nothing carries into the neighbour.
    std::uint32_t evens = (pixel & 0xFF00FFu) * b + 0x800080u;
    evens = ((evens + ((evens >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t odds = ((pixel >> 8) & 0xFF00FFu) * b + 0x800080u;
    // These two bytes already stand one byte higher in the pixel, so the result stays in the
    // lane's high byte and is not shifted down.
    odds = (odds + ((odds >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return evens | odds;
}

QColor FromColourRef(platform::Colour colour)
{
    // Red is in the lowest byte: 0x0000FF is pure red. The colour is opaque.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Words of a line; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        } else if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line; i then passes the end,
            // which stops the loop. An empty pair of quotes gives an empty word.
            const size_t end = close == std::string::npos ? line.size() : close;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) {
                ++end;
            }
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

}  // namespace

bool ParseIconPath(const std::string& text, QPainterPath& path)
{
    // A scanner over commands (one letter) and numbers, with blanks and
    // commas between them; a letter may touch its first number ("M8 62").
    path = QPainterPath();
    // With the odd-even rule a subpath inside another cuts a hole, whichever way round it is
    // drawn.
    path.setFillRule(Qt::OddEvenFill);
    const char* at = text.c_str();
    auto skip = [&at] {
        while (*at == ' ' || *at == '\t' || *at == ',' || *at == '\r') {
            ++at;
        }
    };
    auto numbers = [&](int count, double* out) {
        for (int i = 0; i < count; ++i) {
            skip();
            char* end = nullptr;
            out[i] = std::strtod(at, &end);
            // A missing number, a non-finite one or one beyond the limit fails the whole path;
            // nothing is clamped.
            if (end == at || !std::isfinite(out[i]) || std::abs(out[i]) > kMaxCoordinate) {
                return false;
            }
            at = end;
        }
        return true;
    };
    bool open = false;
    for (skip(); *at != '\0'; skip()) {
        const char command = *at++;
        double v[6] = {};
        // Each letter takes exactly one set of numbers, so "L 1 2 3 4" fails when the 3 is read as
        // a command. Any failure empties the path, so a caller never gets half a shape.
        bool ok = false;
        switch (command) {
        case 'M':
            ok = numbers(2, v);
            if (ok) {
                path.moveTo(v[0], v[1]);
                open = true;
            }
            break;
        case 'L':
            // Lines and curves need a subpath begun by M. Z ends it, so "M0 0 L9 0 Z L5 5" fails
            // at the second L.
            ok = open && numbers(2, v);
            if (ok) {
                path.lineTo(v[0], v[1]);
            }
            break;
        case 'Q':
            ok = open && numbers(4, v);
            if (ok) {
                path.quadTo(v[0], v[1], v[2], v[3]);
            }
            break;
        case 'C':
            ok = open && numbers(6, v);
            if (ok) {
                path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
            }
            break;
        case 'Z':
            ok = open;
            if (ok) {
                path.closeSubpath();
                open = false;
            }
            break;
        case 'O':
            // A circle, given by its centre and a radius above zero. It needs no M before it.
            ok = numbers(3, v) && v[2] > 0;
            if (ok) {
                path.addEllipse(QPointF(v[0], v[1]), v[2], v[2]);
            }
            break;
        default:
            break;
        }
        if (!ok) {
            path = QPainterPath();
            return false;
        }
    }
    return !path.isEmpty();
}

const CSymbolIcons& CSymbolIcons::Instance()
{
    // Built once, on first use. If the resource cannot be opened the table is empty, so no font
    // counts as a symbol font and characters are drawn as text.
    static const CSymbolIcons icons([] {
        QFile file(":/symbols/icons.txt");
        if (!file.open(QIODevice::ReadOnly)) {
            CLog::AddToLog(CLog::Error, "CSymbolIcons: the icon table is missing");
            return std::string();
        }
        return file.readAll().toStdString();
    }());
    return icons;
}

// Reads lines of the form "shape name path" and "icon font shape code code ...". Blank lines and
// lines starting with # are passed over; lines that are accepted in full continue early, and what
// falls through to the end of the loop is counted in m_skipped.
CSymbolIcons::CSymbolIcons(const std::string& table)
{
    std::map<std::string, QPainterPath> shapes;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        // A shape must come before the icon lines that use it. Icons copy its path, so a later
        // shape of the same name changes only the icons after it.
        if (words[0] == "shape" && words.size() >= 3) {
            const size_t start = line.find(words[1]) + words[1].size();
            QPainterPath path;
            if (ParseIconPath(line.substr(start), path)) {
                shapes[words[1]] = path;
                continue;
            }
        } else if (words[0] == "icon" && words.size() >= 4 && shapes.count(words[2]) != 0) {
            const std::string font = Upper(words[1]);
            // The font is registered before its codes are checked, so even a line with only bad
            // codes makes it a symbol font, whose missing characters get the placeholder instead
            // of text.
            m_symbolFonts.insert(font);
            bool all = true;
            for (size_t i = 3; i < words.size(); ++i) {
                char* end = nullptr;
                const long code = std::strtol(words[i].c_str(), &end, 10);
                // The whole word must be a number from 1 to 65535. In "icon F s 33 x 34" the codes
                // 33 and 34 are kept, and the line is counted as skipped once.
                if (*end != '\0' || code < 1 || code > 0xFFFF) {
                    all = false;
                    continue;
                }
                m_glyphs[{font, static_cast<std::uint16_t>(code)}] = shapes[words[2]];
            }
            if (all) {
                continue;
            }
        }
        ++m_skipped;
    }
}

bool CSymbolIcons::IsSymbolFont(const std::string& font) const
{
    return m_symbolFonts.count(Upper(font)) != 0;
}

bool CSymbolIcons::Glyph(const std::string& font, std::uint16_t code, QPainterPath& path) const
{
    const std::string key = Upper(font);
    auto found = m_glyphs.find({key, code});
    if (found != m_glyphs.end()) {
        path = found->second;
        return true;
    }
    // A code without an icon of its own may stand for the mirror image of another one. If the
    // lookup gives the same code back there is nothing to mirror, and the glyph is missing.
    const std::uint16_t plain = NOrbelGlobals::GetTrueSymbolChar(code);
    found = plain != code ? m_glyphs.find({key, plain}) : m_glyphs.end();
    if (found == m_glyphs.end()) {
        return false;
    }
    QTransform flip;
    // Qt applies the later call first: x is negated, then moved by the box width, so 10 becomes 90
    // and the mirrored glyph stays within the box.
    flip.translate(kBox, 0);
    flip.scale(-1, 1);
    path = flip.map(found->second);
    return true;
}

void CSymbolIcons::Placeholder(QPainterPath& path) const
{
    path = QPainterPath();
    path.setFillRule(Qt::OddEvenFill);
    // The two rectangles leave a square frame 12 units thick; the four-cornered shape added below
    // is one bar running from its top left to its bottom right.
    path.addRect(10, 10, 80, 80);
    path.addRect(22, 22, 56, 56);
    QPainterPath cross;
    cross.moveTo(22, 30);
    cross.lineTo(30, 22);
    cross.lineTo(78, 70);
    cross.lineTo(70, 78);
    cross.closeSubpath();
    path = path.united(cross);
}

// Draws the glyph and its halo as separate coverage masks. No colour goes in, so one result can be
// tinted for any number of colour pairs.
CSymbolIcons::ShapeMasks CSymbolIcons::RenderMasks(const platform::SymbolStyle& style, int sizePixels) const
{
    ShapeMasks masks;
    // A 20 pixel symbol with a halo gets a square of 26, with the glyph's box from 3 to 23 on each
    // axis.
    masks.side = sizePixels + 2 * (style.halo ? kHaloMargin : kPlainMargin);
    ++m_shapeRenders;
    const double side = masks.side;
    const QPointF origin(-sizePixels / 2.0, -sizePixels / 2.0);
    // Each layer drawn in opaque white on transparent: its alpha is its coverage.
    auto layer = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(masks.side, masks.side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(side / 2.0, side / 2.0);
        draw(painter);
        painter.end();
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(masks.side) * masks.side);
        for (int y = 0; y < masks.side; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            std::uint8_t* out = coverage.data() + static_cast<std::size_t>(y) * masks.side;
            for (int x = 0; x < masks.side; ++x) out[x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
        return coverage;
    };
    const QColor white(Qt::white);

    QPainterPath glyph;
    if (Glyph(style.font, style.character, glyph)) {
        auto inBox = [&](QPainter& painter) {
            painter.translate(origin);
            // At 20 pixels one box unit is 0.2 pixels, so the 10 unit halo stroke is 2 pixels
            // wide, half of it outside the outline. The fill later covers the inner half.
            painter.scale(sizePixels / kBox, sizePixels / kBox);
        };
        if (style.halo) {
            masks.halo = layer([&](QPainter& painter) {
                inBox(painter);
                painter.strokePath(glyph, QPen(white, kHaloBoxWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            });
        }
        masks.fill = layer([&](QPainter& painter) {
            inBox(painter);
            painter.fillPath(glyph, white);
        });
    } else if (IsSymbolFont(style.font)) {
        const Key key{Upper(style.font), style.character};
        // The insert succeeds only the first time for a font and character, so a missing icon is
        // logged once however often its mask is made again.
        if (m_reportedMissing.insert(key).second) {
            CLog::AddToLog(CLog::Warning, "CSymbolIcons: no icon for %s %u; a placeholder is drawn",
                           style.font.c_str(), static_cast<unsigned>(style.character));
        }
        Placeholder(glyph);
        // Tells Tint to use magenta in place of the style's colour. The halo mask stays empty, so
        // the placeholder has no halo, though the square keeps the margin the style asks for.
        masks.placeholder = true;
        masks.fill = layer([&](QPainter& painter) {
            painter.translate(origin);
            painter.scale(sizePixels / kBox, sizePixels / kBox);
            painter.fillPath(glyph, white);
        });
    } else {
        QFont font(QString::fromStdString(style.font));
        font.setPixelSize(std::max(1, sizePixels));
        font.setWeight(style.weight >= 700 ? QFont::Bold : QFont::Normal);
        font = platform::ui::ReadableFont(font);
        // Only the low byte is used, read as Windows-1252: 0xF041 is drawn as 0x41, the letter A.
        const QString text = QString::fromStdString(
            platform::Cp1252ToUtf8(std::string(1, static_cast<char>(style.character & 0xFF))));
        const QRectF box(origin, QSizeF(sizePixels, sizePixels));
        if (style.halo) {
            masks.halo = layer([&](QPainter& painter) {
                painter.setFont(font);
                painter.setPen(white);
                // The text's halo is the text itself drawn four times, one pixel off in each
                // direction, so unlike the icons' halo it does not widen with the size.
                for (const QPointF& d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
                    painter.drawText(box.translated(d), Qt::AlignCenter, text);
                }
            });
        }
        masks.fill = layer([&](QPainter& painter) {
            painter.setFont(font);
            painter.setPen(white);
            painter.drawText(box, Qt::AlignCenter, text);
        });
    }
    CropToInk(masks);
    return masks;
}

void CSymbolIcons::CropToInk(ShapeMasks& masks)
{
    const int side = masks.side;
    // The bounds start inside out, so the first pixel with ink sets all four; right is still -1
    // afterwards if the masks are blank.
    int left = side, top = side, right = -1, bottom = -1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * side + x;
            if (masks.fill[i] != 0 || (!masks.halo.empty() && masks.halo[i] != 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // One clear pixel is kept around the ink where the square has room, which gives smooth
    // rotation an edge to blend into: ink in columns 5 to 14 is kept as 4 to 15. Blank masks keep
    // a single pixel, because TakeSlot divides by the image's byte size and it must not be zero.
    masks.ink = right < 0 ? QRect(0, 0, 1, 1)
                          : QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1) &
                                QRect(0, 0, side, side);
    // Both masks are cut to the same rectangle, so one index means the same pixel in each. An
    // empty halo mask stays empty, which is how Under knows there is no halo.
    auto crop = [&](std::vector<std::uint8_t>& mask) {
        if (mask.empty()) {
            return;
        }
        std::vector<std::uint8_t> kept;
        kept.reserve(static_cast<std::size_t>(masks.ink.width()) * masks.ink.height());
        for (int y = masks.ink.top(); y <= masks.ink.bottom(); ++y) {
            const auto row = mask.begin() + static_cast<std::ptrdiff_t>(y) * side;
            kept.insert(kept.end(), row + masks.ink.left(), row + masks.ink.right() + 1);
        }
        mask.swap(kept);
    };
    crop(masks.halo);
    crop(masks.fill);
}

// The byte count is worked out from the size and slot count members, so the class must declare
// those two before it. Sixteen slots of 24 x 24 pixels take 36864 bytes, exactly nine pages.
CSymbolIcons::Sheet::Sheet(const QSize& sizeOf, int slotsOf, CPrefaultedArena& arena)
    : size(sizeOf), slotCount(slotsOf),
      bytes(CPrefaultedArena::WholePages(static_cast<std::size_t>(size.width()) * size.height() * sizeof(QRgb) *
                                         slotCount))
{
    // With its pages in place (made ahead for the large sheets of a growing
    // fleet): a sheet is written slot by slot in the middle of a picture.
    memory = arena.Take(bytes);
    // Room for every slot is reserved here, so giving a slot back never has to allocate. Numbers
    // go in from the highest down, so slot 0 is taken first and the sheet fills from its start.
    free.reserve(static_cast<std::size_t>(slotCount));
    for (int slot = slotCount - 1; slot >= 0; --slot) {
        free.push_back(slot);
    }
}

CSymbolIcons::Sheet::~Sheet()
{
    CPrefaultedArena::Free(memory, bytes);
}

std::pair<CSymbolIcons::Sheet*, int> CSymbolIcons::TakeSlot(const QSize& size) const
{
    std::list<Sheet>& sheets = m_sheets[{size.width(), size.height()}];
    // Sheets are kept per image size, so each slot fits its image exactly and any free one will
    // do.
    auto open = std::find_if(sheets.begin(), sheets.end(), [](const Sheet& sheet) { return !sheet.free.empty(); });
    if (open == sheets.end()) {
        // Each new sheet as big as those before it together: a few symbols
        // take little memory, a fleet few sheets.
        const std::size_t slotBytes = static_cast<std::size_t>(size.width()) * size.height() * sizeof(QRgb);
        std::size_t held = 0;
        for (const Sheet& sheet : sheets) {
            held += static_cast<std::size_t>(sheet.slotCount);
        }
        // For 24 x 24 images the sheets have 16, 16, 32, 64 slots and so on, up to 910, the number
        // that fits in kSheetBytes. An image bigger than that limit still gets a sheet with one
        // slot.
        const std::size_t most = std::max<std::size_t>(1, kSheetBytes / slotBytes);
        // Cached images hold pointers to their sheets; a list keeps those addresses valid while
        // sheets are added and removed.
        sheets.emplace_back(size, static_cast<int>(std::min(most, std::max(held, kFirstSheetSlots))), m_sheetMemory);
        open = std::prev(sheets.end());
    }
    const int slot = open->free.back();
    open->free.pop_back();
    return {&*open, slot};
}

void CSymbolIcons::ReleaseSlot(Sheet* sheet, int slot) const
{
    sheet->free.push_back(slot);
    // A sheet whose slots are all free again is unmapped at once, so the caller must not use the
    // pointer after this call.
    if (static_cast<int>(sheet->free.size()) == sheet->slotCount) {
        m_sheets[{sheet->size.width(), sheet->size.height()}].remove_if(
            [sheet](const Sheet& s) { return &s == sheet; });
    }
}

const std::vector<QRgb>& CSymbolIcons::Under(ShapeMasks& masks, platform::Colour halo)
{
    static const std::vector<QRgb> kNone;
    if (masks.halo.empty()) {
        return kNone;
    }
    auto found = masks.under.find(halo);
    if (found != masks.under.end()) {
        return found->second;
    }
    // Clearing ends references returned earlier, so a caller must finish with one result before
    // asking for the next.
    if (masks.under.size() >= kMaxHaloColours) {
        masks.under.clear();
    }
    // The colour is opaque, so scaling all four bytes by a coverage gives a premultiplied pixel
    // whose alpha is that coverage.
    const QRgb colour = FromColourRef(halo).rgb();
    std::array<QRgb, 256> haloAt {};
    for (unsigned coverage = 0; coverage < 256; ++coverage) {
        haloAt[coverage] = TimesAll(colour, coverage);
    }
    std::vector<QRgb> under(masks.fill.size());
    for (std::size_t i = 0; i < under.size(); ++i) {
        // The halo shows only where the glyph leaves room: under a glyph coverage of 64, a full
        // halo keeps 255 - 64 = 191.
        under[i] = TimesAll(haloAt[masks.halo[i]], 255u - masks.fill[i]);
    }
    return masks.under.emplace(halo, std::move(under)).first->second;
}

void CSymbolIcons::Tint(ShapeMasks& masks, const platform::SymbolStyle& style, QRgb* out)
{
    // The glyph over its halo, as painting one over the other would give,
    // in premultiplied colour: a pixel is its glyph's colour at its
    // coverage plus what of the halo shows through (kept per halo colour).
    const QRgb fill = masks.placeholder ? qRgb(255, 0, 255) : FromColourRef(style.colour).rgb();
    std::array<QRgb, 256> fillAt {};
    for (unsigned coverage = 0; coverage < 256; ++coverage) {
        fillAt[coverage] = TimesAll(fill, coverage);
    }
    const std::size_t pixels = masks.fill.size();
    const std::uint8_t* f = masks.fill.data();
    // The style's background is the halo colour. It has no effect when the masks have no halo.
    const std::vector<QRgb>& under = Under(masks, style.background);
    if (under.empty()) {
        for (std::size_t i = 0; i < pixels; ++i) out[i] = fillAt[f[i]];
        return;
    }
    const QRgb* u = under.data();
    // Plain addition is enough, since no byte can carry into the next: at coverage 64 the glyph's
    // part is at most 64 and the halo's at most 191, together 255.
    for (std::size_t i = 0; i < pixels; ++i) out[i] = fillAt[f[i]] + u[i];
}

CSymbolIcons::ShapeMasks& CSymbolIcons::Masks(const platform::SymbolStyle& style, int sizePixels) const
{
    const ShapeKey key{Upper(style.font), style.character, style.halo, sizePixels};
    auto found = m_masks.find(key);
    if (found == m_masks.end()) {
        // Clearing the map ends every reference returned before, so masks must be used before the
        // next call.
        if (m_masks.size() >= kMaxCachedShapes) m_masks.clear();
        found = m_masks.emplace(key, RenderMasks(style, sizePixels)).first;
    }
    return found->second;
}

QImage CSymbolIcons::Render(const platform::SymbolStyle& style, int sizePixels) const
{
    ++m_renders;
    ShapeMasks masks = RenderMasks(style, sizePixels);
    // This image owns its pixels, unlike the cached ones, so it can outlive any change to the
    // sheets.
    QImage image(masks.ink.size(), QImage::Format_ARGB32_Premultiplied);
    Tint(masks, style, reinterpret_cast<QRgb*>(image.bits()));  // 4-byte pixels: rows are never padded
    image.setOffset(masks.ink.topLeft());
    return image;
}

double CSymbolIcons::ReachPixels(const platform::SymbolStyle& style)
{
    const int size = SizePixels(style);
    const int side = size + 2 * (style.halo ? kHaloMargin : kPlainMargin);
    // For 20 pixels with a halo the square is 26, half its diagonal about 18.4, and the result
    // about 19.4.
    return side / std::numbers::sqrt2 + 1.0;  // half the diagonal: any rotation stays within it
}

int CSymbolIcons::SizePixels(const platform::SymbolStyle& style)
{
    // Never less than 1, so even a tiny symbol has a pixel to draw.
    return std::max(1, static_cast<int>(std::lround(PixelsFromPoints(style.sizePoints))));
}

std::size_t CSymbolIcons::ImageKeyHash::operator()(const ImageKey& key) const
{
    const auto& [font, code, colour, background, halo, size] = key;
    std::size_t hash = std::hash<std::string>()(font);
    // The numeric fields are packed into two 64-bit words. The size is moved up one bit to leave
    // the lowest for the halo flag: size 20 with a halo gives 41.
    for (const std::uint64_t part : {std::uint64_t {code} << 32 | colour, std::uint64_t {background} << 32 |
                                         static_cast<std::uint32_t>(size) << 1 | (halo ? 1u : 0u)}) {
        hash ^= std::hash<std::uint64_t>()(part) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

const QImage& CSymbolIcons::Cached(const platform::SymbolStyle& style, int sizePixels) const
{
    const ImageKey key{Upper(style.font), style.character, style.colour, style.background, style.halo, sizePixels};
    const auto found = m_images.find(key);
    if (found != m_images.end()) {
        // The entry moves to the front as the most recently used. Splicing neither copies the
        // image nor invalidates the iterator kept in m_images.
        m_recent.splice(m_recent.begin(), m_recent, found->second);
        return found->second->image;
    }
    ++m_renders;
    ShapeMasks& masks = Masks(style, sizePixels);
    const auto [sheet, slot] = TakeSlot(masks.ink.size());
    const std::size_t slotBytes = static_cast<std::size_t>(masks.ink.width()) * masks.ink.height() * sizeof(QRgb);
    auto* pixels = reinterpret_cast<QRgb*>(sheet->memory + slot * slotBytes);
    Tint(masks, style, pixels);
    // The image only wraps the slot's memory, and Qt's implicit sharing means a plain copy of it
    // does too. Neither may be used once the entry is evicted and its slot is given back.
    QImage image(reinterpret_cast<uchar*>(pixels), masks.ink.width(), masks.ink.height(),
                 masks.ink.width() * static_cast<qsizetype>(sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
    image.setOffset(masks.ink.topLeft());
    m_recent.push_front({key, std::move(image), sheet, slot});
    m_images.emplace(key, m_recent.begin());
    m_cachedBytes += slotBytes;
    // The oldest images go first. The newest is kept even if it alone is over the limit, so the
    // reference returned below is valid; a later call may evict it.
    while (m_cachedBytes > kMaxCachedBytes && m_recent.size() > 1) {
        CachedImage& oldest = m_recent.back();
        m_cachedBytes -= static_cast<std::size_t>(oldest.image.sizeInBytes());
        m_images.erase(oldest.key);
        // Sheet and slot are copied out first, because pop_back destroys the entry that oldest
        // refers to.
        Sheet* const oldSheet = oldest.sheet;
        const int oldSlot = oldest.slot;
        m_recent.pop_back();  // the image goes before its pixels
        ReleaseSlot(oldSheet, oldSlot);
    }
    return m_recent.front().image;
}

void CSymbolIcons::Draw(QPainter& painter, const QPointF& centre, const platform::SymbolStyle& style) const
{
    if (!style.Draws()) {
        return;
    }
    const int size = SizePixels(style);
    const QImage uncached = size > kMaxImagePixels ? Render(style, size) : QImage();
    // Both choices are existing objects, so the reference binds without a copy, and uncached lives
    // until the end of the method.
    const QImage& image = size > kMaxImagePixels ? uncached : Cached(style, size);
    // The image's offset places its ink in the symbol's square, centred on the point.
    const double half = (size + 2 * (style.halo ? kHaloMargin : kPlainMargin)) / 2.0;
    // At 20 pixels with a halo, half is 13; ink starting at (4, 5) in the square is drawn from
    // (-9, -8) relative to the point.
    const QPointF corner = QPointF(image.offset()) - QPointF(half, half);
    // Without rotation the image is drawn as it is, with no painter state to save and no transform
    // to set up.
    if (std::abs(style.rotation) < kUnrotated) {
        painter.drawImage(centre + corner, image);
        return;
    }
    // Save and restore keep the smoothing hint, the move and the rotation from affecting what the
    // caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.rotate(style.rotation);  // clockwise on screen
    painter.drawImage(corner, image);
    painter.restore();
}
