// The main map's view of the fleet document: its places, geofence sets and
// home location, as the view asks for them.
#pragma once

#include "drevant/facade/document/OrbelDoc.h"
#include "lumvex/views/map/MainMapTypes.h"

class COrbelMapDocument : public mainmap::IMapDocument {
public:
    explicit COrbelMapDocument(drevant::COrbelDoc& document) : m_document(document) {}

    CUserPlaceCollection* GetUserPlaceCollection() override { return m_document.GetUserPlaceCollection(); }
    CSetCollection* GetGeofenceSetCollection() override { return m_document.GetGeofenceSetCollection(); }
    void GetHomeLocation(double& latitude, double& longitude) const override
    {
        m_document.GetHomeLocation(latitude, longitude);
    }
    void SetHomeLocation(double latitude, double longitude) override { m_document.SetHomeLocation(latitude, longitude); }

private:
    drevant::COrbelDoc& m_document;
};
