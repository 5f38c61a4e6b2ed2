// Events a unit raises about where it is: the SOS (panic alarm) emergency and
// the position update that follows an event of the same unit.
//
// Both carry a fix part; an event made without a fix may be given one later
// (InitialiseGPSFix), after which its more-info text says so. The position
// update is never kept in a history (it hands its fix to an earlier event of
// its unit), so its record holds nothing and it has no factory.
#pragma once

#include "comms/fleet/OrbelEvent.h"

class COrbelSOSEvent final : public TOrbelEventImpl<COrbelSOSEvent, COrbelEmergencyEvent>, public COrbelEventFix {
public:
    COrbelSOSEvent() = default;
    explicit COrbelSOSEvent(const COrbelEventData& data) : TOrbelEventImpl(data) {}
    COrbelSOSEvent(const COrbelEventData& data, const CGPSFix& fix) : TOrbelEventImpl(data), COrbelEventFix(fix) {}

    std::string GetShortDescription() const override { return "SOS"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;
};

class COrbelPositionUpdateEvent final : public TOrbelEventImpl<COrbelPositionUpdateEvent, COrbelUpdateEvent>,
                                        public COrbelEventFix {
public:
    COrbelPositionUpdateEvent() = default;
    explicit COrbelPositionUpdateEvent(const COrbelEventData& data) : TOrbelEventImpl(data) {}
    COrbelPositionUpdateEvent(const COrbelEventData& data, const CGPSFix& fix)
        : TOrbelEventImpl(data), COrbelEventFix(fix)
    {
    }

    std::string GetShortDescription() const override { return "Position Update"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override { return "Full text description"; }

protected:
    // Nothing is stored, not even the fix.
    eError Serialize(CPersistentStore&, eDirection) override { return eSuccess; }
};

// "Location Known" once the event has a fix, else "Location Pending".
std::string LocationStateText(const COrbelEventFix& fix);
