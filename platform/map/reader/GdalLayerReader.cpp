// The map reader module: reads the first layer of a MapInfo TAB or MIF,
// shapefile or GeoJSON file through GDAL/OGR into a LayerRecord, converting
// every coordinate to WGS84 longitude and latitude (a layer without a
// coordinate system is taken as WGS84).
//
// Only the drivers of those formats are registered, and only they may open
// a file, so no other GDAL driver or plugin is loaded. GDAL's own error
// printing is quieted while a file is read; its last error text becomes the
// reason given back. Nothing here throws out of the module.
#include "platform/map/reader/LayerRecord.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>

namespace platform::mapreader {

namespace {

// The list ends in null because GDALDataset::Open is given no count. Each name has to match a
// driver that RegisterDrivers registers, or Open cannot use it.
const char* const kLayerDrivers[] = {"MapInfo File", "ESRI Shapefile", "GeoJSON", nullptr};

// The registration of each driver named in kLayerDrivers.
void RegisterDrivers()
{
    static std::once_flag once;
    // A second thread that arrives during the registration waits here until it is done, so it
    // cannot try to open a file with half of the drivers in place.
    std::call_once(once, [] {
        RegisterOGRTAB();
        RegisterOGRShape();
        RegisterOGRGeoJSON();
    });
}

struct GdalDatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// CPL keeps the handler stack and the last error per thread, so an object must be made and
// destroyed on the thread that reads. The reset clears an error left by earlier work, which
// ReadLayerFile would otherwise take for its own in its closing check.
class QuietGdalErrors {
public:
    QuietGdalErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdalErrors() { CPLPopErrorHandler(); }
    // A copy would pop a handler that it had not pushed.
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;

    static std::string LastMessage(const std::string& fallback)
    {
        // The text is copied out because the buffer belongs to GDAL and the next error overwrites
        // it.
        const char* message = CPLGetLastErrorMsg();
        return (message != nullptr && *message != '\0') ? std::string(message) : fallback;
    }
};

// Converts OGR geometries into WGS84 points.
class GeometryReader {
public:
    // The transform is borrowed and must outlive the reader; null means that coordinates pass
    // through as they are.
    explicit GeometryReader(OGRCoordinateTransformation* transform) : m_transform(transform) {}

