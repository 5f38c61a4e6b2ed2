/*
 * Fills in the not-set values of the two parameter records and turns their raw fields into
 * strings. SetTemplateFields writes those values; the getters read whatever the record now holds,
 * and FormatDebugData takes its text fields from the same getters, so the debug text shows what a
 * caller would get.
 */
#include "comms/messages/ParameterRecords.h"

#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/RecordTextField.h"

namespace {

const CMessageClassRegistrations<CGsmTrovexParams, CGsmModemParams> s_registrations;

constexpr const char* kUnsetText = "#";

}  // namespace

// CGsmTrovexParams -----------------------------------------------------------

void CGsmTrovexParams::SetTemplateFields(SGsmTrovexParamsRaw& raw) {
    RecordTextField::Write(raw.registration, kUnsetText);
    // Zero cannot mark an unset meter, because types 0-15 have names; 255 lies outside them.
    raw.fuelMeterType = kFuelMeterNotSet;
    RecordTextField::Write(raw.reservedText, kUnsetText);
}

void CGsmTrovexParams::GetRemoteSoftwareRevision(std::uint8_t& major, std::uint8_t& minor) const {
    major = m_raw.softwareMajor;
    minor = m_raw.softwareMinor;
}

// A registration the unit left unset comes back as "#", not as an empty string, so test for that
// text.
std::string CGsmTrovexParams::GetVehicleRegistration() const { return RecordTextField::Read(m_raw.registration); }

std::string CGsmTrovexParams::GetFuelMeterType() const {
    return CGsmDownloadIgnition::Return_s_strFuelFlowTypes(m_raw.fuelMeterType);
}

std::string CGsmTrovexParams::FormatDebugData() const {
    // The minor revision is padded to two digits: major 3 and minor 7 print as 3.07.
    return FormatMessageText("CGsmTrovexParams:        TrovexSerial=%d Rev=%d.%02d Reg=%s FuelMeter=%s",
                             static_cast<int>(m_raw.serialNumber), m_raw.softwareMajor, m_raw.softwareMinor,
                             GetVehicleRegistration().c_str(), GetFuelMeterType().c_str());
}

// CGsmModemParams ------------------------------------------------------------

void CGsmModemParams::SetTemplateFields(SGsmModemParamsRaw& raw) {
    RecordTextField::Write(raw.gsmSim, kUnsetText);
    RecordTextField::Write(raw.gsmImei, kUnsetText);
    RecordTextField::Write(raw.satelliteSim, kUnsetText);
    RecordTextField::Write(raw.satelliteImei, kUnsetText);
}

std::string CGsmModemParams::GetGSMSim() const { return RecordTextField::Read(m_raw.gsmSim); }
std::string CGsmModemParams::GetGSMImei() const { return RecordTextField::Read(m_raw.gsmImei); }
std::string CGsmModemParams::GetSatelliteSim() const { return RecordTextField::Read(m_raw.satelliteSim); }
std::string CGsmModemParams::GetSatelliteImei() const { return RecordTextField::Read(m_raw.satelliteImei); }

// Prints the GSM modem's pair; the satellite SIM and IMEI do not appear in the text.
std::string CGsmModemParams::FormatDebugData() const {
    return FormatMessageText("CGsmModemParams:          SIM=%s IMEI=%s", GetGSMSim().c_str(), GetGSMImei().c_str());
}
