// The map model: layers of keyed features read from map layer files
// (MapInfo TAB and MIF, shapefile, GeoJSON) through GDAL/OGR.
//
// The address lookup finds a layer by name, reads its bounds, tests whether
// a search circle meets them, and asks for the features within a distance
// of a point together with their label, identifier and column values; the
// map view draws the same model.
//
// Invariants:
// - Every coordinate the model holds or answers is WGS84 longitude and
//   latitude in degrees: layers in another coordinate system are converted
//   when they are read (a layer without one is taken as WGS84).
// - A layer is read whole or not at all: a file that GDAL cannot read, or a
//   feature whose geometry cannot be converted, refuses the layer with an
//   error text; nothing here throws or ends the program.
// - Distances are metres on a sphere of the earth's mean radius, measured
//   in a flat frame centred on the search point (exact enough for the few
//   kilometres a search covers). A point inside a polygon is at distance 0.
// - Searches look only at the features filed under the index cells that the
//   search reaches (cells of a fixed size in degrees), so a search costs the
//   features near the point, not the whole layer.
// - Searches answer features nearest first; features at equal distance in
//   the order of the layer file, so the same search always answers the same
//   order.
// - Layer names compare case-insensitively (ASCII), as map layer names do.
// - Texts are Windows-1252 bytes (layers that OGR reads as UTF-8 are
//   converted).
// - Not thread-safe: one thread uses a model at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct GeoPoint {
    double longitude = 0.0;
    double latitude = 0.0;
};

struct GeoRect {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

struct SearchCircle {
    GeoPoint centre;
    double radiusMetres = 0.0;
};

// Metres between two points.
double DistanceMetres(const GeoPoint& a, const GeoPoint& b);
// True when the circle and the rectangle share a point.
bool Intersects(const SearchCircle& circle, const GeoRect& rect);

class MapFeature {
public:
    long Id() const { return m_id; }
    // The label: the value of the layer's "Name" column, else of its first.
    const std::string& Name() const { return m_name; }
    const std::vector<std::string>& Values() const { return m_values; }

private:
    friend class MapLayer;
    struct Ring {
        std::vector<GeoPoint> points;
    };
    struct Area {
        std::vector<Ring> rings;  // outer ring first, then holes
    };

    double DistanceFrom(const GeoPoint& point) const;

    long m_id = 0;
    std::string m_name;
    std::vector<std::string> m_values;
    std::vector<std::vector<GeoPoint>> m_lines;  // points and line strings
    std::vector<Area> m_areas;                   // polygons
    GeoRect m_bounds;
};

struct FoundFeature {
    const MapFeature* feature = nullptr;
    double distanceMetres = 0.0;
};

class MapLayer {
public:
    // Reads the first layer of a file; the layer is named after the file's
    // base name. Null with an error text when the file cannot be used.
    static std::unique_ptr<MapLayer> Read(const std::filesystem::path& file, std::string& error);

    const std::string& Name() const { return m_name; }
    const std::filesystem::path& File() const { return m_file; }
    // The extent of the layer's features; all zero for an empty layer.
    GeoRect Bounds() const { return m_bounds; }
    size_t FeatureCount() const { return m_features.size(); }
    const std::vector<std::string>& FieldNames() const { return m_fieldNames; }

    // Selects the column that KeyValue reads; false (key unchanged) when the
    // layer has no column of that name (compared case-insensitively).
    bool SetKeyField(const std::string& field);
    const std::string& KeyField() const { return m_keyField; }
    // The feature's value in the key column; empty when none is selected.
    std::string KeyValue(const MapFeature& feature) const;
    // The feature's value in a named column; empty when there is none.
    std::string Value(const MapFeature& feature, const std::string& field) const;

    // Features within the distance (metres) of the point, nearest first.
    std::vector<FoundFeature> SearchWithinDistance(const GeoPoint& point, double metres) const;

private:
    int FieldIndex(const std::string& field) const;
    // Files every feature under the index cells its bounds cover; features
    // covering more cells than a search would visit go to m_wideFeatures.
    void BuildIndex();
    // Indexes (ascending) of the features whose bounds may meet the area.
    std::vector<size_t> Candidates(const GeoRect& area) const;

    std::string m_name;
    std::filesystem::path m_file;
    std::vector<std::string> m_fieldNames;
    std::vector<MapFeature> m_features;
    GeoRect m_bounds;
    std::string m_keyField;
    int m_keyIndex = -1;
    std::unordered_map<std::int64_t, std::vector<size_t>> m_cells;
    std::vector<size_t> m_wideFeatures;
};

class MapModel {
public:
    // Reads one layer file and adds (or replaces) the layer of its name.
    bool LoadLayerFile(const std::filesystem::path& file, std::string& error);
    // Reads every layer file of a folder (.tab, .mif, .shp, .geojson, .json)
    // in name order; gives how many were read and an error text for each
    // file refused.
    size_t LoadFolder(const std::filesystem::path& folder, std::vector<std::string>& errors);
    void Clear();

    // The layer of that name, or null when the map has none.
    MapLayer* FindLayer(const std::string& name);
    const MapLayer* FindLayer(const std::string& name) const;
    size_t LayerCount() const { return m_layers.size(); }

private:
    std::vector<std::unique_ptr<MapLayer>> m_layers;
};

}  // namespace platform
