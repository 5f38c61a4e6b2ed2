// A sample of what the communication threads report, with their levels, for
// the demo window and the view's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumvex::diagnostic {

std::vector<std::pair<std::string, int>> SampleDiagnosticFeed();

}  // namespace lumvex::diagnostic
