// The document as the message and fleet models see it: the collections they
// may consult while building events and records. The back end's document
// implements it; tests give a double that returns what they need.
//
// Every operation may answer null (no such collection); the caller never
// owns what it gets. Operations answer null unless overridden, so an
// implementation names only the collections it has.
#pragma once

class CUserPlaceCollection;
class CRealTimeEventCollection;

class IOrbelDoc {
public:
    virtual ~IOrbelDoc() = default;

    virtual CUserPlaceCollection* GetUserPlaceCollection() { return nullptr; }
    virtual CRealTimeEventCollection* GetRealTimeEventCollection() { return nullptr; }
};
