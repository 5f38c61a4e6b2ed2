// The track replay view over the real weekly log store (its default
// services): downloads stored as the engine leaves them are read back into a
// track, and a damaged weekly file costs only its own records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "comms/messages/BadMessageMap.h"
#include "lumvex/tests/views/replay/TrackFixtures.h"
#include "lumvex/views/replay/logic/ReplayRequest.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/MessageCollection.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kUnit = "VAN7";

// One finished download of the unit, merged into its weekly files.
bool StoreDownload(const std::vector<MessagePtr>& records)
{
    CGsmBadMessageMap map;
    map.UpdateMap(records.front()->GetTimeStamp(), records.back()->GetTimeStamp(), CSeqNumber(0, eSeqNumberRadix0),
                  CSeqNumber(1, eSeqNumberRadix0));
    std::string bytes;
    auto append = [&bytes](const CMessage& record) {
        const std::vector<std::uint8_t> stored = record.GetStoredForm();
        bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    };
    append(map);
    for (const MessagePtr& record : records) append(*record);
    const std::string active = NOrbelDatabase::GetActiveLogFileName(kUnit);
    const std::string committed = NOrbelDatabase::GetCommittedLogFileName(kUnit);
    fs::create_directories(fs::path(active).parent_path());
    fs::create_directories(fs::path(committed).parent_path());
    std::ofstream(active, std::ios::binary) << bytes;
    return NOrbelDatabase::ConvertActiveFileToCommittedFile(active, committed) &&
           NOrbelDatabase::ConvertCommittedFileToPersistentFiles(committed, kUnit, nullptr, 0, true);
}

// Ten fixes a minute apart from 10:00 (UTC) on the day.
std::vector<MessagePtr> DayOfFixes(const COleDateTime& day, double latitude)
{
    std::vector<MessagePtr> records;
    for (int i = 0; i < 10; ++i) {
        records.push_back(trackfix::Fix(day + COleDateTimeSpan(0, 10, i, 0), -1.5, latitude + 0.001 * i, 90, 10));
    }
    return records;
}

class TrackReplayLogStoreTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&services);
        m_root = fs::temp_directory_path() / ("replay-store-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        NOrbelDatabase::SetBothLogDirectories(m_root.string() + "/");
        view.SetUnits({kUnit});
        view.TargetPage().SetSelectedVehicle(kUnit);
    }
    void TearDown() override
    {
        platform::SetUserServices(nullptr);
        fs::remove_all(m_root);
    }
    // "To End Date" over the two days.
    void ChooseDays(const COleDateTime& first, const COleDateTime& last)
    {
        view.TargetPage().SetChoice({replay::kToEndDateIndex, replay::Direction::After, first, last});
    }

    platform::RecordingUserServices services;
    replay::CTrackVehicleView view{replay::CTrackVehicleView::Services{}};
    fs::path m_root;
};

TEST_F(TrackReplayLogStoreTest, StoredDaysAreReadBackAndADamagedWeekCostsOnlyItsOwnRecords)
{
    // Two days a fortnight apart: two weekly files. Mid-June keeps local
    // and UTC days apart by the summer hour only.
    const COleDateTime first(2024, 6, 4, 0, 0, 0), second(2024, 6, 18, 0, 0, 0);
    ASSERT_TRUE(StoreDownload(DayOfFixes(first, 52.0)));
    ASSERT_TRUE(StoreDownload(DayOfFixes(second, 53.0)));
    ChooseDays(first, second);
    ASSERT_TRUE(view.ViewTrack(false));
    EXPECT_EQ(view.Track().GetMessageCount(), 20u);

    // The first week's file is damaged past its header.
    const fs::path damaged = NOrbelDatabase::GetPersistentFilePath(first, kUnit);
    const auto size = fs::file_size(damaged);
    fs::resize_file(damaged, size / 2);
    ASSERT_TRUE(view.ViewTrack(false));
    unsigned firstWeek = 0, secondWeek = 0;
    for (unsigned i = 0; i < view.Track().GetMessageCount(); ++i) {
        const double latitude = dynamic_cast<const CGPSFix*>(view.Track().GetMessageA(i))->GetLatitude();
        ++(latitude > 52.5 ? secondWeek : firstWeek);
    }
    EXPECT_LT(firstWeek, 10u) << "the damaged week's records are lost";
    EXPECT_EQ(secondWeek, 10u) << "the other week's track is whole";
}

}  // namespace
