#include "lumvex/views/map/MapPainter.h"

#include "lumvex/views/map/CoverMask.h"

#include "platform/text/Cp1252.h"
#include "platform/ui/ReadableFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPen>
#include <QStringList>
#include <QStaticText>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

using platform::MapFeature;
using platform::MapLayer;
using platform::MapModel;
using platform::MapView;

namespace {

// File layers have no styles of their own: each takes the colours of its
// place in this table, by its index in the map.
struct FilePalette {
    platform::Colour area;
    platform::Colour border;
    platform::Colour line;
};
constexpr FilePalette kFilePalettes[] = {
    {0xC8E6D2, 0x8CB496, 0x505050},
    {0xB4DCF0, 0x78A0C8, 0x2850A0},
    {0xD2E6F0, 0xA0B4C8, 0x3C78C8},
    {0xDCE6E6, 0xA0AAAA, 0x1E1EB4},
};
constexpr platform::Colour kMapBackground = 0xF0F5F5;
constexpr double kPointRadius = 3.0;
constexpr int kNoFill = 0;
constexpr int kHollow = 1;
constexpr int kFirstHatch = 3;
constexpr int kNoBorder = 0;
constexpr platform::Colour kWhite = 0xFFFFFF;

// The hatch of a pattern code: 5 and 6 are the places' address and
// geofence areas, each with a hatch of its own.
Qt::BrushStyle HatchOf(int pattern)
{
    switch (pattern) {
    case 3:
        return Qt::HorPattern;
    case 4:
        return Qt::VerPattern;
    case 5:
        return Qt::BDiagPattern;
    case 6:
        return Qt::FDiagPattern;
    case 7:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}
constexpr double kTextPadding = 2.0;
constexpr double kFileLabelPoints = 8.0;

QColor Qc(platform::Colour colour, int alpha = 255)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, alpha);
}

QPointF ToScreen(const MapView& view, const platform::GeoPoint& point)
{
    const platform::ScreenPoint s = view.ToScreen(point);
    return {s.x, s.y};
}

bool Overlaps(const platform::GeoRect& a, const platform::GeoRect& b)
{
    return a.west <= b.east && b.west <= a.east && a.south <= b.north && b.south <= a.north;
}

// Whether a box of screen pixels meets the view's screen.
bool OnScreen(const QRectF& box, const MapView& view)
{
    return box.right() >= 0 && box.bottom() >= 0 && box.left() <= view.ScreenWidth() &&
           box.top() <= view.ScreenHeight();
}

QFont FontOf(const platform::TextStyle& style)
{
    QFont font(QString::fromStdString(style.font));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(CSymbolIcons::PixelsFromPoints(style.sizePoints)))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return platform::ui::ReadableFont(font);
}

// Rows beyond a band's own whose features are drawn into it too: no pen of a
// map's lines and borders, with its antialiasing, reaches further.
constexpr double kBandReachRows = 32.0;

int DefaultBands()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, CMapPainter::kMaxBands);
}

// The ground a band of screen rows shows, with kBandReachRows more on each
// side, within the view's bounds: a band draws no feature that the whole
// picture would not.
platform::GeoRect BandBounds(const MapView& view, int top, int bottom)
{
    const platform::GeoPoint a = view.ToMap({0.0, top - kBandReachRows});
    const platform::GeoPoint b = view.ToMap({view.ScreenWidth(), bottom + kBandReachRows});
    const platform::GeoRect all = view.Bounds();
    return {std::max(all.west, std::min(a.longitude, b.longitude)), std::max(all.south, std::min(a.latitude, b.latitude)),
            std::min(all.east, std::max(a.longitude, b.longitude)), std::min(all.north, std::max(a.latitude, b.latitude))};
}

}  // namespace

CMapPainter::CMapPainter(const CSymbolIcons& icons) : m_icons(icons), m_lastFont(m_fonts.end()), m_bands(DefaultBands())
{
}

QRectF CMapPainter::TextBox(const QPointF& point, const QSizeF& size, int position)
{
    // Fraction of the box's width and height that lies left of / above the point.
    static constexpr double kLeft[] = {0.5, 0.0, 0.5, 1.0, 0.0, 1.0, 0.0, 0.5, 1.0};
    static constexpr double kAbove[] = {0.5, 0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.0};
    const int code = position >= 0 && position <= 8 ? position : 0;
    return {point.x() - kLeft[code] * size.width(), point.y() - kAbove[code] * size.height(), size.width(),
            size.height()};
}

