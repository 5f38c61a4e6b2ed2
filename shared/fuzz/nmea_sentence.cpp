// Fuzz target: one line of text through the NMEA decoder and every getter,
// and the checksum helpers over the same text.
#include "shared/log/ScratchLog.h"
#include "shared/nmea/NmeaGPIOP.h"
#include "shared/nmea/NmeaGPLOG.h"
#include "shared/nmea/NmeaGPRMC.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CNmeaSentence::CheckSum(text.c_str());
    CNmeaSentence::SetCheckSum(text.c_str());

    E_NMEAParseResult result = eNMEA_OK;
    std::unique_ptr<CNmeaSentence> sentence(CNmeaSentence::Create(text.c_str(), result));
    if (!sentence) return 0;
    std::string name;
    sentence->GetTypeString(name);
    COleDateTime time;
    double number = 0;
    char letter = 0;
    std::uint8_t mask = 0;
    if (auto* rmc = dynamic_cast<CNmeaGPRMC*>(sentence.get())) {
        if (rmc->GetTimeStamp(time)) time.Format("%Y-%m-%d %H:%M:%S");
        rmc->GetStatusIndicator(letter);
        rmc->GetLatitude(number);
        rmc->GetLongitude(number);
        rmc->GetSpeedInKnots(number);
        rmc->GetCourse(number);
        rmc->GetMagneticVariation(number);
        rmc->GetModeIndicator(letter);
    } else if (auto* log = dynamic_cast<CNmeaGPLOG*>(sentence.get())) {
        CNmeaGPLOG::E_State state;
        log->GetState(state);
        if (log->GetTimeStamp(time)) time.Format("%Y-%m-%d %H:%M:%S");
    } else if (auto* iop = dynamic_cast<CNmeaGPIOP*>(sentence.get())) {
        iop->GetActiveInputs(mask);
        iop->GetActiveOutputs(mask);
        iop->GetAnalogInput1(number);
        iop->GetAnalogInput2(number);
        iop->GetBatteryVoltage(number);
    }
    return 0;
}
