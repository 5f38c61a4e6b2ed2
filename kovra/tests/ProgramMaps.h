// Test support: the maps a started program loads from its "Maps" folder:
// the main map's geoset and the overview's ("Uk.gst"), both over the small
// sample layers. Without them start-up stops at a missing-map box.
#pragma once

#include "lumvex/tests/views/map/SampleGeoset.h"

#include <filesystem>

namespace kovra_test {

inline void WriteProgramMaps(const std::filesystem::path& dataRoot)
{
    const std::filesystem::path maps = dataRoot / "Maps";
    const std::filesystem::path mainMap = maptest::WriteSampleGeoset(maps, -1.9, 52.48);
    std::filesystem::copy_file(mainMap, maps / "Uk.gst", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace kovra_test
