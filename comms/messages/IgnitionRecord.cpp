/*
 * Turns the raw counts of an ignition record into kilometres, litres, speeds and engine time.
 * Average speed and fuel economy are not stored but derived from the distance, the fuel pulses and
 * the time since the previous ignition record. The ignition flag and the meter type decide how
 * distance and fuel counts are scaled, so a wrong flag or type shifts the derived figures too.
 */
#include "comms/messages/IgnitionRecord.h"

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "shared/geo/OrbelMetrics.h"
#include "comms/messages/RecordTimes.h"

namespace {

const CMessageClassRegistration<CGsmDownloadIgnition> s_registration;

constexpr double kKmPerOnDistanceUnit = 0.01;    // 10 m
constexpr double kKmPerOffDistanceUnit = 0.001;  // 1 m

}  // namespace

// "AICx-80" really counts 87 pulses per litre.
const std::array<std::string_view, CGsmDownloadIgnition::s_bMaxNumberOfFuelMeterTypes>
    CGsmDownloadIgnition::s_strFuelFlowTypes = {"VDO", "AICx-321", "AICx-160", "AICx-80", "CAN"};
// Indexed by meter type, in step with the names above. Types 5-15 have an empty name and count one
// pulse per litre, like types beyond the table.
const std::array<std::uint16_t, CGsmDownloadIgnition::s_bMaxNumberOfFuelMeterTypes>
    CGsmDownloadIgnition::s_FuelPulsesPerLitreLookup = {322, 321, 160, 87, 200, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::string CGsmDownloadIgnition::Return_s_strFuelFlowTypes(int index) {
    if (index < 0 || index >= s_bMaxNumberOfFuelMeterTypes) {
        return {};
    }
    return std::string(s_strFuelFlowTypes[static_cast<std::size_t>(index)]);
}

double CGsmDownloadIgnition::GetDistanceInKm() {
    // A raw distance of 1234 is 12.34 km when the ignition went on and 1.234 km when it went off.
    return GetRawDistance() * (IsIgnitionOn() ? kKmPerOnDistanceUnit : kKmPerOffDistanceUnit);
}

float CGsmDownloadIgnition::GetHoursSinceLastIgnitionMsg() const {
    return static_cast<float>(RecordTimes::HoursBetween(GetTimeOfPreviousIgnitionMessage(), GetTimeStamp()));
}

double CGsmDownloadIgnition::GetCalculatedAverageSpeedInKph() {
    return RecordTimes::AverageSpeed(GetDistanceInKm(), GetHoursSinceLastIgnitionMsg());
}

double CGsmDownloadIgnition::GetGPSMaxSpeedInKph() {
    return NOrbelMetrics::MetresPerSecondToKph(NOrbelMetrics::CorrectSpeedScale(m_raw.maxSpeed));
}

double CGsmDownloadIgnition::GetFuelConsumptionLitres() {
    const std::uint8_t type = GetFuelMeterType();
    // The type is a full byte from the record and can reach 255, so it is checked before indexing.
    // With type 0, 3220 pulses are 3220 / 322 = 10 litres.
    const std::uint16_t pulsesPerLitre =
        type < s_bMaxNumberOfFuelMeterTypes ? s_FuelPulsesPerLitreLookup[type] : s_bDefaultNumberOfPulsesPerLitre;
    return static_cast<double>(m_raw.fuelCount) / pulsesPerLitre;
}

double CGsmDownloadIgnition::GetOdometerInMeters() const {
    if (m_raw.odometer > s_dwHighestValidDistance) {
        return s_dblUnknown;
    }
    // The cast comes before the multiplication because large valid counts times 5 exceed 32 bits.
    // A count of 200000 gives 1000000 m.
    return static_cast<double>(m_raw.odometer) * s_iOdometerUnits;
}

double CGsmDownloadIgnition::GetOdometerInKm() {
    const double metres = GetOdometerInMeters();
    // Passes the unknown mark on unscaled; otherwise -1 would become -0.001.
    return metres < 0 ? s_dblUnknown : metres * 0.001;
}

std::int32_t CGsmDownloadIgnition::GetEngineTime() const {
    if (m_raw.runningTime > s_wMaxRunningTime) {
        return s_lUnknown;
    }
    // In seconds. The highest valid count, 59999 hours, gives 215996400, which fits in 32 bits.
    return static_cast<std::int32_t>(m_raw.runningTime) * s_iEngineUnits;
}

double CGsmDownloadIgnition::GetMilesPerGallon() {
    return NOrbelMetrics::ConvertMetricFuelConsumption(
        NOrbelMetrics::GetLitresPer100KmFuelEconomy(GetFuelConsumptionLitres(), GetDistanceInKm()), false);
}

std::string CGsmDownloadIgnition::GetFuelMeterDescriptor() const { return Return_s_strFuelFlowTypes(GetFuelMeterType()); }

std::string CGsmDownloadIgnition::FormatDebugData() const {
    // The accessors that the base declares non-const work on a copy.
    CGsmDownloadIgnition self(*this);
    // Running time is printed as the raw hours, so a count that GetEngineTime reports as -1 can
    // still be seen here.
    return FormatMessageText(
        "CGsmDownloadIgnition:     %05hu %s Ignition=%d RunningTime=%dh FuelMeterType=%s FuelCountRaw=%08u "
        "FuelLitres=%f FuelTotal=%d DistanceKm=%f MPG=%f AvgKph=%f MaxKph=%f OdoKm=%f PrevTime=%s Rx=%s",
        m_raw.sequence, FixRecordFields::FormatDebugTime(m_raw.time).c_str(), IsIgnitionOn() ? 1 : 0,
        static_cast<int>(m_raw.runningTime), GetFuelMeterDescriptor().c_str(), m_raw.fuelCount,
        self.GetFuelConsumptionLitres(), static_cast<int>(m_raw.fuelTotal), self.GetDistanceInKm(),
        self.GetMilesPerGallon(), self.GetCalculatedAverageSpeedInKph(), self.GetGPSMaxSpeedInKph(),
        self.GetOdometerInKm(), FixRecordFields::FormatDebugTime(m_raw.previous).c_str(),
        CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix()).c_str());
}
