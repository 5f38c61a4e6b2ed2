/*
 * Names geofence event kinds for display; both crossing kinds read "Crossed", and values outside
 * the list reach the final "Invalid".
 */
#include "comms/messages/GeofenceEventType.h"

std::string CGeofenceEventType::GetDescription(E_GeofenceType type) {
    switch (type) {
        case eUnknown: return "Unknown";
        case eInside: return "Inside";
        case eOutside: return "Outside";
        case eEntered: return "Entered";
        case eLeft: return "Left";
        case eCrossed:
        case eCrossedOther: return "Crossed";
    }
    return "Invalid";
}
