// "map": the main map over a small geoset written with GDAL (a shapefile of
// roads, a MapInfo table of areas, a GeoJSON of towns), a generated fleet of
// engine resources whose units move every half second, and the operator's
// work: places with their address and geofence areas (one highlighted), the
// home marker, the spot 'X', a gazetteer label and the scale bar.
// "mapmenu" and "placemenu": the main map's right-click menus over that map.
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/ResourceFleet.h"
#include "platform/map/MapPayloads.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/time/Clock.h"

#include <QMenu>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Writes a small map set into a scratch folder, opens the main map window on it and fills it with
// places and moving units. The MainMapDemo constructor sets the order: geoset, window, engine
// services, document, places, then vehicles. After that a timer calls Move, which gives each
// resource its next position. The services must be installed and the document set before the
// places and vehicles arrive, because the map is told of them as they are added. MapMenuDemo
// builds the same map, changes its selection and returns only the context menu made from it.
constexpr double kCentreLon = -1.9;
constexpr double kCentreLat = 52.48;
constexpr double kPi = 3.14159265358979323846;
constexpr int kUnitMoveMs = 500;

// One layer file of a format, its features given as WKT with a name.
void WriteLayer(const fs::path& file, const char* driverName, OGRwkbGeometryType type,
                const std::vector<std::pair<std::string, std::string>>& features)
{
    // A missing driver, or a file that can't be created, ends the call quietly, and the geoset
    // written later still names that file.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (driver == nullptr) {
        return;
    }
    // Zero width, height and bands with an unknown pixel type is how GDAL is asked for a dataset
    // of vectors only.
    GDALDataset* dataset = driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (dataset == nullptr) {
        return;
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    OGRLayer* layer = dataset->CreateLayer(file.stem().c_str(), &wgs84, type, nullptr);
    OGRFieldDefn name("Name", OFTString);
    name.SetWidth(40);
    layer->CreateField(&name);
    for (const auto& [label, wkt] : features) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("Name", label.c_str());
        OGRGeometry* geometry = nullptr;
        if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &geometry) == OGRERR_NONE) {
            // The feature takes ownership of the geometry here, so nothing in the loop frees it.
            feature.SetGeometryDirectly(geometry);
            if (layer->CreateFeature(&feature) != OGRERR_NONE) {
                break;  // the demo map shows what was written
            }
        }
    }
    // Closing flushes the layer to disk and frees the dataset, so it has to happen before the map
    // opens the file.
    GDALClose(dataset);
}

std::string WktPoint(double lon, double lat)
{
    return std::to_string(lon) + " " + std::to_string(lat);
}

