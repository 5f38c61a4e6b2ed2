// Fuzz target: the drivers list reader over any bytes. Every driver it gives
// must carry an id within the accepted range.
#include "lumvex/facade/reports/DriversList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const CDriverDetails& driver : lumvex::ReadDriversList(text)) {
        if (driver.GetDriverId() < lumvex::kMinimumDriverId || driver.GetDriverId() > lumvex::kMaximumDriverId)
            std::abort();
    }
    return 0;
}
