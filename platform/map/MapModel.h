// The map model: layers of keyed features read from map layer files
// (MapInfo TAB and MIF, shapefile, GeoJSON) through GDAL/OGR in the map
// reader module (MapReaderModule.h), program
// layers of features the program adds (symbols, texts, lines, regions), a
// geoset naming the file layers, the view, and the selection.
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
// - A file layer is read whole or not at all: a file that GDAL cannot read,
//   or a feature whose geometry cannot be converted, refuses the layer with
//   an error text; nothing here throws or ends the program. File layers
//   change only whole (loaded, replaced or removed); only program layers
//   gain, change and lose features one by one.
// - A file layer's features are never changed, so layers read from the same
//   unchanged file share them (SharedFileContents.h): a file is parsed once
//   however many models read it, and a changed file is always read again.
// - A reader module that cannot be loaded refuses every file layer with an
//   error text naming the module and why.
// - Layers are kept in drawing order from the top: index 0 is drawn last.
// - Feature identifiers of a program layer start at 1, grow and are never
//   reused while the layer lives; its keys are cut to the layer's key length.
//   A program layer that takes the place of one of the same name (replaced,
//   removed and added again, or the map cleared for a geoset) goes on from
//   the old layer's next identifier, so an identifier a caller kept from
//   before never names another caller's new feature.
// - Deleting a feature costs about constant time: the feature leaves the
//   identifier index at once and its slot is swept out of the list on the
//   next walk of the whole list (Features, searches), in one pass, keeping
//   the order of the others.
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

#include "platform/map/Geoset.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapStyle.h"
#include "platform/map/MapView.h"
#include "platform/map/reader/LayerRecord.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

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
    enum class Kind { Geometry, Symbol, Text, Line, Region };
    struct Ring {
        std::vector<GeoPoint> points;
    };
    struct Area {
        std::vector<Ring> rings;  // outer ring first, then holes
    };

    // Features the program adds to a program layer.
    static MapFeature Symbol(const GeoPoint& point, const SymbolStyle& style);
    static MapFeature Text(const GeoPoint& point, const std::string& caption, int position, const TextStyle& style);
    static MapFeature Line(std::vector<GeoPoint> points, const LineStyle& style);
    // A circle of kCirclePoints points around the centre, the radius in metres.
    static MapFeature Circle(const GeoPoint& centre, double radiusMetres, const RegionStyle& style);
    static MapFeature Rectangle(const GeoRect& rect, const RegionStyle& style);
    static constexpr int kCirclePoints = 48;

    long Id() const { return m_id; }
    Kind GetKind() const { return m_kind; }
    // The label: the value of the layer's "Name" column, else of its first.
    const std::string& Name() const { return m_name; }
    const std::vector<std::string>& Values() const { return m_values; }
    // The anchor of a symbol or text; the centre of the bounds otherwise.
    GeoPoint Point() const;
    const std::string& Caption() const { return m_caption; }
    int TextPosition() const { return m_textPosition; }
    const MapStyle& Style() const { return m_style; }
    const std::vector<std::vector<GeoPoint>>& Lines() const { return m_lines; }
    const std::vector<Area>& Areas() const { return m_areas; }
    GeoRect Bounds() const { return m_bounds; }

private:
    friend class MapLayer;

    double DistanceFrom(const GeoPoint& point) const;
    // Recomputes the bounds from the geometry.
    void Measure();

    long m_id = 0;
    Kind m_kind = Kind::Geometry;
    std::string m_name;
    std::vector<std::string> m_values;
    std::vector<std::vector<GeoPoint>> m_lines;  // points and line strings
    std::vector<Area> m_areas;                   // polygons
    GeoRect m_bounds;
    std::string m_key;      // program features
    std::string m_caption;  // texts
    int m_textPosition = 0;
    MapStyle m_style;
    bool m_deleted = false;  // a slot waiting for the layer's next sweep
};

// What a layer shows and how: kept in geosets for file layers.
struct LayerProperties {
    bool visible = true;
    bool selectable = true;
    bool zoomLayering = false;  // shown only while zoomMin <= zoom <= zoomMax
    double zoomMin = 0.0;
    double zoomMax = 0.0;
    bool autoLabel = false;
    int labelOffset = 0;    // pixels
    int labelPosition = 0;  // text position code of the labels
    bool userDraw = false;  // drawn by the program's own painter
};

