// Kinds of geofence event that a record can report (inside, outside,
// entered, left, crossed), and their display names.
#pragma once

#include <string>

class CGeofenceEventType {
public:
    // Int-based: a value read from a record or a file may lie outside the
    // list and then describes itself as "Invalid".
    enum E_GeofenceType : int {
        eUnknown = 0,
        eInside = 1,
        eOutside = 2,
        eEntered = 3,
        eLeft = 4,
        eCrossed = 5,
        eCrossedOther = 6,
    };

    static std::string GetDescription(E_GeofenceType type);
};