fs::path WriteDemoGeoset(const fs::path& folder)
{
    // Drivers must be registered before WriteLayer looks them up by name.
    GDALAllRegister();
    fs::create_directories(folder);
    std::vector<std::pair<std::string, std::string>> areas, roads, towns;
    const char* townNames[] = {"Northfield", "Eastgate", "Southmere", "Westbury", "Middleton", "Hillcrest"};
    for (int i = 0; i < 6; ++i) {
        // The six towns sit 60 degrees apart on an ellipse around the centre. For i = 0 that gives
        // -1.65, 52.48, and for i = 1 about -1.775, 52.61.
        const double lon = kCentreLon + 0.25 * std::cos(i * kPi / 3);
        const double lat = kCentreLat + 0.15 * std::sin(i * kPi / 3);
        const double w = 0.05, h = 0.03;
        // The first corner is repeated at the end because a WKT polygon ring has to be closed.
        areas.push_back({townNames[i], "POLYGON((" + WktPoint(lon - w, lat - h) + "," + WktPoint(lon + w, lat - h) +
                                           "," + WktPoint(lon + w, lat + h) + "," + WktPoint(lon - w, lat + h) + "," +
                                           WktPoint(lon - w, lat - h) + "))"});
        // The point lies 0.01 degrees above the top edge of the town's area: for i = 0 the area
        // ends at 52.51 and the point is at 52.52.
        towns.push_back({townNames[i], "POINT(" + WktPoint(lon, lat + h + 0.01) + ")"});
        // Roads A30 to A35 run from the centre to a town with one bend, halfway in longitude but
        // already at the town's latitude. For i = 0 the latitudes are all equal, so that road is
        // straight.
        roads.push_back({"A" + std::to_string(30 + i),
                         "LINESTRING(" + WktPoint(kCentreLon, kCentreLat) + "," +
                             WktPoint((kCentreLon + lon) / 2, lat) + "," + WktPoint(lon, lat) + ")"});
    }
    roads.push_back({"Ring road", "LINESTRING(" + WktPoint(kCentreLon - 0.4, kCentreLat - 0.2) + "," +
                                      WktPoint(kCentreLon + 0.4, kCentreLat - 0.2) + "," +
                                      WktPoint(kCentreLon + 0.4, kCentreLat + 0.2) + "," +
                                      WktPoint(kCentreLon - 0.4, kCentreLat + 0.2) + "," +
                                      WktPoint(kCentreLon - 0.4, kCentreLat - 0.2) + ")"});
    WriteLayer(folder / "areas.tab", "MapInfo File", wkbPolygon, areas);
    WriteLayer(folder / "roads.shp", "ESRI Shapefile", wkbLineString, roads);
    WriteLayer(folder / "towns.geojson", "GeoJSON", wkbPoint, towns);
    const fs::path geoset = folder / "MainMap.gst";
    // These names must match the files written just above, which lie in the same folder as the
    // geoset.
    windowdemo::WriteGeoset(geoset, "Demo", kCentreLon, kCentreLat, 60, {"towns.geojson", "roads.shp", "areas.tab"});
    return geoset;
}

// The fleet document as the map reads it: generated places and a home.
struct DemoDocument : mainmap::IMapDocument {
    CUserPlaceCollection places;
    CGeofenceSetCollection sets;
    // The home starts at -2.02, 52.43, south-west of the centre. A change through SetHomeLocation
    // is held in these two fields only and ends with the demo.
    double homeLat = kCentreLat - 0.05, homeLon = kCentreLon - 0.12;
    // The document keeps ownership of the collection; callers get a pointer that is valid as long
    // as the document is.
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CSetCollection* GetGeofenceSetCollection() override { return &sets; }
    void GetHomeLocation(double& lat, double& lon) const override
    {
        lat = homeLat;
        lon = homeLon;
    }
    void SetHomeLocation(double lat, double lon) override
    {
        homeLat = lat;
        homeLon = lon;
    }
};

// Owns what the map window works on: the files, the document, the vehicles and the resources. The
// window itself is a child widget.
class MainMapDemo : public QWidget {
public:
    explicit MainMapDemo(int units)
        : m_folder("map"),
          m_fleet(m_resources)
    {
        mainmap::MainMapPrefs prefs;
        prefs.mapUnit = 1;
        prefs.mapUnitsString = "Km";
        m_window = new CMainMapWindow(WriteDemoGeoset(m_folder.Path()).string(), &m_fleet, prefs, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_window);
        resize(1000, 700);
        m_services.window = m_window;  // the engine's relay reaches the map
        drevant::InstallEngineServices(&m_services);
        m_window->View().SetDocument(&m_document);
        m_window->View().OnMapLoadproperties();
        AddPlaces();

        // The fixed seed makes the units start at the same positions on every run with the same
        // library.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        for (int i = 0; i < units; ++i) {
            auto unit = std::make_unique<CVehicle>(windowdemo::VanId(i), windowdemo::DataNumber(i));
            const std::uint32_t colours[] = {0x0000C0, 0x008000, 0xC00000, 0x0080C0, 0x800080, 0x404040};
            unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(i % 21)), colours[i % 6]);
            // Every fifth unit, i = 4, 9, 14 and so on, is a secondary one.
            unit->SetMultipleBaseStationMode(i % 5 == 4 ? CVehicle::eSecondary : CVehicle::ePrimary);
            m_vehicles.AddVehicle(unit);
            // Units start within 0.3 degrees of longitude and 0.18 of latitude from the centre.
            // The heading maps -1..1 onto 0..360 and is cut to a whole degree: a draw of 0.5 gives
            // 270.
            m_places.push_back({kCentreLon + 0.3 * spread(random), kCentreLat + 0.18 * spread(random),
                                static_cast<double>(static_cast<int>(360 * (spread(random) + 1) / 2))});
        }
        // The start and finish calls bracket both the assignment and the first Move, so the units
        // already have positions when the update is declared finished.
        m_window->View().NotifyAllVehiclesUpdateStart();
        m_resources.AssignVehicleCollection(&m_vehicles);  // each resource tells the map
        Move();
        m_window->View().NotifyAllVehiclesUpdateFinish();
        // With no units there is no first van to find, and the map is shown with places alone.
        if (units > 0) {
            m_resources.Find(windowdemo::VanId(0))->SelectResourceInMap();
        }
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Move(); });
        timer->start(kUnitMoveMs);
    }

    CMainMapWindow& Window() { return *m_window; }

    ~MainMapDemo() override
    {
        m_resources.RemoveAllResources();  // their symbols leave the map while it exists
        // The installed pointer refers to a member of this object, so it is withdrawn before the
        // members are destroyed.
        drevant::InstallEngineServices(nullptr);
    }

