// The document as the message and fleet models, the engine and the windows
// see it: the fleet's collections, reached through one interface. The back
// end's document implements it; tests give a double that returns what they
// need.
//
// Every operation may answer null (no such collection); the caller never
// owns what it gets. Operations answer null unless overridden, so an
// implementation names only the collections it has.
#pragma once

class CVehicleCollection;
class CResourceCollection;
class CUserPlaceCollection;
class CMasterPhonebook;
class CGeofenceSetCollection;
class CPhonebookSetCollection;
class CLogScheduleCollection;
class CPresetMapCollection;
class CRealTimeEventCollection;
class CBasePresetCollection;
class CDriverPresetCollection;

class IOrbelDoc {
public:
    virtual ~IOrbelDoc() = default;

    virtual CVehicleCollection* GetVehicleCollection() { return nullptr; }
    virtual CResourceCollection* GetResourceCollection() { return nullptr; }
    virtual CUserPlaceCollection* GetUserPlaceCollection() { return nullptr; }
    virtual CMasterPhonebook* GetMasterPhonebook() { return nullptr; }
    virtual CGeofenceSetCollection* GetGeofenceSetCollection() { return nullptr; }
    virtual CPhonebookSetCollection* GetPhonebookSetCollection() { return nullptr; }
    virtual CLogScheduleCollection* GetLogScheduleCollection() { return nullptr; }
    virtual CPresetMapCollection* GetPresetMapCollection() { return nullptr; }
    virtual CRealTimeEventCollection* GetRealTimeEventCollection() { return nullptr; }
    virtual CBasePresetCollection* GetBasePresetCollection() { return nullptr; }
    virtual CDriverPresetCollection* GetDriverPresetCollection() { return nullptr; }
};