size_t CMapPainter::FirstCachedLayer(const MapModel& map)
{
    // Layers are indexed from the top: the cache holds the bottom run of
    // file layers, from the index after the lowest program layer.
    size_t first = 0;
    for (size_t i = 0; i < map.LayerCount(); ++i) {
        if (map.LayerAt(i).IsProgramLayer() || map.LayerAt(i).Properties().userDraw) {
            first = i + 1;
        }
    }
    return first;
}

void CMapPainter::Draw(QPainter& painter, const MapModel& map, const UserDraw& userDraw)
{
    const MapView& view = map.View();
    const QSize size(static_cast<int>(std::ceil(view.ScreenWidth())), static_cast<int>(std::ceil(view.ScreenHeight())));
    const size_t cached = FirstCachedLayer(map);
    if (m_background.size() != size || m_viewRevision != view.Revision() ||
        m_layersRevision != map.FileLayersRevision()) {
        m_background = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_background.fill(Qc(kMapBackground));
        DrawBackground(map, cached, map.LayerCount(), userDraw);
        m_viewRevision = view.Revision();
        m_layersRevision = map.FileLayersRevision();
        ++m_backgroundDraws;
    }
    painter.drawImage(QPointF(0, 0), m_background);
    DrawLayers(painter, map, 0, cached, userDraw);
}

bool CMapPainter::LinesAndAreasOnly(const MapModel& map, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        const MapLayer& layer = map.LayerAt(i);
        if (layer.Properties().userDraw || layer.Properties().autoLabel) {
            return false;
        }
        for (const MapFeature& feature : layer.Features()) {
            if (feature.GetKind() == MapFeature::Kind::Symbol || feature.GetKind() == MapFeature::Kind::Text) {
                return false;
            }
        }
    }
    return true;
}

void CMapPainter::DrawBackground(const MapModel& map, size_t from, size_t to, const UserDraw& userDraw)
{
    const int rows = m_background.height();
    const int bands = std::min(m_bands, std::max(1, rows / kMinBandRows));
    if (bands == 1 || !LinesAndAreasOnly(map, from, to)) {
        QPainter background(&m_background);
        background.setRenderHint(QPainter::Antialiasing);
        DrawLayers(background, map, from, to, userDraw);
        return;
    }
    // Each band is a picture of its own over the cached picture's rows, so
    // that each thread has a painter of its own.
    const int bandRows = (rows + bands - 1) / bands;
    auto drawBand = [&](int band) {
        const int top = band * bandRows;
        const int height = std::min(bandRows, rows - top);
        QImage rowsOfBand(m_background.scanLine(top), m_background.width(), height,
                          static_cast<qsizetype>(m_background.bytesPerLine()), m_background.format());
        QPainter painter(&rowsOfBand);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, -top);
        const platform::GeoRect visible = BandBounds(map.View(), top, top + height);
        DrawLayers(painter, map, from, to, {}, &visible);
    };
    std::vector<std::future<void>> others;
    for (int band = 1; band < bands; ++band) {
        try {
            others.push_back(std::async(std::launch::async, drawBand, band));
        } catch (const std::system_error&) {
            drawBand(band);  // no thread to be had: drawn here
        }
    }
    drawBand(0);
    for (std::future<void>& other : others) {
        other.get();
    }
}

void CMapPainter::DrawUncached(QPainter& painter, const MapModel& map, const UserDraw& userDraw) const
{
    painter.fillRect(QRectF(0, 0, map.View().ScreenWidth(), map.View().ScreenHeight()), Qc(kMapBackground));
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLayers(painter, map, 0, map.LayerCount(), userDraw);
}

void CMapPainter::DrawLayers(QPainter& painter, const MapModel& map, size_t from, size_t to,
                             const UserDraw& userDraw, const platform::GeoRect* visible) const
{
    const platform::GeoRect bounds = visible != nullptr ? *visible : map.View().Bounds();
    // Texts set the painter's font to their own; a user-draw layer and the
    // caller get the painter's font back as it was.
    const QFont callersFont = painter.font();
    auto restoreFont = [&] {
        if (painter.font() != callersFont) {
            painter.setFont(callersFont);
        }
    };
    // From the bottom (the highest index) up to the top.
    for (size_t i = to; i > from; --i) {
        const MapLayer& layer = map.LayerAt(i - 1);
        if (!layer.ShownAtZoom(map.View().Zoom())) {
            continue;
        }
        if (layer.Properties().userDraw) {
            if (userDraw) {
                restoreFont();
                userDraw(painter, layer);
            }
            continue;
        }
        DrawLayer(painter, layer, map.View(), i - 1, bounds);
    }
    restoreFont();
}