private:
    // Where a unit is now, in degrees; Move reads it and writes the next position back.
    struct Place {
        double lon, lat, heading;
    };

    void AddPlaces()
    {
        // Offsets are in degrees from the centre, so Depot lands at -2.02, 52.54. The flags vary
        // which areas a place has and which it shows: Quarry has both an address and a geofence
        // area but shows neither.
        struct Spec {
            const char* label;
            double dLon, dLat;
            std::uint32_t colour;
            int enterLeave;
            bool address, geofence, showAddress, showGeofence;
        } specs[] = {
            {"Depot", -0.12, 0.06, 0x0000C0, 1, true, true, true, true},
            {"Yard", 0.14, 0.05, 0x008000, 3, false, true, false, true},
            {"Office", 0.02, -0.1, 0xC00000, 0, true, false, true, false},
            {"Quarry", -0.22, -0.08, 0x0080C0, 2, true, true, false, false},
        };
        CUserPlace* first = nullptr;
        for (const Spec& spec : specs) {
            CUserPlace place;
            place.SetMapLabelText(spec.label);
            place.SetLongitude(kCentreLon + spec.dLon);
            place.SetLatitude(kCentreLat + spec.dLat);
            place.SetSymbolColour(spec.colour);
            place.SetSymbolChar(NOrbelGlobals::GetPlaceSymbols(1));
            place.SetAddressRadius(1200);
            place.SetGeofenceRadius(2500);
            place.SetGeofenceEnterLeave(spec.enterLeave);
            place.SetUseAsAddress(spec.address ? 1 : 0);
            place.SetUseAsGeofence(spec.geofence ? 1 : 0);
            place.SetShowingAddressRadius(spec.showAddress);
            place.SetShowingGeofenceRadius(spec.showGeofence);
            // One id serves as the place's own item id and as its key in the collection, so it is
            // fetched before the place goes anywhere.
            const Cint64 id = m_document.places.CreateNewUserPlaceId();
            place.SetItemId(id);
            m_window->View().OnMapCreateUserPlace(place);
            m_document.places.AddUserPlace(id, place);
            if (first == nullptr) {
                // Taken from the collection, since the local place is gone at the end of this
                // pass. Its symbol id is needed for the selection below.
                first = m_document.places.GetUserPlace(id);
            }
        }
        CMainMapView& view = m_window->View();
        view.RefreshHomeSymbolLocation();
        // The event spot and the found address arrive as the program sends them.
        m_window->Send(platform::MakeMessage<platform::WM_APP_SET_SPOT_SYMBOL>(
            platform::GeoPoint {kCentreLon + 0.22, kCentreLat - 0.03}));
        m_window->Send(platform::MakeMessage<platform::WM_APP_SHOW_GAZETTEER_ADDRESS>(platform::MapCaption {
            {kCentreLon + 0.1, kCentreLat - 0.12}, "1 Station Road, Southmere"}));
        view.OnViewMapscale();
        // Once shown at its size, the map frames the places.
        QTimer::singleShot(0, this, [this] {
            m_window->Send(platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(m_viewport));
        });
        // Selecting in the map's model is followed by a direct call to the view, the same pair of
        // steps that MapMenuDemo uses.
        m_window->MapControl().Model().FindLayer("UserPlaces")->Select(first->GetSymbolId(), false);
        view.OnSelectionChangedMap();  // the depot highlighted
    }

    // Turns each unit by 7 degrees and moves it one step along its new heading, so it circles
    // close to its start and comes round after about 51 ticks, some 26 seconds. All units of one
    // tick share the same time stamp.
    void Move()
    {
        const COleDateTime now = CClock::GetUTCCurrentDateTime();
        int i = 0;
        for (const auto& resource : m_resources.GetResources()) {
            // Resource i uses place i, and the modulo keeps the index in range. If there are no
            // resources the body isn't entered, so an empty m_places is never divided by.
            Place& p = m_places[static_cast<size_t>(i++ % static_cast<int>(m_places.size()))];
            // fmod keeps the heading below 360: 356 becomes 363 and then 3.
            p.heading = std::fmod(p.heading + 7.0, 360.0);
            // Heading 0 is north and 90 is east, hence sine for longitude and cosine for latitude:
            // at 90 the unit gains 0.004 degrees of longitude and its latitude stays put.
            p.lon += 0.004 * std::sin(p.heading * kPi / 180.0);
            p.lat += 0.0025 * std::cos(p.heading * kPi / 180.0);
            resource->UpdateLatestPosition(
                CVehiclePos(p.lon, p.lat, 12.0, static_cast<std::uint16_t>(p.heading), now));
        }
    }

    // Declared first so that the folder exists before the geoset is written into it, and is
    // destroyed after the other members.
    windowdemo::ScratchFolder m_folder;
    DemoDocument m_document;
    // Spans -2.22 to -1.58 and 52.32 to 52.64, which takes in all four places. Units may start a
    // little outside it to the north or south.
    platform::GeoRect m_viewport{kCentreLon - 0.32, kCentreLat - 0.16, kCentreLon + 0.32, kCentreLat + 0.16};
    CVehicleCollection m_vehicles;
    CResourceCollection m_resources;
    // Constructed from m_resources, so it must stay declared after it.
    CResourceFleet m_fleet;
    drevant::EngineServices m_services;
    CMainMapWindow* m_window = nullptr;
    std::vector<Place> m_places;
};

}  // namespace

