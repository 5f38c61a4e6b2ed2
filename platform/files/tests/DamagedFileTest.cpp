/*
 * Checks that moving a damaged file aside returns the new path, made from the old name and the
 * caller's stamp, and that a second move under the same stamp takes another name.
 */
#include "platform/files/DamagedFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

TEST(DamagedFile, MovedAsideNeverOverwritingAnEarlierOne)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kovra-damaged-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "UserPlaces.dat";
    const std::string stamp = "20061029-013000";

    std::ofstream(path) << "first";
    EXPECT_EQ(platform::MoveDamagedFileAside(path, stamp), folder / "UserPlaces.dat.damaged-20061029-013000");
    std::ofstream(path) << "second";
    EXPECT_EQ(platform::MoveDamagedFileAside(path, stamp), folder / "UserPlaces.dat.damaged-20061029-013000-2");
    EXPECT_FALSE(std::filesystem::exists(path));

    // The earlier copy must still hold its own bytes; the returned names alone would not show an
    // overwrite.
    std::ifstream first(folder / "UserPlaces.dat.damaged-20061029-013000");
    std::string content;
    first >> content;
    EXPECT_EQ(content, "first");
    EXPECT_TRUE(platform::MoveDamagedFileAside(folder / "missing.dat", stamp).empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