void CMapPainter::DrawLayer(QPainter& painter, const MapLayer& layer, const MapView& view, size_t layerIndex,
                            const platform::GeoRect& visible) const
{
    const platform::LayerProperties& properties = layer.Properties();
    const PlacedTexts texts = PlaceTextsAhead(painter, layer, view);
    platform::TextStyle labelStyle;
    labelStyle.sizePoints = kFileLabelPoints;
    const std::vector<MapFeature>& features = layer.Features();
    for (size_t i = 0; i < features.size(); ++i) {
        const MapFeature& feature = features[i];
        const bool anchored =
            feature.GetKind() == MapFeature::Kind::Symbol || feature.GetKind() == MapFeature::Kind::Text;
        if (!anchored && !Overlaps(feature.Bounds(), visible)) {
            continue;
        }
        if (feature.GetKind() == MapFeature::Kind::Text && !texts.placed.empty()) {
            if (texts.placed[i]) {
                PaintText(painter, *texts.placed[i], feature.Style().text, !texts.inkHidden[i]);
            }
        } else {
            DrawFeature(painter, feature, view, layerIndex);
        }
        if (!properties.autoLabel) {
            continue;
        }
        const std::string label = layer.IsProgramLayer() ? layer.KeyValue(feature) : feature.Name();
        if (label.empty()) {
            continue;
        }
        // The label sits away from its point by the offset, on the side the
        // position code puts the text.
        static constexpr double kAwayX[] = {0, 1, 0, -1, 1, -1, 1, 0, -1};
        static constexpr double kAwayY[] = {0, 1, 1, 1, 0, 0, -1, -1, -1};
        const int code = properties.labelPosition >= 0 && properties.labelPosition <= 8 ? properties.labelPosition : 0;
        const QPointF point = ToScreen(view, feature.Point()) +
                              QPointF(kAwayX[code] * properties.labelOffset, kAwayY[code] * properties.labelOffset);
        DrawText(painter, view, point, label, code, labelStyle);
    }
}

CMapPainter::PlacedTexts CMapPainter::PlaceTextsAhead(QPainter& painter, const MapLayer& layer,
                                                      const MapView& view) const
{
    // Only a program layer holds texts, and only an opaque one hides anything.
    // A picture past kMaxCoverPixels (a page printed at a fine resolution)
    // draws every text rather than hold a mask its size.
    if (!layer.IsProgramLayer() || painter.device() == nullptr ||
        painter.worldTransform().type() > QTransform::TxScale ||
        static_cast<double>(painter.device()->width()) * painter.device()->height() > kMaxCoverPixels) {
        return {};
    }
    const std::vector<MapFeature>& features = layer.Features();
    const bool anyOpaque = std::any_of(features.begin(), features.end(), [](const MapFeature& f) {
        return f.GetKind() == MapFeature::Kind::Text && f.Style().text.opaque && f.Style().text.Draws();
    });
    if (!anyOpaque) {
        return {};
    }
    const QTransform toDevice = painter.worldTransform();
    CCoverMask cover(painter.device()->width(), painter.device()->height());
    PlacedTexts texts{std::vector<std::optional<PlacedText>>(features.size()), std::vector<bool>(features.size())};
    for (size_t i = features.size(); i-- > 0;) {
        const MapFeature& feature = features[i];
        if (feature.GetKind() != MapFeature::Kind::Text) {
            continue;
        }
        const platform::TextStyle& style = feature.Style().text;
        std::optional<PlacedText>& placed = texts.placed[i];
        placed = PlaceText(painter, view, ToScreen(view, feature.Point()), feature.Caption(), feature.TextPosition(),
                           style);
        if (!placed) {
            continue;
        }
        if (const std::optional<QRectF> ink = InkReach(*placed, style)) {
            texts.inkHidden[i] = cover.Hides(toDevice.mapRect(*ink));
        }
        if (style.opaque) {
            cover.Add(toDevice.mapRect(placed->box));
        }
    }
    return texts;
}