    // Sorts one geometry into lines or areas, calling itself for the parts of a collection. A null
    // or empty geometry succeeds and adds nothing. On false, parts read before the bad one stay in
    // the outputs.
    bool Read(const OGRGeometry* geometry, std::vector<std::vector<GeoPoint>>& lines,
              std::vector<std::vector<std::vector<GeoPoint>>>& areas)
    {
        if (geometry == nullptr || geometry->IsEmpty()) {
            return true;
        }
        // Owns the straight-segment copy of a curved geometry. It is declared outside the if
        // because `geometry` points to it for the rest of the call.
        std::unique_ptr<OGRGeometry> linear;
        if (geometry->hasCurveGeometry()) {
            linear.reset(geometry->getLinearGeometry());
            if (!linear) {
                return false;
            }
            geometry = linear.get();
        }
        // wkbFlatten drops the Z and M flags, so a point with a height takes the same case as a
        // flat one and its height is ignored.
        switch (wkbFlatten(geometry->getGeometryType())) {
        case wkbPoint: {
            const auto* point = geometry->toPoint();
            std::vector<GeoPoint> one;
            // A point becomes a chain of one vertex, appended only once Convert has succeeded.
            return Convert({point->getX()}, {point->getY()}, one) && (lines.push_back(std::move(one)), true);
        }
        case wkbLineString:
        case wkbLinearRing: {
            std::vector<GeoPoint> chain;
            return ReadCurve(geometry->toSimpleCurve(), chain) && (lines.push_back(std::move(chain)), true);
        }
        case wkbPolygon: {
            std::vector<std::vector<GeoPoint>> rings;
            // OGR iterates the outer ring first and then the holes, which is the order that
            // FeatureRecord::areas promises.
            for (const OGRLinearRing* ring : *geometry->toPolygon()) {
                std::vector<GeoPoint> chain;
                if (!ReadCurve(ring, chain)) {
                    return false;
                }
                rings.push_back(std::move(chain));
            }
            areas.push_back(std::move(rings));
            return true;
        }
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection: {
            // A multipolygon of two parts adds two entries to `areas`; a mixed collection can add
            // to both outputs.
            for (const OGRGeometry* part : *geometry->toGeometryCollection()) {
                if (!Read(part, lines, areas)) {
                    return false;
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool ReadCurve(const OGRSimpleCurve* curve, std::vector<GeoPoint>& chain)
    {
        std::vector<double> x(static_cast<size_t>(curve->getNumPoints()));
        std::vector<double> y(x.size());
        for (int i = 0; i < curve->getNumPoints(); ++i) {
            x[static_cast<size_t>(i)] = curve->getX(i);
            y[static_cast<size_t>(i)] = curve->getY(i);
        }
        return Convert(std::move(x), std::move(y), chain);
    }

    // Takes the arrays by value because Transform overwrites them in place. Without a transform
    // the finite check still applies to the numbers in the file.
    bool Convert(std::vector<double> x, std::vector<double> y, std::vector<GeoPoint>& out)
    {
        if (m_transform != nullptr && !x.empty() &&
            !m_transform->Transform(x.size(), x.data(), y.data())) {
            return false;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            // GDAL sets a coordinate it could not convert to HUGE_VAL, so this check also catches
            // single points that failed.
            if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
                return false;
            }
            out.push_back({x[i], y[i]});
        }
        return true;
    }

    OGRCoordinateTransformation* m_transform;
};

// The conversion from a layer's coordinate system to WGS84 longitude and
// latitude; null when none is needed. False when it cannot be made.
bool MakeTransform(const OGRSpatialReference* source, std::unique_ptr<OGRCoordinateTransformation>& transform)
{
    if (source == nullptr) {
        return true;
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // GDAL 3 otherwise follows the authority's axis order, which is latitude first for WGS84.
    // Convert stores x as longitude, so the point -1, 51 would come out as 51, -1.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Works on a clone because the layer owns its coordinate system and hands it out as const.
    std::unique_ptr<OGRSpatialReference> from(source->Clone());
    from->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (from->IsGeographic() && from->IsSameGeogCS(&wgs84)) {
        return true;
    }
    transform.reset(OGRCreateCoordinateTransformation(from.get(), &wgs84));
    return static_cast<bool>(transform);
}

// Appends to `layer` without clearing it, so the record must come in empty. On false it can be
// partly filled.
bool ReadLayerFile(const char* file, LayerRecord& layer, std::string& reason)
{
    RegisterDrivers();
    QuietGdalErrors quiet;
    // Declared after `quiet`, so the dataset is closed while error printing is still off.
    std::unique_ptr<GDALDataset, GdalDatasetCloser> dataset(
        GDALDataset::Open(file, GDAL_OF_VECTOR | GDAL_OF_READONLY, kLayerDrivers, nullptr, nullptr));
    if (!dataset || dataset->GetLayerCount() < 1) {
        reason = QuietGdalErrors::LastMessage("not a map layer file");
        return false;
    }
    OGRLayer* source = dataset->GetLayer(0);
    std::unique_ptr<OGRCoordinateTransformation> transform;
    if (!MakeTransform(source->GetSpatialRef(), transform)) {
        reason = QuietGdalErrors::LastMessage("unusable coordinate system");
        return false;
    }
    layer.utf8 = source->TestCapability(OLCStringsAsUTF8) != 0;
    OGRFeatureDefn* definition = source->GetLayerDefn();
    const int fields = definition->GetFieldCount();
    for (int i = 0; i < fields; ++i) {
        layer.fieldNames.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
    }
    GeometryReader geometryReader(transform.get());
    source->ResetReading();
    for (OGRFeatureUniquePtr feature(source->GetNextFeature()); feature; feature.reset(source->GetNextFeature())) {
        FeatureRecord& item = layer.features.emplace_back();
        item.id = static_cast<long>(feature->GetFID());
        item.values.reserve(static_cast<size_t>(fields));
        for (int i = 0; i < fields; ++i) {
            item.values.emplace_back(feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "");
        }
        if (!geometryReader.Read(feature->GetGeometryRef(), item.lines, item.areas)) {
            reason = "feature " + std::to_string(item.id) + " has an unusable geometry";
            return false;
        }
    }
    // GetNextFeature gives null both at the end of the layer and on a read failure, so the last
    // error tells the two apart. A warning ranks below CE_Failure and does not fail the read.
    if (CPLGetLastErrorType() >= CE_Failure) {
        reason = QuietGdalErrors::LastMessage("read error");
        return false;
    }
    return true;
}

}  // namespace

}  // namespace platform::mapreader

// C linkage keeps the name unmangled, so that dlsym finds it under kReadLayerFileSymbol, and the
// attribute exports it even when the module is built with hidden visibility.
extern "C" __attribute__((visibility("default"))) bool kovra_read_layer_file_1(const char* file,
                                                                               platform::mapreader::LayerRecord& layer,
                                                                               std::string& reason)
{
    try {
        return platform::mapreader::ReadLayerFile(file, layer, reason);
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
}

// The caller reaches this function through a pointer of the header's type, where the compiler
// cannot compare signatures; a mismatch stops the build here instead.
static_assert(std::is_same_v<decltype(kovra_read_layer_file_1), platform::mapreader::ReadLayerFileFunction>);
