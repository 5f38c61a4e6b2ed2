// What the port properties dialog does, without its window: the settings it
// shows for a modem, the rule that one permit stays ticked, the checks on
// OK and storing the settings.
//
// Invariants:
// - The modem's settings are written only by Store, after Check passed;
//   Cancel writes nothing.
// - On a land line both incoming permits are clear (and their boxes
//   disabled), so outgoing calls stay permitted.
// - Incoming calls are permitted only with a data number that can be called
//   back: a number of call type 3 (short) or 4 (none) is refused.
// - The device behind the port's name is kept in the machine settings, not
//   in the modem's: a device the user changed must be a serial device (or
//   empty: the built-in port of that number); an unchanged one is not
//   checked, so a port whose device is away can still be edited.
#pragma once

#include "drevant/engine/modem/ModemSettings.h"

#include <optional>
#include <string>

struct SPortSettings {
    enum EPermit { eOutgoing, eLowPriority, eEmergency, ePermitCount };

    std::string identifier;
    std::string dataNumber;
    bool permits[ePermitCount] = {true, false, false};
    int comPort = 0;
    std::string device;  // the device behind "COMn"

    bool AnyPermit() const { return permits[eOutgoing] || permits[eLowPriority] || permits[eEmergency]; }
    bool AnyIncoming() const { return permits[eLowPriority] || permits[eEmergency]; }
};

class CPortProperties {
public:
    static constexpr const char* kNoIdentifierFormat = "Base Modem %d";
    static constexpr const char* kIncomingCaption = "Incoming Calls";
    static constexpr const char* kLandLineIncomingCaption = "Incoming Calls (Disabled For Landlines)";
    static constexpr const char* kAllCallsRefused =
        "Disabling all calls is not permitted.\nTo disable the modem use the checkbox next\nto the modem in the modem "
        "status window\n";
    static constexpr const char* kNoIdentifier = "Provide a port identifier.";
    static constexpr const char* kNoDataNumber =
        "A valid Modem Phone Number must be\nsupplied to allow incoming calls.";
    static constexpr const char* kNotASerialDeviceFormat = "There is no serial port at %s.";
    static constexpr const char* kDeviceNotKept = "The port's device could not be kept in the machine settings.";

    // The settings shown for the modem: its own, or for a modem never set up
    // the defaults with the identifier "Base Modem <port>".
    static SPortSettings Load(const drevant::CBaseModemInfo& modem, bool landLine);
    static std::string Title(int comPort);  // "COM3 Port Properties"
    static std::string IncomingCaption(bool landLine);

    // After a click on a permit: when no permit is ticked any more, that one
    // is ticked again and the message to show comes back.
    static std::optional<std::string> PermitClicked(SPortSettings& settings, SPortSettings::EPermit clicked);
    // The first failing check's message; nullopt when OK may end the dialog.
    static std::optional<std::string> Check(const SPortSettings& settings);
    static void Store(const SPortSettings& settings, drevant::CBaseModemInfo& modem);
    // Points the port's name at the settings' device when it changed; false
    // when that could not be kept. The port opens the device from its next
    // start on.
    static bool StoreDevice(const SPortSettings& settings);
};