void CMapPainter::DrawFeature(QPainter& painter, const MapFeature& feature, const MapView& view,
                              size_t layerIndex) const
{
    const platform::MapStyle& style = feature.Style();
    switch (feature.GetKind()) {
    case MapFeature::Kind::Symbol: {
        // A symbol off the screen is not drawn: its image is neither made nor copied.
        const QPointF centre = ToScreen(view, feature.Point());
        const double reach = CSymbolIcons::ReachPixels(style.symbol);
        if (OnScreen(QRectF(centre - QPointF(reach, reach), centre + QPointF(reach, reach)), view)) {
            m_icons.Draw(painter, centre, style.symbol);
        }
        return;
    }
    case MapFeature::Kind::Text:
        DrawText(painter, view, ToScreen(view, feature.Point()), feature.Caption(), feature.TextPosition(),
                 style.text);
        return;
    case MapFeature::Kind::Line:
        painter.setPen(QPen(Qc(style.line.colour), style.line.width));
        for (const auto& line : feature.Lines()) {
            QPolygonF polyline;
            for (const auto& p : line) {
                polyline << ToScreen(view, p);
            }
            painter.drawPolyline(polyline);
        }
        return;
    case MapFeature::Kind::Region:
    case MapFeature::Kind::Geometry:
        break;
    }
    const bool region = feature.GetKind() == MapFeature::Kind::Region;
    const FilePalette& palette = kFilePalettes[layerIndex % std::size(kFilePalettes)];
    QPainterPath areas;
    areas.setFillRule(Qt::OddEvenFill);
    for (const auto& area : feature.Areas()) {
        for (const auto& ring : area.rings) {
            QPolygonF polygon;
            for (const auto& p : ring.points) {
                polygon << ToScreen(view, p);
            }
            areas.addPolygon(polygon);
            areas.closeSubpath();
        }
    }
    if (!areas.isEmpty()) {
        const platform::RegionStyle& r = style.region;
        if (!region) {
            painter.fillPath(areas, Qc(palette.area));
            painter.strokePath(areas, QPen(Qc(palette.border), 1));
        } else {
            DrawRegion(painter, areas, r);
        }
    }
    painter.setPen(QPen(Qc(palette.line), 1.5));
    for (const auto& line : feature.Lines()) {
        if (line.size() == 1) {
            painter.setBrush(Qc(palette.line));
            painter.drawEllipse(ToScreen(view, line.front()), kPointRadius, kPointRadius);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        QPolygonF polyline;
        for (const auto& p : line) {
            polyline << ToScreen(view, p);
        }
        painter.drawPolyline(polyline);
    }
}

void CMapPainter::DrawRegion(QPainter& painter, const QPainterPath& areas, const platform::RegionStyle& r)
{
    if (r.pattern >= kFirstHatch) {
        if (!r.transparent) {
            painter.fillPath(areas, Qc(kWhite));
        }
        painter.fillPath(areas, QBrush(Qc(r.colour, r.opacity), HatchOf(r.pattern)));
    } else if (r.pattern != kHollow && r.pattern != kNoFill && !r.transparent) {
        painter.fillPath(areas, Qc(r.colour, r.opacity));
    }
    if (r.borderStyle != kNoBorder) {
        painter.strokePath(areas, QPen(Qc(r.borderColour), r.borderWidth));
    }
}

CMapPainter::LabelFont& CMapPainter::FontFor(const platform::TextStyle& style) const
{
    // Most texts of a redraw share the last one's style.
    if (m_lastFont != m_fonts.end()) {
        const auto& [family, points, bold, italic] = m_lastFont->first;
        if (points == style.sizePoints && bold == style.bold && italic == style.italic && family == style.font) {
            return m_lastFont->second;
        }
    }
    const FontKey key{style.font, style.sizePoints, style.bold, style.italic};
    m_lastFont = m_fonts.find(key);
    if (m_lastFont == m_fonts.end()) {
        const QFont font = FontOf(style);
        m_lastFont = m_fonts.emplace(key, LabelFont{font, QFontMetricsF(font), {}, {}}).first;
        m_lastFont->second.lines.reserve(kMaxShapedLines);  // a fleet's labels never regrow the table
    }
    return m_lastFont->second;
}

CMapPainter::ShapedLine& CMapPainter::Measured(LabelFont& font, const QString& line) const
{
    const auto found = font.lines.find(line);
    if (found != font.lines.end()) {
        return *found;
    }
    if (font.lines.size() >= kMaxShapedLines) {
        font.lines.clear();
    }
    ++m_linesShaped;
    // The line's advance, trailing blanks and all: the width its layout
    // for drawing has too.
    return *font.lines.insert(line, ShapedLine{font.metrics.horizontalAdvance(line), {}, false});
}

const QStaticText& CMapPainter::LaidOut(LabelFont& font, const QString& line, const QPainter& painter) const
{
    ShapedLine& shaped = Measured(font, line);
    if (!shaped.laidOut) {
        shaped.text = QStaticText(line);
        shaped.text.setTextFormat(Qt::PlainText);
        // Laid out in the painter's own form of the font, so drawing it
        // needs no second layout.
        shaped.text.prepare(QTransform(), painter.font());
        shaped.laidOut = true;
    }
    return shaped.text;
}

// A text whose point is in sight is read whole: its box moves inside the
// painted area (an address label at the middle of a narrow pane, a label of
// a unit at its edge) rather than being cut by the edge.
QRectF CMapPainter::KeptInside(const QPainter& painter, const QPointF& point, const QRectF& box)
{
    if (painter.device() == nullptr) {
        return box;
    }
    const QRectF pane = painter.worldTransform().inverted().mapRect(
        QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    constexpr double kEdge = 2.0;  // kept between a moved text and the edge
    const QRectF area = pane.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    if (!pane.contains(point) || pane.contains(box)) {
        return box;
    }
    QRectF inside = box;
    inside.moveLeft(std::max(area.left(), std::min(box.left(), area.right() - box.width())));
    inside.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() - box.height())));
    return inside;
}

