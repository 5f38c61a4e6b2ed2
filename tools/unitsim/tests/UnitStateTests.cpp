// The shared file of the units' acknowledged fixes: units unknown to it read
// as nothing confirmed, and each write keeps the other units' lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/unitsim/UnitState.h"

namespace unitsim_test {
namespace {

TEST(UnitStateTest, SimulatorsSharingTheFileSeeEachOthersUnits) {
    const auto path = std::filesystem::temp_directory_path() / ("unitsim-state-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    const unitsim::UnitState first(path.string());
    const unitsim::UnitState second(path.string());
    EXPECT_EQ(first.Acknowledged("0700"), 0);  // no file yet

    first.SetAcknowledged("0700", 10);
    second.SetAcknowledged("0800", 4);
    second.SetAcknowledged("0700", 25);
    EXPECT_EQ(first.Acknowledged("0700"), 25);
    EXPECT_EQ(first.Acknowledged("0800"), 4);
    EXPECT_EQ(first.Acknowledged("0900"), 0);

    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "0700 25\n0800 4\n");
    std::filesystem::remove(path);

    const unitsim::UnitState none("");
    none.SetAcknowledged("0700", 3);
    EXPECT_EQ(none.Acknowledged("0700"), 0);
}

}  // namespace
}  // namespace unitsim_test
