#pragma once

// The GeoJSON samples of the map tests, and writing one in another format
// (and coordinate system) through GDAL, so each test reads real TAB,
// shapefile or GeoJSON layers made by an independent writer.

#include <gdal_priv.h>
#include <gdal_utils.h>

#include <filesystem>
#include <string>
#include <vector>

namespace map_samples {

inline const std::filesystem::path kData = KOVRA_TEST_DATA;

// Writes the sample as `target` with the GDAL driver, reprojected to `srs`
// when one is given; false when the sample cannot be read or written.
inline bool Translate(const std::string& sample, const std::filesystem::path& target, const std::string& driver,
                      const std::string& srs = "")
{
    GDALAllRegister();
    GDALDatasetH source = GDALOpenEx((kData / sample).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (source == nullptr) {
        return false;
    }
    std::vector<std::string> args{"-f", driver};
    if (!srs.empty()) {
        args.insert(args.end(), {"-t_srs", srs});
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(argv.data(), nullptr);
    int error = 0;
    GDALDatasetH written = GDALVectorTranslate(target.c_str(), nullptr, 1, &source, options, &error);
    GDALVectorTranslateOptionsFree(options);
    GDALClose(source);
    if (written == nullptr) {
        return false;
    }
    GDALClose(written);
    return true;
}

}  // namespace map_samples
