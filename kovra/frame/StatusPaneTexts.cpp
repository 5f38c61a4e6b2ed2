#include "kovra/frame/StatusPaneTexts.h"

#include "platform/datetime/COleDateTime.h"
#include "shared/address/PostCode.h"
#include "shared/grid/CoordTransform.h"
#include "shared/log/Log.h"

#include <cstdio>

namespace kovra {

namespace {

enum DegreesDisplay { kEastingNorthing = 3, kGridReference = 4 };

std::string Printf(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string LocalTimeText(std::time_t when, const char* format)
{
    std::tm local {};
    localtime_r(&when, &local);
    char buffer[64];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

}  // namespace

std::string PositionPaneText(const MapCursorState& state, int degreesDisplay)
{
    if (!state.mapShown || state.latitude < -90 || state.latitude > 90 || state.longitude < -180 ||
        state.longitude > 180) {
        return {};
    }
    if (degreesDisplay < 0 || degreesDisplay > kGridReference) {
        CLog::AddToLog(CLog::Error, "CPostCode::GetLatString() Invalid iDegreeDisplay=%d", degreesDisplay);
        return "Error";
    }
    const char* unit = state.unitIsKilometres ? " km" : " miles";
    if (degreesDisplay == kEastingNorthing) {
        unsigned int easting = 0;
        unsigned int northing = 0;
        if (CPostCode::ConvertETRS89LatandLongToOSGB36EandN(state.latitude, state.longitude, &easting, &northing)) {
            return Printf("Zoom: %.1f%s   E: %06d   N: %06d", state.zoom, unit, static_cast<int>(easting),
                          static_cast<int>(northing));
        }
    }
    if (degreesDisplay == kGridReference) {
        std::string reference;
        if (CCoordTransform::LatLong_To_GridRef(state.latitude, state.longitude, 4, reference)) {
            return Printf("Zoom: %.1f%s   %s", state.zoom, unit, reference.c_str());
        }
    }
    return Printf("Zoom: %.1f%s   %s   %s", state.zoom, unit, CPostCode::GetLatString(state.latitude).c_str(),
                  CPostCode::GetLongString(state.longitude).c_str());
}

std::string DatePaneText(std::time_t when) { return LocalTimeText(when, NOleDateFormats::kDate); }
std::string TimePaneText(std::time_t when) { return LocalTimeText(when, NOleDateFormats::kTime); }

}  // namespace kovra
