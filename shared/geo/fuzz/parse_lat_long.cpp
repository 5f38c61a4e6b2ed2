// Fuzz target: the latitude/longitude parser over arbitrary text, as users
// type it. It must return one of its results without a fault, write its
// result only on success, and a written result must lie in range.
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/ScratchLog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool latitude : {true, false}) {
        double value = 1e300;
        const auto result = NOrbelMetrics::ParseLatLong(text, latitude, value);
        if (result < NOrbelMetrics::ePLL_Success || result > NOrbelMetrics::ePLL_NorthSouthInLongitude) {
            std::abort();
        }
        if (result == NOrbelMetrics::ePLL_Success) {
            if (!(std::fabs(value) <= (latitude ? 90.0 : 180.0))) {
                std::abort();
            }
        } else if (value != 1e300) {
            std::abort();
        }
    }
    return 0;
}
