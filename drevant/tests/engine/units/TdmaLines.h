// Position report lines of a TDMA base unit for the tests, built by the
// simulator's own line maker.
#pragma once

#include "tools/unitsim/Records.h"

#include <string>

namespace drevant_test {

using unitsim::TdmaReport;

inline std::string TdmaLine(const TdmaReport& report, std::size_t length = 96)
{
    return unitsim::TdmaReportLine(report, length);
}

}  // namespace drevant_test
