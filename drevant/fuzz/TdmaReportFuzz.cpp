// Fuzz target: TDMA position report lines of any content and length, through
// the sentence parser and the report the port would hand on.
#include "drevant/engine/units/PositionReport.h"
#include "drevant/engine/units/TdmaUnits.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    const std::string line(reinterpret_cast<const char*>(data), size);
    const CNMEAPositionReportOutput parsed(line);
    (void)CNMEAPositionReportOutput::IsValid(line);
    (void)parsed.GetTimeOfReport().Format("%H:%M:%S");
    // The 96-byte form, whatever the input's length, padded or cut.
    std::string report = line.substr(0, drevant::CReadNMEAOrbelPort::kReportLength);
    report.resize(drevant::CReadNMEAOrbelPort::kReportLength, ',');
    if (MessagePtr message = drevant::CReadNMEAOrbelPort::MakeReport(report, COleDateTime(2026, 12, 17, 23, 59, 0))) {
        (void)message->FormatDebugData();
    }
    return 0;
}
