// What the phone tool and its host share: the results of adding a unit, the
// phone models, the kinds of MPTP message, and the callbacks through which
// the host sends each message. The tool has no way of its own to reach a
// phone; it hands every message to the host's SendSMS and acts on the answer.
#pragma once

#include <cstdint>
#include <string>

class CMptpBenefonSettings {
public:
    CMptpBenefonSettings() = default;
    CMptpBenefonSettings(const CMptpBenefonSettings&) = default;
    CMptpBenefonSettings& operator=(const CMptpBenefonSettings&) = default;
    virtual ~CMptpBenefonSettings() = default;

    // The result of adding or updating a unit. 1 to 3 are also the codes of
    // the tool's messages of the same meaning; 9 shows nothing.
    enum E_UnitError : std::int32_t {
        eNoError = 0,
        eNameInGroupUsed = 1,
        eGroupUsed = 2,
        ePhoneUsed = 3,
        eSameUnit = 9,
    };

    // The phone model; decides the waypoint messages and the page controls.
    enum E_UnitType : std::int32_t {
        eUnknown = 0,
        eDudorOdo = 1,
        eVuvozOzizaz = 2,
        eZir = 3,
        eZurez1 = 4,
        eTrackPro = 5,
        eZeradAzu10 = 6,
        eRiridIru11 = 7,
    };

    // The kind of one MPTP message. 2 to 11 are waypoint settings, one per
    // group of activity codes; 1 is never produced.
    enum E_MessageType : std::int32_t {
        eWaypointCreation = 0,
        eFirstWaypointSettings = 2,
        eLastWaypointSettings = 11,
        eConfiguration = 12,
        eWaypointSending = 13,
    };
};

// Implemented by the host. The tool keeps the pointer and never deletes the
// object; the host keeps it alive until the tool is destroyed.
class IPallastCallbacks {
public:
    // Never called by the tool.
    virtual bool IsEnabledSendSMS() const = 0;
    // Called on the user-interface thread, once per message of a unit, in
    // order. True: the message was accepted for sending.
    virtual bool SendSMS(const std::string& unitName, const std::string& phoneNumber,
                         CMptpBenefonSettings::E_MessageType type, const std::string& text) = 0;
    virtual ~IPallastCallbacks() = default;
};
