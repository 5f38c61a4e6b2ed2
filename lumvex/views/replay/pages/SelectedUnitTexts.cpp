/*
 * Turns the details of one unit into display strings, starting from a struct whose defaults stand
 * for "nothing selected" and overwriting every field.
 */
#include "lumvex/views/replay/pages/SelectedUnitTexts.h"

#include <cmath>
#include <cstdio>

#include "shared/address/PostCode.h"
#include "shared/geo/OrbelMetrics.h"

namespace replay {

SelectedUnitTexts DescribeSelectedUnit(const drevant::CSelectedVehicleDetails& details, bool metric,
                                       const std::string& address)
{
    SelectedUnitTexts texts;
    const CVehiclePos& pos = details.position;
    texts.address = address;
    texts.unit = details.identifier;
    texts.time = pos.GetLocalDateTimeStampString();
    // A next call time that is not valid marks a unit without a scheduled call, so it is tested
    // before formatting.
    texts.nextCall = details.nextCallTime.GetStatus() == COleDateTime::valid ? details.nextCallTime.Format("%x %X")
                                                                              : "No Calls Scheduled";
    texts.latitude = CPostCode::GetLatString(pos.GetLatitude());
    texts.longitude = CPostCode::GetLongString(pos.GetLongitude());
    char buffer[64];
    // Degrees are padded to three digits, so heading 7 starts with "007", followed by the cardinal
    // name.
    std::snprintf(buffer, sizeof buffer, "%03d %s", pos.GetHeading(),
                  NOrbelMetrics::GetCardinalFromCourse(pos.GetHeading()).c_str());
    texts.heading = buffer;
    const double speed = metric ? NOrbelMetrics::MetresPerSecondToKph(pos.GetSpeed())
                                : NOrbelMetrics::MetresPerSecondToMph(pos.GetSpeed());
    // A negative speed is shown as zero, which also keeps the unsigned cast in range. At 13.4 m/s,
    // metric gives 48.24, rounded and padded to "048 kph".
    std::snprintf(buffer, sizeof buffer, metric ? "%03u kph" : "%03u mph",
                  static_cast<unsigned>(std::lround(std::max(0.0, speed))));
    texts.speed = buffer;
    return texts;
}

}  // namespace replay