struct FoundFeature {
    const MapFeature* feature = nullptr;
    double distanceMetres = 0.0;
};

class MapLayer {
public:
    // Reads the first layer of a file; the layer is named after the file's
    // base name. Null with an error text when the file cannot be used.
    // Thread-safe (models on several threads may read at once).
    static std::unique_ptr<MapLayer> Read(const std::filesystem::path& file, std::string& error);
    // A layer without a file whose features the program adds.
    static std::unique_ptr<MapLayer> CreateProgramLayer(const std::string& name, size_t keyLength);
    // Not copied: a copy would share the features of a program layer.
    MapLayer(const MapLayer&) = delete;
    MapLayer& operator=(const MapLayer&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsProgramLayer() const { return m_program; }
    size_t KeyLength() const { return m_keyLength; }
    LayerProperties& Properties() { return m_properties; }
    const LayerProperties& Properties() const { return m_properties; }
    // Whether the layer is drawn at the zoom (in the map unit).
    bool ShownAtZoom(double zoom) const;

    // ---- features (adding, deleting and changing: program layers only) ----
    // The new feature's identifier; 0 for a file layer.
    long AddFeature(MapFeature feature);
    bool DeleteFeature(long id);
    const MapFeature* FindFeature(long id) const;
    // In the order added (file order for a file layer); deleted ones left out.
    const std::vector<MapFeature>& Features() const
    {
        Sweep();
        return m_content->features;
    }
    bool SetFeaturePoint(long id, const GeoPoint& point);
    bool SetFeatureCaption(long id, const std::string& caption);
    // Cut to the key length.
    bool SetFeatureKey(long id, const std::string& key);
    bool SetFeatureStyle(long id, const MapStyle& style);
    // Bumped by every change, so a painter knows when to draw again.
    std::uint64_t Revision() const { return m_revision; }

    // ---- selection (identifiers in the order selected) ----
    const std::vector<long>& Selection() const { return m_selection; }
    void ClearSelection() { m_selection.clear(); }
    bool Select(long id, bool add);
    // Features within the distance of the point, selectable layers only.
    std::vector<long> HitTest(const GeoPoint& point, double metres) const;

    // Geoset keys of this layer's table the model does not use, kept for saving.
    std::vector<std::pair<std::string, std::string>>& GeosetExtras() { return m_geosetExtras; }
    const std::filesystem::path& File() const { return m_file; }
    // The extent of the layer's features; all zero for an empty layer.
    GeoRect Bounds() const { return m_content->bounds; }
    size_t FeatureCount() const { return m_content->features.size() - m_deletedCount; }
    const std::vector<std::string>& FieldNames() const { return m_content->fieldNames; }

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
    MapLayer() = default;

    // The features and what finds them. A file layer's content is read-only
    // and may be shared with other layers read from the same file; only a
    // program layer changes its own.
    struct Content {
        std::vector<MapFeature> features;  // program layers: with the slots of deleted ones until Sweep
        std::unordered_map<long, size_t> byId;
        std::vector<std::string> fieldNames;
        GeoRect bounds;
        std::unordered_map<std::int64_t, std::vector<size_t>> cells;
        std::vector<size_t> wideFeatures;
    };

    // The features of a file as the reader module gave them.
    static std::shared_ptr<Content> MakeContent(mapreader::LayerRecord record);

    int FieldIndex(const std::string& field) const;
    // Files every feature under the index cells its bounds cover; features
    // covering more cells than a search would visit go to m_wideFeatures.
    static void BuildIndex(Content& content);
    // Indexes (ascending) of the features whose bounds may meet the area.
    std::vector<size_t> Candidates(const GeoRect& area) const;

    // Drops the slots of deleted features, re-indexing those after the first.
    void Sweep() const;

    friend class MapModel;
    MapFeature* MutableFeature(long id);
    void Changed() { ++m_revision; }

    std::string m_name;
    std::filesystem::path m_file;
    bool m_program = false;
    size_t m_keyLength = 0;
    long m_nextId = 1;
    LayerProperties m_properties;
    // Program layers. Deleting leaves a slot in the features until Sweep;
    // these are mutable so that a walk of a const layer can sweep.
    mutable size_t m_deletedCount = 0;
    mutable size_t m_firstDeleted = 0;
    std::vector<long> m_selection;
    std::uint64_t m_revision = 0;
    std::vector<std::pair<std::string, std::string>> m_geosetExtras;
    std::string m_geosetFile;  // the file as the loaded geoset named it
    std::shared_ptr<Content> m_content = std::make_shared<Content>();
    std::string m_keyField;
    int m_keyIndex = -1;
};

class MapModel {
public:
    // Reads one layer file and adds (or replaces) the layer of its name;
    // a new layer goes to the bottom.
    bool LoadLayerFile(const std::filesystem::path& file, std::string& error);
    // Reads every layer file of a folder (.tab, .mif, .shp, .geojson, .json)
    // in name order; gives how many were read and an error text for each
    // file refused.
    size_t LoadFolder(const std::filesystem::path& folder, std::vector<std::string>& errors);
    void Clear();

