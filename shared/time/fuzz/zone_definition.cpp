// Fuzz target: a zone file's bytes, and the same bytes as a POSIX rule. Any
// zone that is accepted is built into the rules and used for conversions in
// both directions; none of it may fault or hang.
#include "shared/log/ScratchLog.h"
#include "shared/time/TimeZoneRules.h"
#include "shared/time/ZoneDefinition.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Exercise(const NQuirnTime::ZoneReading& reading)
{
    if (!reading.zone) {
        return;
    }
    NQuirnTime::SetTimeZone(*reading.zone);
    const std::uint32_t instants[] = {0, 1, 86399, 1151755200, 4102444800u, 0xFFFFFFFEu};
    for (std::uint32_t instant : instants) {
        NQuirnTime::TIMESTAMP local;
        if (NQuirnTime::ConvertToBrokenDownTime(&local, instant, 1) != nullptr) {
            NQuirnTime::ConvertFromBrokenDownTime(&local, 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Exercise(NQuirnTime::ReadZoneFile(bytes));
    Exercise(NQuirnTime::ParsePosixZoneRule(bytes));
    return 0;
}