bool CMapPainter::FarOff(const QPainter& painter, const MapView& view, const QPointF& point, const QStringList& lines,
                         const QFontMetricsF& metrics)
{
    // No character is wider than twice the line's height (a tab may be, so
    // a text with one is always shaped); the halo reaches a pixel further.
    qsizetype longest = 0;
    for (const QString& line : lines) {
        if (line.contains('\t')) {
            return false;
        }
        longest = std::max(longest, line.size());
    }
    const double lineHeight = metrics.height();
    const QPointF reach(static_cast<double>(longest) * std::max(metrics.maxWidth(), 2 * lineHeight) +
                            2 * kTextPadding + 1,
                        lineHeight * static_cast<double>(lines.size()) + 1);
    if (OnScreen(QRectF(point - reach, point + reach), view)) {
        return false;
    }
    // A point in the painted area moves its text inside it.
    return painter.device() == nullptr ||
           !painter.worldTransform()
                .inverted()
                .mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()))
                .contains(point);
}

std::optional<CMapPainter::PlacedText> CMapPainter::PlaceText(QPainter& painter, const MapView& view,
                                                              const QPointF& point, const std::string& caption,
                                                              int position, const platform::TextStyle& style) const
{
    if (!style.Draws() || caption.empty()) {
        return std::nullopt;
    }
    LabelFont& labelFont = FontFor(style);
    if (painter.font() != labelFont.font) {
        painter.setFont(labelFont.font);
    }
    QStringList lines = QString::fromStdString(platform::Cp1252ToUtf8(caption)).split('\n');
    if (FarOff(painter, view, point, lines, labelFont.metrics)) {
        return std::nullopt;
    }
    PlacedText placed{&labelFont, {}, {}, {}, labelFont.metrics.height()};
    // Copies (sharing their layouts): a later line's shaping may move the kept ones.
    placed.shaped.reserve(static_cast<size_t>(lines.size()));
    double width = 0.0;
    for (const QString& line : lines) {
        placed.shaped.push_back(Measured(labelFont, line));
        width = std::max(width, placed.shaped.back().width);
    }
    placed.box = KeptInside(painter, point,
                            TextBox(point, QSizeF(width + 2 * kTextPadding, placed.lineHeight * lines.size()), position));
    if (!OnScreen(placed.box.adjusted(-1, -1, 1, 1), view)) {  // the halo reaches a pixel out
        return std::nullopt;
    }
    placed.lines = std::move(lines);
    return placed;
}

