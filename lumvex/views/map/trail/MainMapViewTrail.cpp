// The main map view's side of a track replay: the trail layer "Track" built
// and cleared on the replay view's word (0x818B, 0x818A), the map zoomed to
// the trail, and the track vehicle, a symbol and label of the vehicles layer
// of its own, which takes the replayed unit's symbol (0x8188, with the unit
// handlers), follows the replayed records (0x8189), turned and mirrored by
// heading, and keeps its size and label style through zooms and changes of
// the preferences (0x8195).
//
// Invariants:
// - The track vehicle exists whenever the vehicles layer does; it is
//   invisible (character 32) from its making until 0x8188.
// - Every trail build starts by clearing the trail and making the track
//   vehicle anew, so nothing of the last replay is left on the map.
#include "lumvex/views/map/MainMapView.h"

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/scheduling/Resource.h"
#include "lumvex/views/map/trail/TrackTrail.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/MessageCollection.h"

using platform::MapFeature;
using platform::MapLayer;

namespace {
constexpr const char* kTrackLabelFont = "Arial";
}  // namespace

bool CMainMapView::HasTrail() const
{
    return m_map.FindLayer(s_strTrackLayerName) != nullptr;
}

void CMainMapView::CreateTrackVehicle(MapLayer& layer)
{
    platform::SymbolStyle symbol;
    symbol.font = m_vehicleStyle.font;
    symbol.character = platform::kBlankCharacter;
    symbol.colour = platform::kBlack;
    symbol.background = s_crSymbolBackground;
    symbol.halo = true;
    symbol.shadow = false;
    symbol.weight = 400;
    symbol.sizePoints = m_prefs.vehicleSymbolSize;
    m_lTrackSymbolId = layer.AddFeature(MapFeature::Symbol({}, symbol));
    m_lTrackLabelId = layer.AddFeature(MapFeature::Text({}, "", s_iLabelTextPosition, {}));
    SetTrackLabelStyle(m_lTrackLabelId);
}

void CMainMapView::SetTrackLabelStyle(long labelId)
{
    MapLayer* layer = VehiclesLayer();
    const MapFeature* label = layer != nullptr ? layer->FindFeature(labelId) : nullptr;
    if (label == nullptr) {
        return;
    }
    platform::MapStyle style = label->Style();
    const mainmap::LabelStylePrefs& prefs = m_prefs.trackLabel;
    style.text = {};
    style.text.opaque = true;
    style.text.halo = false;
    style.text.shadow = false;
    style.text.font = kTrackLabelFont;
    style.text.colour = prefs.colour;
    style.text.background = prefs.background;
    style.text.sizePoints = prefs.sizePoints;
    style.text.bold = prefs.bold;
    style.text.italic = prefs.italic;
    layer->SetFeatureStyle(labelId, style);
}

void CMainMapView::ClearTrail(bool recreate)
{
    trail::ClearTrail(m_map);  // no trail to remove is no fault
    if (!recreate) {
        return;
    }
    if (MapLayer* layer = VehiclesLayer()) {
        layer->DeleteFeature(m_lTrackSymbolId);
        layer->DeleteFeature(m_lTrackLabelId);
        CreateTrackVehicle(*layer);
    }
}

void CMainMapView::ZoomToTrackExtent()
{
    trail::ZoomToTrail(m_map, m_map.View(), m_prefs.useMetricMeasures);
    ViewMoved();
}

intptr_t CMainMapView::OnMapUpdateTrail(const CMessageCollection& track, bool showEvents)
{
    ClearTrail(true);
    const trail::TrailResult result = trail::BuildTrail(m_map, track, showEvents, platform::UserServices());
    CLog::AddToLog(CLog::Info, "CMainMapView::OnMapUpdateTrail() %s: %zu crumbs%s", track.GetVehicleId().c_str(),
                   result.crumbs, result.cancelled ? ", styling cancelled" : "");
    ZoomToTrackExtent();
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapClearTrail()
{
    ClearTrail(true);
    Changed();
    return 0;
}

void CMainMapView::MoveTrackableVehicle(const drevant::CVehicleTag& tag)
{
    MapLayer* layer = VehiclesLayer();
    const MapFeature* symbol = layer != nullptr ? layer->FindFeature(tag.symbolId) : nullptr;
    if (symbol == nullptr || !tag.position) {
        Report("MoveTrackableVehicle", "The track vehicle could not be moved");
        return;
    }
    const CVehiclePos& position = *tag.position;
    layer->SetFeaturePoint(tag.symbolId, {position.GetLongitude(), position.GetLatitude()});
    platform::MapStyle style = symbol->Style();
    const std::uint16_t plain = NOrbelGlobals::GetTrueSymbolChar(style.symbol.character);
    const trail::TrackVehicleTurn turn = trail::TurnForHeading(position.GetHeading());
    style.symbol.character = turn.mirrored ? NOrbelGlobals::GetReflectedSymbolChar(plain) : plain;
    style.symbol.rotation = turn.rotation;
    layer->SetFeatureStyle(tag.symbolId, style);
    layer->SetFeatureCaption(tag.labelId, VehicleLabelCaption(tag.identifier, position));
    GetVehicleLabelPoint(position.GetLongitude(), position.GetLatitude(), tag.labelId);
}

intptr_t CMainMapView::OnMapUpdateTrackVehicle(drevant::CVehicleTag tag)
{
    tag.symbolId = static_cast<std::int32_t>(m_lTrackSymbolId);
    tag.labelId = static_cast<std::int32_t>(m_lTrackLabelId);
    MoveTrackableVehicle(tag);
    CentreOnVehicleIfOffScreen(m_lTrackSymbolId);
    Changed();
    return 0;
}

void CMainMapView::CorrectTrackVehicleSize()
{
    CorrectVehicleSize(m_lTrackSymbolId);
    SetTrackLabelStyle(m_lTrackLabelId);
}

intptr_t CMainMapView::OnMapPrefTrackVehicleSize()
{
    if (m_prefsSource) {
        SetPreferences(m_prefsSource());
    }
    CorrectTrackVehicleSize();
    Changed();
    return 0;
}

void CMainMapView::TouchTrackLabel(long labelId, long symbolId)
{
    if (labelId == -1 || symbolId == -1) {
        return;
    }
    CorrectVehicleSize(symbolId);
    if (const MapFeature* symbol = GetSymbolFeature(symbolId)) {
        const platform::GeoPoint point = symbol->Point();
        GetVehicleLabelPoint(point.longitude, point.latitude, labelId);
    }
    SetTrackLabelStyle(labelId);
}
