// The map reader module and the layers read through it: the module is
// loaded on the first read (not before), from beside the map library; a
// module that cannot be used refuses each layer with an error naming it and
// the loader's reason; reads of an unchanged file share one content, and a
// changed file is always read again.
#include "platform/map/FileIdentity.h"
#include "platform/map/MapModel.h"
#include "platform/map/MapReaderModule.h"
#include "MapSamples.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using platform::MapLayer;

namespace {

constexpr auto kSettleLimit = std::chrono::seconds(5);

bool ModuleLoaded(const fs::path& module)
{
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

fs::path MapLibraryFolder()
{
    Dl_info info{};
    ::dladdr(reinterpret_cast<const void*>(&platform::DistanceMetres), &info);
    return fs::path(info.dli_fname).parent_path();
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Waits until the file's last change lies far enough back for a read of it
// to be shared (a change made within the file clock's last ticks is not).
bool WaitUntilSettled(const fs::path& file)
{
    const auto limit = std::chrono::steady_clock::now() + kSettleLimit;
    while (!platform::FileIdentity::Of(file)) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

std::string FirstName(const MapLayer& layer) { return layer.Features().empty() ? "" : layer.Features()[0].Name(); }

class MapReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("map-reader-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        platform::UseMapReaderModuleForTesting({});
        fs::remove_all(m_folder);
    }

    // A copy of a sample, new to every earlier read.
    fs::path Copy(const std::string& sample, const std::string& name)
    {
        const fs::path file = m_folder / name;
        WriteAll(file, ReadAll(map_samples::kData / sample));
        return file;
    }

    fs::path m_folder;
};

TEST_F(MapReaderTest, ModuleIsLoadedOnTheFirstReadFromBesideTheMapLibrary)
{
    const fs::path module = platform::MapReaderModulePath();
    EXPECT_EQ(module, MapLibraryFolder() / platform::mapreader::kModuleFileName);
    EXPECT_TRUE(fs::exists(module));
    // A fresh run of this test program, where nothing has read a map yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (ModuleLoaded(module)) {
                std::_Exit(1);
            }
            std::string error;
            const bool read = MapLayer::Read(map_samples::kData / "roads.geojson", error) != nullptr;
            std::_Exit(read && ModuleLoaded(module) ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MapReaderTest, UnusableModuleRefusesEachLayerWithAnErrorNamingItAndWhy)
{
    WriteAll(m_folder / "garbage.so", std::string(300, '\x7f'));
    const struct {
        fs::path module;
        std::string reason;  // as the loader says it
    } cases[] = {
        {m_folder / "gone" / platform::mapreader::kModuleFileName, "No such file or directory"},
        {m_folder / "garbage.so", "invalid ELF header"},
        {MapLibraryFolder() / "libplatform_map.so", std::string("undefined symbol: ") +
                                                        platform::mapreader::kReadLayerFileSymbol},
    };
    const fs::path layerFile = Copy("roads.geojson", "Roads.geojson");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        platform::UseMapReaderModuleForTesting(c.module);
        for (int attempt = 0; attempt < 2; ++attempt) {  // the same answer every time
            std::string error;
            EXPECT_EQ(MapLayer::Read(layerFile, error), nullptr);
            EXPECT_EQ(error.rfind(layerFile.string() + ": the map reader module " + c.module.string(), 0), 0u)
                << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        platform::MapModel map;
        std::string error;
        EXPECT_FALSE(map.LoadLayerFile(layerFile, error));
        EXPECT_EQ(map.LayerCount(), 0u);
    }
    platform::UseMapReaderModuleForTesting({});
    std::string error;
    const auto layer = MapLayer::Read(layerFile, error);
    ASSERT_NE(layer, nullptr) << error;
    EXPECT_EQ(layer->FeatureCount(), 4u);
}

TEST_F(MapReaderTest, ReadsOfAnUnchangedFileShareOneContentButNotTheirSettings)
{
    const fs::path file = Copy("roads.geojson", "Roads.geojson");
    ASSERT_TRUE(WaitUntilSettled(file));
    std::string error;
    const auto first = MapLayer::Read(file, error);
    const auto second = MapLayer::Read(m_folder / "." / "Roads.geojson", error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->Features().data(), second->Features().data());
    EXPECT_EQ(second->File(), m_folder / "." / "Roads.geojson");

    ASSERT_TRUE(second->SetKeyField("District"));
    second->Properties().visible = false;
    ASSERT_TRUE(second->Select(second->Features()[0].Id(), false));
    EXPECT_EQ(first->KeyField(), "");
    EXPECT_TRUE(first->Properties().visible);
    EXPECT_TRUE(first->Selection().empty());
}

TEST_F(MapReaderTest, ChangedFileIsReadAgain)
{
    // Each change keeps the files' sizes, so only their stamps tell.
    const struct {
        const char* name;
        const char* layer;  // the file read
        std::function<void(const fs::path& folder)> change;
    } cases[] = {
        {"layer file rewritten", "Roads.geojson",
         [](const fs::path& folder) {
             std::string text = ReadAll(folder / "Roads.geojson");
             text.replace(text.find("NORTH ROAD"), 10, "SOUTH ROAD");
             WriteAll(folder / "Roads.geojson", text);
         }},
        {"layer file rewritten and its time set back", "Roads.geojson",
         [](const fs::path& folder) {
             struct stat before {};
             ::stat((folder / "Roads.geojson").c_str(), &before);
             std::string text = ReadAll(folder / "Roads.geojson");
             text.replace(text.find("NORTH ROAD"), 10, "SOUTH ROAD");
             WriteAll(folder / "Roads.geojson", text);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, (folder / "Roads.geojson").c_str(), times, 0);
         }},
        {"attributes of a shapefile rewritten", "Roads.shp",
         [](const fs::path& folder) {
             fs::copy_file(folder / "south" / "Roads.dbf", folder / "Roads.dbf",
                           fs::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "south");
        Copy("roads.geojson", "Roads.geojson");
        ASSERT_TRUE(map_samples::Translate("roads.geojson", m_folder / "Roads.shp", "ESRI Shapefile"));
        std::string south = ReadAll(m_folder / "Roads.geojson");
        south.replace(south.find("NORTH ROAD"), 10, "SOUTH ROAD");
        WriteAll(m_folder / "south" / "roads.geojson", south);
        // Translate reads a sample by a path below the samples' folder, or
        // this one as it is absolute.
        ASSERT_TRUE(map_samples::Translate((m_folder / "south" / "roads.geojson").string(),
                                           m_folder / "south" / "Roads.shp", "ESRI Shapefile"));

        const fs::path file = m_folder / c.layer;  // its identity takes in a shapefile's .dbf
        ASSERT_TRUE(WaitUntilSettled(file));
        std::string error;
        const auto before = MapLayer::Read(file, error);
        ASSERT_NE(before, nullptr) << error;
        ASSERT_EQ(FirstName(*before), "NORTH ROAD");

        c.change(m_folder);
        const auto justChanged = MapLayer::Read(file, error);
        ASSERT_TRUE(WaitUntilSettled(file));
        const auto settled = MapLayer::Read(file, error);
        ASSERT_TRUE(justChanged && settled) << error;
        EXPECT_EQ(FirstName(*justChanged), "SOUTH ROAD");
        EXPECT_EQ(FirstName(*settled), "SOUTH ROAD");
        EXPECT_NE(settled->Features().data(), before->Features().data());
    }
}

}  // namespace
