/*
 * Turns map layer files and features made by the program into layers that can be searched by
 * distance, and keeps those layers in drawing order. A file passes through Read, MakeContent and
 * BuildIndex, whose Content is shared by layers of the same unchanged file; program layers fill
 * their own through AddFeature. A search puts a box in degrees around the point, gets feature
 * numbers from Candidates and measures the features in metres in a LocalFrame. Feature numbers are
 * positions in the feature list, so Sweep closes the gaps of deleted features before a search.
 * MapModel calls Retire before a layer goes, so that its identifier counter outlives it.
 */
#include "platform/map/MapModel.h"

#include "platform/map/MapReaderModule.h"
#include "platform/map/SharedFileContents.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthMeanRadiusMetres = 6371008.8;
// About 111195 m: one degree of latitude anywhere on the sphere, or one degree of longitude at the
// equator.
constexpr double kMetresPerDegree = kEarthMeanRadiusMetres * kPi / 180.0;
// Smallest cosine of latitude used for east-west scaling (keeps the poles finite).
constexpr double kMinLatitudeCosine = 1e-6;

// Index cells: 0.02 degrees (about 2 km north-south); a feature covering
// more than kMaxCellsPerFeature cells is kept in the wide list instead.
constexpr double kCellDegrees = 0.02;
constexpr std::int64_t kMaxCellsPerFeature = 64;
// Longitudes from -180 to 180 give columns of about -9000 to 9000, so their keys never run into
// the next row. Columns from wilder coordinates can share a key with another cell; that merely
// adds candidates, which the bounds and distance tests drop again.
constexpr std::int64_t kCellRowSpan = 1 << 20;  // cells per row of the key; more than 360 / kCellDegrees

// Clamped so that wild coordinates (a layer without a coordinate system may
// hold any numbers) keep every cell count within 64 bits.
constexpr double kMaxIndexedDegrees = 1.0e6;

std::int64_t CellOf(double degrees)
{
    return static_cast<std::int64_t>(
        std::floor(std::clamp(degrees, -kMaxIndexedDegrees, kMaxIndexedDegrees) / kCellDegrees));
}

const char* const kLayerExtensions[] = {".tab", ".mif", ".shp", ".geojson", ".json"};

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 127 can
               // be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Must fold letters the same way as EqualsIgnoringCase: m_nextIds is keyed by this form, while
// layers are matched by the other.
std::string LowerCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A flat frame in metres centred on one point.
class LocalFrame {
public:
    // Degrees of longitude shrink with the cosine of the latitude: at latitude 60 the cosine is
    // 0.5, so one degree east is about 55598 m. The scale is taken once at the centre and used for
    // the whole frame, so the frame is meant for points near it.
    explicit LocalFrame(const GeoPoint& centre)
        : m_centre(centre),
          m_eastScale(kMetresPerDegree * std::max(std::cos(centre.latitude * kPi / 180.0), kMinLatitudeCosine))
    {
    }

    void ToMetres(const GeoPoint& p, double& x, double& y) const
    {
        double dLon = p.longitude - m_centre.longitude;
        // Takes the short way round across the 180 degree meridian: from a centre at 179.9 to a
        // point at -179.9 the difference is -359.8, which becomes 0.2.
        if (dLon > 180.0) {
            dLon -= 360.0;
        } else if (dLon < -180.0) {
            dLon += 360.0;
        }
        x = dLon * m_eastScale;
        y = (p.latitude - m_centre.latitude) * kMetresPerDegree;
    }

    // Degrees of longitude and latitude that a distance can span.
    double LongitudeSpan(double metres) const { return metres / m_eastScale; }
    static double LatitudeSpan(double metres) { return metres / kMetresPerDegree; }

private:
    GeoPoint m_centre;
    double m_eastScale;
};

