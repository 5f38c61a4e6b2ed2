// A save killed at any moment leaves the old document or the new one: a
// child process saves a large document over and over, alternating two
// contents, and is killed with SIGKILL at many points; the file then holds
// exactly one of the two.
#include "drevant/tests/facade/document/DocumentFixtures.h"
#include "platform/process/TiedChild.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace drevant::test {
namespace {

constexpr int kUnits = 600;
constexpr int kKills = 60;

void FillFleet(COrbelDoc& doc, int units)
{
    for (int n = 0; n < units; ++n) {
        auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(n), "0770" + std::to_string(1000000 + n));
        unit->ResetBaseUnitData();
        doc.GetVehicleCollection()->AddVehicle(unit);
    }
    doc.GetResourceCollection()->AssignVehicleCollection(doc.GetVehicleCollection());
}

TEST(DocumentCrashSafety, AKilledSaveLeavesTheOldOrTheNewDocument)
{
    DocumentFolder folder;
    RecordingHost hostA(folder.Data());
    RecordingHost hostB(folder.Data());
    COrbelDoc oldDoc(hostA, nullptr);
    COrbelDoc newDoc(hostB, nullptr);
    FillFleet(oldDoc, kUnits);
    FillFleet(newDoc, kUnits + 1);
    newDoc.SetSaveMapProperties(false);
    oldDoc.SetSaveMapProperties(false);
    const std::vector<std::uint8_t> oldBytes = SavedBytes(oldDoc);
    const std::vector<std::uint8_t> newBytes = SavedBytes(newDoc);
    const fs::path path = folder.Data() / "fleet.xxx";

    // One save's time sets the range of the kill points.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(oldDoc.OnSaveDocument(path.string()));
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> killAt(0, 3 * saveTime.count());
    int sawOld = 0;
    int sawNew = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = platform::ForkTiedToParent();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round) (round % 2 == 0 ? newDoc : oldDoc).OnSaveDocument(path.string());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAt(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::vector<std::uint8_t> found = FileBytes(path);
        const bool isOld = found == oldBytes;
        const bool isNew = found == newBytes;
        ASSERT_TRUE(isOld || isNew) << "kill " << kill << ": " << found.size() << " bytes";
        sawOld += isOld;
        sawNew += isNew;
    }
    EXPECT_GT(sawOld + sawNew, 0);

    RecordingHost reader(folder.Data());
    COrbelDoc reopened(reader, nullptr);
    ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
    const int units = reopened.GetVehicleCollection()->GetVehicleCount();
    EXPECT_TRUE(units == kUnits || units == kUnits + 1) << units;
}

}  // namespace
}  // namespace drevant::test