KOVRA_DEMO_WINDOW("map", [](const windowdemo::DemoOptions& options) { return new MainMapDemo(options.units); });

// The right-click menu over the demo map, with the selection it depends on:
// none (the map menu) or the first place (the place menu).
QWidget* MapMenuDemo(const windowdemo::DemoOptions& options, bool placeSelected)
{
    auto* map = new MainMapDemo(options.units);
    CMainMapWindow& window = map->Window();
    platform::MapModel& model = window.MapControl().Model();
    // AddPlaces leaves Depot selected, and the first unit may be selected too; the map menu needs
    // neither.
    model.ClearSelection();
    if (placeSelected) {
        model.FindLayer("UserPlaces")->Select(1, false);
    }
    window.View().OnSelectionChangedMap();
    QMenu* menu = window.CreateContextMenu(kCentreLon, kCentreLat);
    // Ownership is turned round here: the menu leaves its parent so that it can be returned alone,
    // and the map is deleted when the menu is destroyed. Were the menu still a child, deleting the
    // map would reach back to it.
    menu->setParent(nullptr);
    QObject::connect(menu, &QObject::destroyed, [map] { delete map; });
    return menu;
}

KOVRA_DEMO_WINDOW("mapmenu", [](const windowdemo::DemoOptions& options) { return MapMenuDemo(options, false); });
KOVRA_DEMO_WINDOW("placemenu", [](const windowdemo::DemoOptions& options) { return MapMenuDemo(options, true); });