// Distance from the frame's origin to the segment a-b.
double OriginToSegment(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        // t is where the perpendicular from the origin meets the line, as a fraction of the way
        // from a to b; the clamp keeps it on the segment. For a = (-3, 4) and b = (3, 4) it is 18
        // / 36 = 0.5, the point (0, 4), distance 4. With a and b equal, t stays 0 and the distance
        // to a is answered, without a division by zero.
        t = std::clamp(-(ax * dx + ay * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(ax + t * dx, ay + t * dy);
}

// Distance from the frame's origin to a chain of points (closed for rings).
double OriginToChain(const LocalFrame& frame, const std::vector<GeoPoint>& points, bool closed)
{
    double best = std::numeric_limits<double>::infinity();
    if (points.empty()) {
        // Infinity is neutral in the callers' std::min, so an empty chain never counts as near.
        return best;
    }
    double px = 0, py = 0;
    frame.ToMetres(points.front(), px, py);
    if (points.size() == 1) {
        return std::hypot(px, py);
    }
    // A closed chain has one more segment, from the last point back to the first, which the modulo
    // below reaches. A ring that already repeats its first point just gets a segment of zero
    // length there.
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        double qx = 0, qy = 0;
        frame.ToMetres(points[(i + 1) % points.size()], qx, qy);
        best = std::min(best, OriginToSegment(px, py, qx, qy));
        px = qx;
        py = qy;
    }
    return best;
}

// Even-odd crossings of a ray from the origin along +x with a ring.
bool RingCrossesOddTimes(const LocalFrame& frame, const std::vector<GeoPoint>& ring)
{
    bool inside = false;
    const size_t n = ring.size();
    // For an empty ring n - 1 wraps round to a huge number, but the n >= 3 test ends the loop
    // before j is used. j trails i by one, so the first edge joins the last point to the first.
    for (size_t i = 0, j = n - 1; n >= 3 && i < n; j = i++) {
        double xi = 0, yi = 0, xj = 0, yj = 0;
        frame.ToMetres(ring[i], xi, yi);
        frame.ToMetres(ring[j], xj, yj);
        // An edge counts when its ends lie on different sides of the x axis and it meets the axis
        // right of the origin. A point exactly on the axis counts as below, so a corner shared by
        // two edges is not counted twice. Different sides also mean that yj - yi is not zero. An
        // edge from (4, -2) to (4, 2) meets the axis at x = 4 and flips the result.
        if ((yi > 0.0) != (yj > 0.0) && 0.0 < (xj - xi) * (0.0 - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

void Extend(GeoRect& rect, bool& empty, const GeoPoint& p)
{
    // The first point must replace the rectangle: widening the initial zeros would pull longitude
    // 0, latitude 0 into every extent.
    if (empty) {
        rect = {p.longitude, p.latitude, p.longitude, p.latitude};
        empty = false;
        return;
    }
    rect.west = std::min(rect.west, p.longitude);
    rect.east = std::max(rect.east, p.longitude);
    rect.south = std::min(rect.south, p.latitude);
    rect.north = std::max(rect.north, p.latitude);
}

bool Overlaps(const GeoRect& a, const GeoRect& b)
{
    // Shared edges count as overlap, which lets the zero-sized bounds of a single point match.
    return a.west <= b.east && b.west <= a.east && a.south <= b.north && b.south <= a.north;
}

}  // namespace

// Haversine formula on the sphere. Unlike LocalFrame it holds for far apart points too, and the
// sine of half the longitude difference squared needs no correction at the 180 degree meridian.
double DistanceMetres(const GeoPoint& a, const GeoPoint& b)
{
    const double toRadians = kPi / 180.0;
    const double dLat = (b.latitude - a.latitude) * toRadians;
    const double dLon = (b.longitude - a.longitude) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * toRadians) * std::cos(b.latitude * toRadians) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the earth, where
    // asin would give NaN.
    return 2.0 * kEarthMeanRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

bool Intersects(const SearchCircle& circle, const GeoRect& rect)
{
    // Clamping gives the rectangle's point nearest in degrees, or the centre itself when it lies
    // inside, at distance 0. A centre at longitude 10 against a rectangle from 11 to 12 gives 11.
    // std::clamp requires west <= east and south <= north.
    const GeoPoint nearest{std::clamp(circle.centre.longitude, rect.west, rect.east),
                           std::clamp(circle.centre.latitude, rect.south, rect.north)};
    return DistanceMetres(circle.centre, nearest) <= circle.radiusMetres;
}

// The smallest distance to any line or ring edge, or 0 inside an area. A feature without geometry
// answers infinity.
double MapFeature::DistanceFrom(const GeoPoint& point) const
{
    const LocalFrame frame(point);
    double best = std::numeric_limits<double>::infinity();
    for (const std::vector<GeoPoint>& line : m_lines) {
        best = std::min(best, OriginToChain(frame, line, false));
    }
    for (const Area& area : m_areas) {
        bool inside = false;
        for (const Ring& ring : area.rings) {
            // Each ring that contains the point flips the flag. Inside the outer ring alone gives
            // true; inside a hole as well gives false again, and the distance is then measured to
            // the nearest edge, the hole's included.
            inside = inside != RingCrossesOddTimes(frame, ring.points);
            best = std::min(best, OriginToChain(frame, ring.points, true));
        }
        if (inside) {
            return 0.0;
        }
    }
    return best;
}

std::unique_ptr<MapLayer> MapLayer::Read(const std::filesystem::path& file, std::string& error)
{
    // Said as the user can act on it: a file that is not there, one this
    // user may not read, and one that is there but holds no map layer.
    std::error_code code;
    // For a file that is merely missing, exists leaves the code clear; a set code means that the
    // check itself failed, for instance in a folder that may not be entered.
    if (!std::filesystem::exists(file, code)) {
        error = file.string() + ": " + (code ? "cannot be read (" + code.message() + ")" : "the file is missing");
        return nullptr;
    }
    if (::access(file.c_str(), R_OK) != 0) {
        error = file.string() + ": cannot be read (" + std::generic_category().message(errno) + ")";
        return nullptr;
    }
    // One store for all calls in the process, so that separate models share the content of a file.
    static SharedFileContents<Content> contents;
    auto layer = std::unique_ptr<MapLayer>(new MapLayer());
    layer->m_name = file.stem().string();
    layer->m_file = file;
    const std::optional<FileIdentity> identity = FileIdentity::Of(file);
    // Without an identity the file is still read, but its content is neither looked up nor kept.
    if (identity) {
        if (std::shared_ptr<Content> shared = contents.Find(*identity)) {
            layer->m_content = std::move(shared);
            return layer;
        }
    }
    std::string reason;
    mapreader::ReadLayerFileFunction* read = MapReader(reason);
    mapreader::LayerRecord record;
    if (read == nullptr || !read(file.c_str(), record, reason)) {
        error = file.string() + ": " + reason;
        return nullptr;
    }
    layer->m_content = MakeContent(std::move(record));
    // Kept only when the file did not change while it was read.
    if (identity && FileIdentity::Of(file) == identity) {
        contents.Keep(*identity, layer->m_content);
    }
    return layer;
}

// Takes the record by value and moves texts and geometry out of it, so that large layers are not
// held twice. The bounds must be complete before BuildIndex, which files features by them.
std::shared_ptr<MapLayer::Content> MapLayer::MakeContent(mapreader::LayerRecord record)
{
    auto content = std::make_shared<Content>();
    auto text = [utf8 = record.utf8](std::string&& raw) { return utf8 ? Utf8ToCp1252(raw) : std::move(raw); };
    // The first column is the label unless a column called Name follows; -1 means that there are
    // no columns and the labels stay empty.
    int nameIndex = record.fieldNames.empty() ? -1 : 0;
    for (size_t i = 0; i < record.fieldNames.size(); ++i) {
        content->fieldNames.push_back(text(std::move(record.fieldNames[i])));
        if (EqualsIgnoringCase(content->fieldNames.back(), "Name")) {
            nameIndex = static_cast<int>(i);
        }
    }
    bool emptyBounds = true;
    content->features.reserve(record.features.size());
    for (mapreader::FeatureRecord& read : record.features) {
        MapFeature item;
        item.m_id = read.id;
        item.m_values.reserve(read.values.size());
        for (std::string& value : read.values) {
            item.m_values.push_back(text(std::move(value)));
        }
        // A feature may carry fewer values than the layer has columns; its label is then empty.
        if (nameIndex >= 0 && static_cast<size_t>(nameIndex) < item.m_values.size()) {
            item.m_name = item.m_values[static_cast<size_t>(nameIndex)];
        }
        item.m_lines = std::move(read.lines);
        for (auto& rings : read.areas) {
            MapFeature::Area area;
            for (auto& ring : rings) {
                area.rings.push_back({std::move(ring)});
            }
            item.m_areas.push_back(std::move(area));
        }
        // One flag per feature, while emptyBounds runs on over the whole layer, so a single pass
        // fills both extents. A feature without points keeps zero bounds and does not touch the
        // layer's.
        bool emptyFeature = true;
        auto extend = [&](const GeoPoint& p) {
            Extend(item.m_bounds, emptyFeature, p);
            Extend(content->bounds, emptyBounds, p);
        };
        for (const auto& line : item.m_lines) {
            std::for_each(line.begin(), line.end(), extend);
        }
        for (const auto& area : item.m_areas) {
            for (const auto& ring : area.rings) {
                std::for_each(ring.points.begin(), ring.points.end(), extend);
            }
        }
        content->features.push_back(std::move(item));
    }
    BuildIndex(*content);
    return content;
}

void MapLayer::BuildIndex(Content& content)
{
    for (size_t i = 0; i < content.features.size(); ++i) {
        // If a file repeats an identifier, the last feature with it is the one FindFeature gives.
        content.byId[content.features[i].m_id] = i;
        const GeoRect& b = content.features[i].m_bounds;
        const std::int64_t west = CellOf(b.west), east = CellOf(b.east);
        const std::int64_t south = CellOf(b.south), north = CellOf(b.north);
        // Eight columns by eight rows make 64 and are still filed cell by cell; a ninth column
        // makes 72 and sends the feature to the wide list. This bounds the entries one large
        // region can add to the index.
        if ((east - west + 1) * (north - south + 1) > kMaxCellsPerFeature) {
            content.wideFeatures.push_back(i);
            continue;
        }
        for (std::int64_t y = south; y <= north; ++y) {
            for (std::int64_t x = west; x <= east; ++x) {
                content.cells[y * kCellRowSpan + x].push_back(i);
            }
        }
    }
}

// May give features that are not near, but leaves out none whose bounds meet the area. The caller
// must have swept the layer, since the answer is positions in the feature list.
std::vector<size_t> MapLayer::Candidates(const GeoRect& area) const
{
    const std::int64_t west = CellOf(area.west), east = CellOf(area.east);
    const std::int64_t south = CellOf(area.south), north = CellOf(area.north);
    // Program layers are not filed in cells, so their count of 0 always leads here and their
    // features are all tried.
    if ((east - west + 1) * (north - south + 1) > static_cast<std::int64_t>(m_content->cells.size())) {
        // Reaching more cells than are filled: every feature is a candidate.
        std::vector<size_t> all(m_content->features.size());
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = i;
        }
        return all;
    }
    // Wide features are in no cell, so every search has to start with them.
    std::vector<size_t> found = m_content->wideFeatures;
    for (std::int64_t y = south; y <= north; ++y) {
        for (std::int64_t x = west; x <= east; ++x) {
            const auto cell = m_content->cells.find(y * kCellRowSpan + x);
            if (cell != m_content->cells.end()) {
                found.insert(found.end(), cell->second.begin(), cell->second.end());
            }
        }
    }
    // A feature covering several of the visited cells was collected once for each. Sorting brings
    // the repeats together for std::unique and restores the list order on which equal distances
    // rely.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// The first match wins when two columns differ in case alone; -1 when there is none.
int MapLayer::FieldIndex(const std::string& field) const
{
    for (size_t i = 0; i < m_content->fieldNames.size(); ++i) {
        if (EqualsIgnoringCase(m_content->fieldNames[i], field)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool MapLayer::SetKeyField(const std::string& field)
{
    const int index = FieldIndex(field);
    if (index < 0) {
        return false;
    }
    m_keyIndex = index;
    // Keeps the spelling of the file, not that of the caller.
    m_keyField = m_content->fieldNames[static_cast<size_t>(index)];
    return true;
}

std::string MapLayer::KeyValue(const MapFeature& feature) const
{
    // Program features have no columns; their key is stored in the feature, and SetKeyField plays
    // no part.
    if (m_program) {
        return feature.m_key;
    }
    if (m_keyIndex < 0 || static_cast<size_t>(m_keyIndex) >= feature.m_values.size()) {
        return {};
    }
    return feature.m_values[static_cast<size_t>(m_keyIndex)];
}

std::string MapLayer::Value(const MapFeature& feature, const std::string& field) const
{
    const int index = FieldIndex(field);
    if (index < 0 || static_cast<size_t>(index) >= feature.m_values.size()) {
        return {};
    }
    return feature.m_values[static_cast<size_t>(index)];
}

// The answers point into the layer's feature list. For a program layer they hold until the next
// added feature or the next sweep after a deletion, which can move the list.
std::vector<FoundFeature> MapLayer::SearchWithinDistance(const GeoPoint& point, double metres) const
{
    std::vector<FoundFeature> found;
    // Written as a negation so that a NaN distance, for which every comparison is false, is
    // refused together with negative ones.
    if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude) || !(metres >= 0.0)) {
        return found;
    }
    const LocalFrame frame(point);
    const double dLon = frame.LongitudeSpan(metres);
    const double dLat = LocalFrame::LatitudeSpan(metres);
    const GeoRect reach{point.longitude - dLon, point.latitude - dLat, point.longitude + dLon,
                        point.latitude + dLat};
    // Must come before Candidates: sweeping later would shift the positions and the pointers
    // gathered below.
    Sweep();
    for (size_t index : Candidates(reach)) {
        const MapFeature& feature = m_content->features[index];
        // Bounds cost far less to test than geometry. From 180 degrees to each side the box covers
        // every longitude, so the test is skipped and the distance alone decides; this happens
        // close to the poles or with a very large radius.
        if (!Overlaps(feature.m_bounds, reach) && dLon < 180.0) {
            continue;
        }
        const double distance = feature.DistanceFrom(point);
        if (distance <= metres) {
            found.push_back({&feature, distance});
        }
    }
    // The candidates come in list order, and a stable sort keeps that order among equal distances.
    std::stable_sort(found.begin(), found.end(), [](const FoundFeature& a, const FoundFeature& b) {
        return a.distanceMetres < b.distanceMetres;
    });
    return found;
}

bool MapModel::LoadLayerFile(const std::filesystem::path& file, std::string& error)
{
    // The file is read before the model is touched, so a refused file leaves the present layers as
    // they were.
    std::unique_ptr<MapLayer> layer = MapLayer::Read(file, error);
    if (!layer) {
        return false;
    }
    FileLayersChanged();
    for (auto& existing : m_layers) {
        if (EqualsIgnoringCase(existing->Name(), layer->Name())) {
            Retire(*existing);
            // The new layer takes the old one's place in the drawing order but starts with default
            // properties. The old layer ends here, and with it any pointer a caller holds to it.
            existing = std::move(layer);
            return true;
        }
    }
    m_layers.push_back(std::move(layer));
    return true;
}

size_t MapModel::LoadFolder(const std::filesystem::path& folder, std::vector<std::string>& errors)
{
    std::vector<std::filesystem::path> files;
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        // Lower case lets ROADS.TAB match .tab.
        const std::string extension = LowerCase(it->path().extension().string());
        if (it->is_regular_file(code) &&
            std::find(std::begin(kLayerExtensions), std::end(kLayerExtensions), extension) !=
                std::end(kLayerExtensions)) {
            files.push_back(it->path());
        }
    }
    if (code) {
        errors.push_back(folder.string() + ": " + code.message());
    }
    // Directories are listed in no particular order. Sorting also settles which of two files with
    // the same base name stays: roads.tab comes after roads.json and replaces its layer, and both
    // count as read.
    std::sort(files.begin(), files.end());
    size_t read = 0;
    for (const auto& file : files) {
        std::string error;
        if (LoadLayerFile(file, error)) {
            ++read;
        } else {
            errors.push_back(error);
        }
    }
    return read;
}

void MapModel::Retire(const MapLayer& layer)
{
    if (layer.IsProgramLayer()) {
        m_nextIds[LowerCase(layer.Name())] = layer.m_nextId;
    }
}

// The identifier counters are saved before the layers go, and m_nextIds itself is not cleared. The
// view stays as it is.
void MapModel::Clear()
{
    for (const auto& layer : m_layers) {
        Retire(*layer);
    }
    m_layers.clear();
    m_geosetName.clear();
    m_geosetKeys.clear();
    m_loadedGeoset = {};
    FileLayersChanged();
}

MapLayer& MapModel::AddProgramLayer(const std::string& name, size_t position, size_t keyLength)
{
    RemoveLayer(name);
    // Computed after the removal, because the list may have become shorter. Position 3 in a map
    // with one layer gives min(2, 1) = 1, the bottom; position 0 is taken as the top.
    const size_t index = std::min(position > 0 ? position - 1 : 0, m_layers.size());
    std::unique_ptr<MapLayer> layer = MapLayer::CreateProgramLayer(name, keyLength);
    if (const auto before = m_nextIds.find(LowerCase(name)); before != m_nextIds.end()) {
        // Without this the new layer would hand out identifiers from 1 again.
        layer->m_nextId = before->second;
    }
    auto inserted = m_layers.insert(m_layers.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    return **inserted;
}

bool MapModel::RemoveLayer(const std::string& name)
{
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it) {
        if (EqualsIgnoringCase((*it)->Name(), name)) {
            if (!(*it)->IsProgramLayer()) {
                // Program layers do not count here, so adding or removing one leaves the file
                // layers' revision alone.
                FileLayersChanged();
            }
            Retire(**it);
            m_layers.erase(it);
            return true;
        }
    }
    return false;
}

bool MapModel::MoveLayer(size_t from, size_t to)
{
    if (from >= m_layers.size() || to >= m_layers.size()) {
        return false;
    }
    auto layer = std::move(m_layers[from]);
    m_layers.erase(m_layers.begin() + static_cast<std::ptrdiff_t>(from));
    // The target index is meant for the finished list: moving 0 to 2 in A, B, C leaves B, C after
    // the erase and gives B, C, A.
    m_layers.insert(m_layers.begin() + static_cast<std::ptrdiff_t>(to), std::move(layer));
    FileLayersChanged();
    return true;
}

void MapModel::ClearSelection()
{
    for (auto& layer : m_layers) {
        layer->ClearSelection();
    }
}

MapLayer* MapModel::FindLayer(const std::string& name)
{
    for (auto& layer : m_layers) {
        if (EqualsIgnoringCase(layer->Name(), name)) {
            return layer.get();
        }
    }
    return nullptr;
}

const MapLayer* MapModel::FindLayer(const std::string& name) const
{
    // The other overload only reads the list, so casting const away changes nothing.
    return const_cast<MapModel*>(this)->FindLayer(name);
}

// ---- program features ----

GeoPoint MapFeature::Point() const
{
    if ((m_kind == Kind::Symbol || m_kind == Kind::Text) && !m_lines.empty() && !m_lines.front().empty()) {
        return m_lines.front().front();
    }
    return {(m_bounds.west + m_bounds.east) / 2.0, (m_bounds.south + m_bounds.north) / 2.0};
}

// Has to run after each change of the geometry, since searches and Point rely on the bounds.
// Without any points the bounds are zero.
void MapFeature::Measure()
{
    bool empty = true;
    m_bounds = {};
    for (const auto& line : m_lines) {
        for (const GeoPoint& p : line) {
            Extend(m_bounds, empty, p);
        }
    }
    for (const auto& area : m_areas) {
        for (const auto& ring : area.rings) {
            for (const GeoPoint& p : ring.points) {
                Extend(m_bounds, empty, p);
            }
        }
    }
}

MapFeature MapFeature::Symbol(const GeoPoint& point, const SymbolStyle& style)
{
    MapFeature feature;
    feature.m_kind = Kind::Symbol;
    feature.m_lines = {{point}};
    feature.m_style.symbol = style;
    feature.Measure();
    return feature;
}

MapFeature MapFeature::Text(const GeoPoint& point, const std::string& caption, int position, const TextStyle& style)
{
    MapFeature feature;
    feature.m_kind = Kind::Text;
    feature.m_lines = {{point}};
    feature.m_caption = caption;
    feature.m_textPosition = position;
    feature.m_style.text = style;
    feature.Measure();
    return feature;
}

MapFeature MapFeature::Line(std::vector<GeoPoint> points, const LineStyle& style)
{
    MapFeature feature;
    feature.m_kind = Kind::Line;
    feature.m_lines = {std::move(points)};
    feature.m_style.line = style;
    feature.Measure();
    return feature;
}

// Builds a polygon with corners 7.5 degrees apart, anticlockwise from due east. At latitude 60 a
// radius of 1000 m spans about 0.0180 degrees of longitude but 0.0090 of latitude. The corners lie
// on the circle and the sides cut slightly inside it, to about 998 m at their middles. The first
// point is not repeated, as OriginToChain closes rings itself.
MapFeature MapFeature::Circle(const GeoPoint& centre, double radiusMetres, const RegionStyle& style)
{
    MapFeature feature;
    feature.m_kind = Kind::Region;
    const LocalFrame frame(centre);
    Ring ring;
    for (int i = 0; i < kCirclePoints; ++i) {
        const double angle = 2.0 * kPi * i / kCirclePoints;
        ring.points.push_back({centre.longitude + frame.LongitudeSpan(radiusMetres * std::cos(angle)),
                               centre.latitude + LocalFrame::LatitudeSpan(radiusMetres * std::sin(angle))});
    }
    feature.m_areas = {Area{{std::move(ring)}}};
    feature.m_style.region = style;
    feature.Measure();
    return feature;
}

MapFeature MapFeature::Rectangle(const GeoRect& rect, const RegionStyle& style)
{
    MapFeature feature;
    feature.m_kind = Kind::Region;
    // South-west, south-east, north-east, north-west; the closing side is again left to the
    // readers of the ring.
    Ring ring{{{rect.west, rect.south}, {rect.east, rect.south}, {rect.east, rect.north}, {rect.west, rect.north}}};
    feature.m_areas = {Area{{std::move(ring)}}};
    feature.m_style.region = style;
    feature.Measure();
    return feature;
}

std::unique_ptr<MapLayer> MapLayer::CreateProgramLayer(const std::string& name, size_t keyLength)
{
    auto layer = std::unique_ptr<MapLayer>(new MapLayer());
    layer->m_name = name;
    layer->m_program = true;
    layer->m_keyLength = keyLength;
    return layer;
}

bool MapLayer::ShownAtZoom(double zoom) const
{
    if (!m_properties.visible) {
        return false;
    }
    return !m_properties.zoomLayering || (zoom >= m_properties.zoomMin && zoom <= m_properties.zoomMax);
}

long MapLayer::AddFeature(MapFeature feature)
{
    if (!m_program) {
        return 0;
    }
    // Any identifier the feature brought along, such as one copied from another layer, is
    // replaced.
    feature.m_id = m_nextId++;
    if (feature.m_key.size() > m_keyLength) {
        feature.m_key.resize(m_keyLength);
    }
    // The size before push_back is the position the feature will get. Slots of deleted features
    // count too, so this also holds before a sweep.
    m_content->byId[feature.m_id] = m_content->features.size();
    m_content->features.push_back(std::move(feature));
    Changed();
    return m_content->features.back().m_id;
}

bool MapLayer::DeleteFeature(long id)
{
    const auto found = m_content->byId.find(id);
    if (!m_program || found == m_content->byId.end()) {
        return false;
    }
    // The position must be taken before the erase makes the iterator invalid.
    const size_t index = found->second;
    m_content->byId.erase(found);
    MapFeature& slot = m_content->features[index];
    slot = MapFeature();  // its memory goes now; the slot at the next sweep
    slot.m_deleted = true;
    // Sweep starts at the lowest deleted position: deleting position 7 and then 3 gives 3.
    m_firstDeleted = m_deletedCount == 0 ? index : std::min(m_firstDeleted, index);
    ++m_deletedCount;
    // An identifier left in the selection would name a feature that FindFeature no longer gives.
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), id), m_selection.end());
    Changed();
    return true;
}

// Can change the content in a const method because the shared pointer does not pass its constness
// on. Only DeleteFeature raises the count, and it refuses file layers, so content shared between
// layers is never swept.
void MapLayer::Sweep() const
{
    if (m_deletedCount == 0) {
        return;
    }
    const auto first = m_content->features.begin() + static_cast<std::ptrdiff_t>(m_firstDeleted);
    m_content->features.erase(std::remove_if(first, m_content->features.end(), [](const MapFeature& f) { return f.m_deleted; }),
                     m_content->features.end());
    // Features before the first gap have not moved. With identifiers 1, 2, 3, 4 and 2 deleted, the
    // list becomes 1, 3, 4, and 3 and 4 get positions 1 and 2.
    for (size_t i = m_firstDeleted; i < m_content->features.size(); ++i) {
        m_content->byId[m_content->features[i].m_id] = i;
    }
    m_deletedCount = 0;
    m_firstDeleted = 0;
}

// Works without a sweep, since a deleted identifier has already left byId. The pointer lasts until
// the list next grows or is swept.
const MapFeature* MapLayer::FindFeature(long id) const
{
    const auto found = m_content->byId.find(id);
    return found != m_content->byId.end() ? &m_content->features[found->second] : nullptr;
}

// The one way in for the setters below: it refuses file layers and unknown identifiers with null,
// and counts the change so that they need not.
MapFeature* MapLayer::MutableFeature(long id)
{
    const auto found = m_content->byId.find(id);
    if (!m_program || found == m_content->byId.end()) {
        return nullptr;
    }
    Changed();
    return &m_content->features[found->second];
}

bool MapLayer::SetFeaturePoint(long id, const GeoPoint& point)
{
    MapFeature* feature = MutableFeature(id);
    if (feature == nullptr || !std::isfinite(point.longitude) || !std::isfinite(point.latitude)) {
        return false;
    }
    if (feature->m_kind == MapFeature::Kind::Symbol || feature->m_kind == MapFeature::Kind::Text) {
        if (feature->m_lines.size() == 1 && feature->m_lines.front().size() == 1) {
            feature->m_lines.front().front() = point;  // a unit's move allocates nothing
        } else {
            feature->m_lines = {{point}};
        }
    } else {
        // Other features move whole, by the offset from their centre.
        const GeoPoint from = feature->Point();
        // The same offset in degrees is added to every point: moving a centre from (10, 50) to
        // (10.5, 50.2) adds 0.5 and 0.2.
        const double dx = point.longitude - from.longitude;
        const double dy = point.latitude - from.latitude;
        auto shift = [dx, dy](GeoPoint& p) {
            p.longitude += dx;
            p.latitude += dy;
        };
        for (auto& line : feature->m_lines) {
            std::for_each(line.begin(), line.end(), shift);
        }
        for (auto& area : feature->m_areas) {
            for (auto& ring : area.rings) {
                std::for_each(ring.points.begin(), ring.points.end(), shift);
            }
        }
    }
    // The old bounds would make searches overlook the feature at its new place.
    feature->Measure();
    return true;
}

bool MapLayer::SetFeatureCaption(long id, const std::string& caption)
{
    MapFeature* feature = MutableFeature(id);
    if (feature == nullptr) {
        return false;
    }
    feature->m_caption = caption;
    return true;
}

bool MapLayer::SetFeatureKey(long id, const std::string& key)
{
    MapFeature* feature = MutableFeature(id);
    if (feature == nullptr) {
        return false;
    }
    // With a key length of 4, AMB12 is stored as AMB1; a length of 0 leaves every key empty.
    feature->m_key = key.substr(0, m_keyLength);
    return true;
}

bool MapLayer::SetFeatureStyle(long id, const MapStyle& style)
{
    MapFeature* feature = MutableFeature(id);
    if (feature == nullptr) {
        return false;
    }
    feature->m_style = style;
    return true;
}

bool MapLayer::Select(long id, bool add)
{
    // Checked before the clear, so an unknown identifier leaves the selection untouched even when
    // add is false.
    if (FindFeature(id) == nullptr) {
        return false;
    }
    if (!add) {
        m_selection.clear();
    }
    // Selecting a feature again keeps its earlier place in the order.
    if (std::find(m_selection.begin(), m_selection.end(), id) == m_selection.end()) {
        m_selection.push_back(id);
    }
    return true;
}

// The identifiers keep the order of the search, nearest first, so the front one is the best hit.
std::vector<long> MapLayer::HitTest(const GeoPoint& point, double metres) const
{
    std::vector<long> ids;
    if (!m_properties.selectable) {
        return ids;
    }
    for (const FoundFeature& found : SearchWithinDistance(point, metres)) {
        ids.push_back(found.feature->Id());
    }
    return ids;
}

}  // namespace platform
