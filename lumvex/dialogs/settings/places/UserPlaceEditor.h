// What the user place editor does, without its window: the values it shows
// for a place, which controls are usable, the checks on OK, writing the
// values back, and whether a change concerns the place's geofence.
//
// Invariants:
// - The place is written only by WriteTo, after Check passed; Cancel
//   writes nothing.
// - The changed flag says a geofence-relevant control was touched (use as
//   geofence, the geofence radius, the four enter/leave radios, "send during
//   times above", start or end time), not that a value differs: the caller
//   then stamps the geofence sets holding the place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CUserPlace;

// The editor's copies of the place's fields. Number boxes are kept as typed.
struct SUserPlaceFields {
    enum ESmsRadio { eSendInside = 0, eSendOutside = 1, eDontSend = 2 };

    std::string mapLabel;
    std::string reportLabel;
    std::uint8_t symbolChar = 0;
    std::uint32_t symbolColour = 0;
    std::string addressRadius;
    std::string geofenceRadius;
    std::string threshold;
    bool useAsAddress = false;
    bool useAsGeofence = false;
    int enterLeave = 0;  // None, Enter, Leave, Both
    int startMinutes = 0;  // minutes after midnight
    int endMinutes = 0;
    bool weekdays[7] = {};  // Sunday first
    bool firstActivation = false;
    int smsRadio = eSendInside;
};

class CUserPlaceEditor {
public:
    static constexpr int kMinAddressRadius = 10;
    static constexpr int kMaxAddressRadius = 500;
    static constexpr int kMinGeofenceRadius = 10;
    static constexpr int kMaxGeofenceRadius = 65535;
    static constexpr int kMinThreshold = 1;
    static constexpr int kMaxThreshold = 254;
    // The dialog framework's answer to a number box that holds no number.
    static constexpr const char* kNotANumber = "Please enter an integer.";

    static SUserPlaceFields FromPlace(const CUserPlace& place);

    struct Enabling {
        bool enterLeave = false;  // the four radios
        bool geofenceRadius = false;
        bool expander = false;
        bool addressRadius = false;
        bool nextDay = false;  // "Next Day!" shown
    };
    static Enabling Enable(const SUserPlaceFields& fields);

    // The first failing check's message; nullopt when OK may end the dialog.
    static std::optional<std::string> Check(const SUserPlaceFields& fields);
    // Writes every field into the place; call only after Check passed.
    static void WriteTo(const SUserPlaceFields& fields, CUserPlace& place);

    static std::string WindowTitle(bool isNew);

    void MarkChanged() { m_changed = true; }
    void ClearChanged() { m_changed = false; }
    bool GetUserPlaceChanged() const { return m_changed; }

private:
    bool m_changed = false;
};
