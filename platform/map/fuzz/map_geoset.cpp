// Fuzz target: a geoset file read into the map model. The reader must
// refuse what is not a geoset with an error text, leave unreadable tables
// out, and never reach outside the geoset's folder; whatever it loads must
// save and load again. The files are in memory (the fuzz scratch folder).
#include "platform/fuzz/ScratchFolder.h"
#include "platform/map/Geoset.h"
#include "platform/map/MapModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::GeosetText parsed;
    std::string error;
    if (!platform::ParseGeoset(text, parsed, error) && error.empty()) {
        std::abort();
    }
    for (const auto& [key, value] : parsed.entries) {
        const std::filesystem::path path = platform::GeosetTablePath(value);
        if (path.is_absolute()) {
            std::abort();
        }
        for (const auto& part : path) {
            if (part == "..") {
                std::abort();
            }
        }
        int table = 0;
        std::string rest;
        if (platform::SplitTableKey(key, table, rest) && (table < 1 || table > platform::kMaxGeosetTables)) {
            std::abort();
        }
    }
    const std::filesystem::path& folder = platform::fuzz::EmptyScratchFolder();
    std::ofstream(folder / "in.gst", std::ios::binary) << text;
    platform::MapModel map;
    std::vector<std::string> errors;
    if (map.LoadGeoset(folder / "in.gst", error, errors)) {
        if (!map.SaveGeoset(folder / "out.gst", "MainMap", error)) {
            std::abort();
        }
        platform::MapModel again;
        if (!again.LoadGeoset(folder / "out.gst", error, errors) || again.LayerCount() != map.LayerCount()) {
            std::abort();
        }
    }
    return 0;
}