std::optional<CMapPainter::CharacterInk> CMapPainter::InkOf(LabelFont& font, QChar c)
{
    // Marks and letters of scripts shaped with more than one glyph a
    // character have no ink of their own to go by.
    const char16_t code = c.unicode();
    const bool plain = code < 0x0300 || (code >= 0x2000 && code < 0x2150);
    if (!plain || c.isSurrogate()) {
        return std::nullopt;
    }
    const auto found = font.inks.constFind(code);
    if (found != font.inks.cend()) {
        return *found;
    }
    const QRectF bounds = font.metrics.boundingRect(c);
    const double advance = font.metrics.horizontalAdvance(c);
    const CharacterInk ink{bounds.left(), bounds.right() - advance, bounds.top(), bounds.bottom(), advance};
    font.inks.insert(code, ink);
    return ink;
}

std::optional<QRectF> CMapPainter::InkReach(const PlacedText& placed, const platform::TextStyle& style) const
{
    // A line's ink reaches left as far as its first glyph's, or a later
    // glyph's from no nearer than the first's advance (less a pixel of
    // kerning), right as far as any glyph's reach past its own advance from
    // the line's end, and up and down as far as any glyph's. A pixel more
    // for a halo, and half a pixel more down and up: glyphs sit on whole
    // rows.
    constexpr double kRowRounding = 0.5;
    constexpr double kKerning = 1.0;
    const double halo = style.halo ? 1.0 : 0.0;
    QRectF ink;
    for (qsizetype i = 0; i < placed.lines.size(); ++i) {
        const QString& line = placed.lines[i];
        if (line.isEmpty()) {
            continue;
        }
        const std::optional<CharacterInk> first = InkOf(*placed.font, line.front());
        if (!first) {
            return std::nullopt;
        }
        double left = first->left, overhang = first->overhang, top = first->top, bottom = first->bottom;
        for (qsizetype k = 1; k < line.size(); ++k) {
            const std::optional<CharacterInk> character = InkOf(*placed.font, line[k]);
            if (!character) {
                return std::nullopt;
            }
            left = std::min(left, first->advance - kKerning + character->left);
            overhang = std::max(overhang, character->overhang);
            top = std::min(top, character->top);
            bottom = std::max(bottom, character->bottom);
        }
        const double start = placed.box.left() + kTextPadding;
        const double baseline =
            placed.box.top() + static_cast<double>(i) * placed.lineHeight + placed.font->metrics.ascent();
        ink |= QRectF(QPointF(start + left - halo, baseline + top - halo - kRowRounding),
                      QPointF(start + placed.shaped[static_cast<size_t>(i)].width + overhang + halo,
                              baseline + bottom + halo + kRowRounding));
    }
    return ink;
}

void CMapPainter::DrawText(QPainter& painter, const MapView& view, const QPointF& point, const std::string& caption,
                           int position, const platform::TextStyle& style) const
{
    if (const std::optional<PlacedText> placed = PlaceText(painter, view, point, caption, position, style)) {
        PaintText(painter, *placed, style, true);
    }
}

void CMapPainter::PaintText(QPainter& painter, const PlacedText& placed, const platform::TextStyle& style,
                            bool withInk) const
{
    const QRectF& box = placed.box;
    if (style.opaque) {
        painter.fillRect(box, Qc(style.background));
    }
    if (!withInk) {
        ++m_inkLeftOut;
        return;
    }
    if (painter.font() != placed.font->font) {  // a text placed ahead, or a label's between
        painter.setFont(placed.font->font);
    }
    auto drawLines = [&](const QPointF& offset) {
        for (qsizetype i = 0; i < placed.lines.size(); ++i) {
            const QPointF top(box.left() + kTextPadding, box.top() + static_cast<double>(i) * placed.lineHeight);
            const ShapedLine& shaped = placed.shaped[static_cast<size_t>(i)];
            painter.drawStaticText(top + offset,
                                   shaped.laidOut ? shaped.text : LaidOut(*placed.font, placed.lines[i], painter));
        }
    };
    if (style.halo) {
        painter.setPen(Qc(style.background));
        for (const QPointF& d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
            drawLines(d);
        }
    }
    painter.setPen(Qc(style.colour));
    drawLines(QPointF(0, 0));
}