    // ---- geosets ----
    // Replaces every layer by the geoset's tables, in its order, with their
    // properties, and takes its view. False with an error text when the
    // geoset cannot be read (the map is then empty; LastGeosetFault says
    // why); tables that cannot be read are left out, each with a text in
    // `errors`, and kept for the save.
    bool LoadGeoset(const std::filesystem::path& file, std::string& error, std::vector<std::string>& errors);
    // Writes the file layers as a geoset of that name, keeping the keys,
    // tables and lines of the loaded geoset that the model did not take.
    // True when the file holds the map: a map unchanged since it was loaded
    // from that file is not written again. A file that was there but could
    // not be loaded is never overwritten (false with an error text).
    bool SaveGeoset(const std::filesystem::path& file, const std::string& name, std::string& error) const;
    // The name of the loaded geoset; "" when none is loaded.
    const std::string& GeosetName() const { return m_geosetName; }
    GeosetFault LastGeosetFault() const { return m_loadedGeoset.fault; }

    // ---- layers, index 0 the top ----
    // A program layer at a position counted from 1 (the top); a position
    // past the bottom puts it at the bottom. Replaces a layer of that name.
    MapLayer& AddProgramLayer(const std::string& name, size_t position, size_t keyLength);
    bool RemoveLayer(const std::string& name);
    // The layer of that name, or null when the map has none.
    MapLayer* FindLayer(const std::string& name);
    const MapLayer* FindLayer(const std::string& name) const;
    size_t LayerCount() const { return m_layers.size(); }
    MapLayer& LayerAt(size_t index) { return *m_layers[index]; }
    const MapLayer& LayerAt(size_t index) const { return *m_layers[index]; }
    // Moves a layer to an index (0 the top); false for an index out of range.
    bool MoveLayer(size_t from, size_t to);
    // Bumped whenever a file layer is added, removed, moved or changes a
    // property, so a painter knows when its cached background is stale.
    std::uint64_t FileLayersRevision() const { return m_fileRevision; }
    void FileLayersChanged() { ++m_fileRevision; }

    MapView& View() { return m_view; }
    const MapView& View() const { return m_view; }

    // Clears the selection of every layer.
    void ClearSelection();

private:
    // Keeps a program layer's next feature identifier as it leaves the map.
    void Retire(const MapLayer& layer);

    std::vector<std::unique_ptr<MapLayer>> m_layers;
    // Next feature identifier of each program layer that left, by its name
    // in lower case.
    std::unordered_map<std::string, long> m_nextIds;
    MapView m_view;
    std::string m_geosetName;
    std::vector<std::pair<std::string, std::string>> m_geosetKeys;  // loaded, not used by the model
    GeosetEntries EntriesToSave(const std::filesystem::path& folder, const std::string& name) const;
    mutable LoadedGeoset m_loadedGeoset;  // a save that writes makes its file the loaded one
    std::uint64_t m_fileRevision = 0;
};

}  // namespace platform
