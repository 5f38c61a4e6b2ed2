/*
 * Moves a modem's port settings into a plain struct for editing, checks them and writes them back
 * in two separate steps. Load fills the struct, PermitClicked and Check apply the rules to it, and
 * StoreDevice and Store write the device mapping and the modem's own values. Nothing is kept
 * between calls, so the caller must run Check before it stores.
 */
#include "lumvex/dialogs/settings/ports/PortProperties.h"

#include "comms/messages/PhoneGlobals.h"
#include "shared/serial/PortMap.h"

#include <cstdio>

namespace {

std::string CurrentDevice(int comPort) { return comPort > 0 ? serial_ports::DevicePath(comPort) : std::string(); }

// Compares with the mapping as it is now, not as it was at Load, so a device already stored counts
// as unchanged.
bool DeviceChanged(const SPortSettings& settings) { return settings.device != CurrentDevice(settings.comPort); }

}  // namespace

SPortSettings CPortProperties::Load(const drevant::CBaseModemInfo& modem, bool landLine)
{
    SPortSettings settings;
    settings.comPort = modem.GetComPortNumber();
    if (modem.identifier != drevant::CBaseModemInfo::kNoIdentifier) {
        modem.InitialisePropertiesDialog(settings.identifier, settings.dataNumber,
                                         settings.permits[SPortSettings::eOutgoing],
                                         settings.permits[SPortSettings::eLowPriority],
                                         settings.permits[SPortSettings::eEmergency], settings.comPort);
    } else {
        char text[48];
        std::snprintf(text, sizeof text, kNoIdentifierFormat, settings.comPort);
        settings.identifier = text;
    }
    // Looked up last, because the modem's call above is handed comPort too and the device must
    // belong to the final number.
    settings.device = CurrentDevice(settings.comPort);
    if (landLine) {
        settings.permits[SPortSettings::eLowPriority] = false;
        settings.permits[SPortSettings::eEmergency] = false;
    }
    return settings;
}

std::string CPortProperties::Title(int comPort) { return "COM" + std::to_string(comPort) + " Port Properties"; }

std::string CPortProperties::IncomingCaption(bool landLine)
{
    return landLine ? kLandLineIncomingCaption : kIncomingCaption;
}

std::optional<std::string> CPortProperties::PermitClicked(SPortSettings& settings, SPortSettings::EPermit clicked)
{
    if (settings.AnyPermit()) return std::nullopt;
    // The permit just cleared was the last one, so it is the one put back: with only eOutgoing
    // ticked, clearing it sets eOutgoing again.
    settings.permits[clicked] = true;
    return std::string(kAllCallsRefused);
}

std::optional<std::string> CPortProperties::Check(const SPortSettings& settings)
{
    if (settings.identifier.empty()) return std::string(kNoIdentifier);
    // A port without incoming calls may leave the data number empty or short.
    if (settings.AnyIncoming()) {
        const NPhoneGlobals::E_CallType type = NPhoneGlobals::GetCallType(settings.dataNumber);
        if (type == NPhoneGlobals::eShortOrOtherSatelliteCall || type == NPhoneGlobals::eNoNumber)
            return std::string(kNoDataNumber);
    }
    // The cheap tests come first, so the serial device check runs only for a changed, non-empty
    // path.
    if (DeviceChanged(settings) && !settings.device.empty() && !serial_ports::IsSerialDevice(settings.device)) {
        char text[512];
        // A path too long for the buffer is cut in the message only; the setting keeps its full
        // text.
        std::snprintf(text, sizeof text, kNotASerialDeviceFormat, settings.device.c_str());
        return std::string(text);
    }
    return std::nullopt;
}

void CPortProperties::Store(const SPortSettings& settings, drevant::CBaseModemInfo& modem)
{
    modem.SetPropertiesDialogSettings(settings.identifier, settings.dataNumber,
                                      settings.permits[SPortSettings::eOutgoing],
                                      settings.permits[SPortSettings::eLowPriority],
                                      settings.permits[SPortSettings::eEmergency]);
}

bool CPortProperties::StoreDevice(const SPortSettings& settings)
{
    // An unchanged device returns true without writing anything to the machine settings.
    return !DeviceChanged(settings) || serial_ports::SetDevicePath(settings.comPort, settings.device);
}
