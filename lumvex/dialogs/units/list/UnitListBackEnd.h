// What the units list needs of the back end: the engine's notifications
// after a unit is added, edited or deleted, the radio base-unit and NMEA
// collections' refresh, the call request and the special modem mode.
//
// The UI facade implements it over the engine; tests give a fake that
// records the calls. The list itself owns no engine object.
#pragma once

#include "drevant/engine/scheduling/ResourceCollection.h"

#include <memory>
#include <string>

class CVehicle;

namespace unitslist {

using EditOutcome = CResourceCollection::EditOutcome;

class IUnitListBackEnd {
public:
    virtual ~IUnitListBackEnd() = default;

    // The scheduler takes the edited unit in place of the stored one. On
    // Done the unit has been taken (the pointer is empty); on any other
    // outcome the caller still holds it and nothing was stored.
    virtual EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) = 0;
    // A unit was added to the fleet's collection.
    virtual void NotifyVehicleCollectionChanged(bool reload) = 0;
    // Removes the unit and its resource; false when there was none.
    virtual bool NotifySingleVehicleDeleted(const std::string& id) = 0;
    // UpdateOrbelUnits of both the base-unit and the NMEA collections.
    virtual void UpdateOrbelUnits(const std::string& id) = 0;
    // Posts the call request (0x8200) with a copy of the identifier.
    virtual void CallUnitNow(const std::string& id) = 0;
    // Sets the special mode new modem threads start in.
    virtual void SetSpecialConditions(unsigned mode) = 0;
};

}  // namespace unitslist
