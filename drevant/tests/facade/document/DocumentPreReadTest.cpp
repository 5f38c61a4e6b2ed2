// Reading a fleet document ahead, on a thread of its own, and opening it from
// what was read: the read tells nobody and changes nothing, and what it read
// is taken only while the file is still the one read.
#include "drevant/tests/facade/document/DocumentFixtures.h"

#include "drevant/facade/document/DocumentPreRead.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <set>

namespace drevant::test {
namespace {

using ::testing::ElementsAre;

class DocumentPreReadTest : public ::testing::Test {
protected:
    DocumentPreReadTest() : host(folder.Data()), doc(host, nullptr)
    {
        before = platform::MainWindowDispatcher();
        platform::SetMainWindowDispatcher(&windows.dispatcher);
    }
    ~DocumentPreReadTest() override { platform::SetMainWindowDispatcher(before); }

    fs::path Copy(std::uint32_t minor, const std::string& name)
    {
        const fs::path path = folder.Data() / name;
        WriteBytes(path, FileBytes(FixturePath(FixtureName(minor))));
        return path;
    }

    // Every message the windows have had, through the relay and straight
    // to the main window.
    std::vector<std::uint32_t> Told()
    {
        std::vector<std::uint32_t> ids = services.window.Ids();
        for (std::uint32_t id : windows.Ids()) ids.push_back(id);
        return ids;
    }
    // The history announcements among them.
    std::multiset<std::uint32_t> HistoryAnnouncements()
    {
        static const std::set<std::uint32_t> histories {
            platform::WM_APP_REQUEST_LOG_UPDATED, platform::WM_APP_NOTIFICATION_LOG_UPDATED,
            platform::WM_APP_EVENT_HISTORY_INITIALISED, platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED};
        std::multiset<std::uint32_t> told;
        for (std::uint32_t id : Told())
            if (histories.count(id) != 0) told.insert(id);
        return told;
    }

    DocumentFolder folder;
    RecordingHost host;
    COrbelDoc doc;
    EngineServicesRecorder services;
    WindowRecorder windows;
    platform::IDispatcher* before = nullptr;
};

TEST_F(DocumentPreReadTest, TheReadTellsNobodyAndTheOpenAppliesItOnce)
{
    for (std::uint32_t minor : {0u, COrbelDoc::kMinorVersion}) {
        SCOPED_TRACE("minor " + std::to_string(minor));
        const fs::path path = Copy(minor, "ahead.xxx");
        const std::size_t toldBefore = Told().size();
        const std::multiset<std::uint32_t> announcedBefore = HistoryAnnouncements();
        std::optional<DocumentImage> image;
        {
            CDocumentPreRead ahead;
            ASSERT_TRUE(ahead.Start(path.string()));
            EXPECT_FALSE(ahead.Start(path.string()));  // one read
            image = ahead.Take(path.string());
        }
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->vehicles->GetVehicleCount(), 2);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(Told().size(), toldBefore);

        RecordingHost openHost(folder.Data());
        COrbelDoc opened(openHost, nullptr);
        ASSERT_TRUE(opened.OnOpenDocument(path.string(), std::move(image)));
        EXPECT_EQ(opened.GetVehicleCollection()->GetVehicleCount(), 2);
        EXPECT_EQ(opened.GetCallHistory()->GetRequestLog().size(), 1u);
        EXPECT_EQ(opened.GetEventHistory()->GetCount(), minor >= 4 ? 2 : 0);
        EXPECT_EQ(opened.GetOnScreenMessageHistory()->GetCount(), minor >= 8 ? 2 : 0);
        EXPECT_EQ(opened.GetPathName(), path.string());
        // Each history the file holds is told to the windows once, as it is taken in.
        std::multiset<std::uint32_t> expected = announcedBefore;
        expected.insert({platform::WM_APP_REQUEST_LOG_UPDATED, platform::WM_APP_NOTIFICATION_LOG_UPDATED});
        if (minor >= 4) expected.insert(platform::WM_APP_EVENT_HISTORY_INITIALISED);
        if (minor >= 8) expected.insert(platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED);
        EXPECT_EQ(HistoryAnnouncements(), expected);
    }
}

// The bytes of the document as read stay what the open takes in only while
// the file is that file; otherwise the open reads the file as it is now.
TEST_F(DocumentPreReadTest, WhatWasReadIsTakenOnlyForTheSameUnchangedFile)
{
    const std::vector<std::uint8_t> whole = FileBytes(FixturePath(FixtureName(COrbelDoc::kMinorVersion)));
    struct Case {
        const char* what;
        std::function<void(const fs::path& path)> afterRead;  // what happens to the file once it was read
        bool askForAnother;                                   // the open is for another path
        bool taken;
    };
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, false, true},
        {"another path asked for", [](const fs::path&) {}, true, false},
        {"replaced by a save (renamed over)",
         [&](const fs::path& path) {
             const fs::path fresh = path.string() + ".new";
             WriteBytes(fresh, whole);
             fs::rename(fresh, path);
         },
         false, false},
        {"rewritten in place, same size",
         [&](const fs::path& path) {
             WriteBytes(path, whole);
             const auto later = fs::last_write_time(path) + std::chrono::seconds(2);
             fs::last_write_time(path, later);
         },
         false, false},
        {"deleted", [](const fs::path& path) { fs::remove(path); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = Copy(COrbelDoc::kMinorVersion, "ahead.xxx");
        CDocumentPreRead ahead;
        ASSERT_TRUE(ahead.Start(path.string()));
        ahead.Wait();
        c.afterRead(path);
        const std::string asked = c.askForAnother ? (folder.Data() / "other.xxx").string() : path.string();
        EXPECT_EQ(ahead.Take(asked).has_value(), c.taken);
        EXPECT_FALSE(ahead.Take(asked).has_value());  // handed over at most once
    }
}

TEST_F(DocumentPreReadTest, ADamagedOrMissingFileGivesNothingAndTheOpenReportsIt)
{
    const std::vector<std::uint8_t> whole = FileBytes(FixturePath(FixtureName(COrbelDoc::kMinorVersion)));
    const fs::path path = folder.Data() / "short.xxx";
    WriteBytes(path, std::vector<std::uint8_t>(whole.begin(), whole.end() - 1));
    for (const fs::path& read : {path, folder.Data() / "missing.xxx"}) {
        CDocumentPreRead ahead;
        ASSERT_TRUE(ahead.Start(read.string()));
        EXPECT_FALSE(ahead.Take(read.string()).has_value());
    }
    {
        CDocumentPreRead neverStarted;  // its reserved thread ends with it
        EXPECT_FALSE(neverStarted.Take(path.string()).has_value());
    }
    {
        CDocumentPreRead neverTaken;  // the read ends with its owner
        neverTaken.Start(path.string());
    }
    EXPECT_FALSE(doc.OnOpenDocument(path.string()));
    ASSERT_FALSE(folder.MessageBoxTexts().empty());
    EXPECT_THAT(folder.MessageBoxTexts().back(), ::testing::HasSubstr("It is truncated"));
}

}  // namespace
}  // namespace drevant::test
