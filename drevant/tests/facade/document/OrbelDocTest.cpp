// The fleet document: its contents, opening and saving, every version of the
// file, and what a failed open or save leaves behind.
#include "drevant/tests/facade/document/DocumentFixtures.h"

#include "comms/fleet/WarningEvents.h"
#include "drevant/facade/document/HomeLocation.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <tuple>

#include <sys/stat.h>

namespace drevant::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Takes the fleet document through new, open, save and Save As, and checks its contents, the calls
// its host recorded, the files on disk, the log and the message boxes. Most tests copy a golden
// file into a private data root, sometimes change its bytes, open it and look at what the document
// and its surroundings became. The fixture's own document has a recent file list; tests that need
// further documents make them locally, each with its own host and no list, over the same folder.
// Settings, log folders and history limits are shared by the whole process, so every test depends
// on the folder object to set them up and take them down.
class OrbelDocTest : public ::testing::Test {
protected:
    OrbelDocTest() : host(folder.Data()), recent(COrbelPrefs::s_strRegistryKeyStem), doc(host, &recent) {}

    // A fixture copied into the data root, its log folder pointed here.
    fs::path Copy(std::uint32_t minor, bool localLogFolder = false)
    {
        // Written anew on each call and to the same path for the same version, so a test may call
        // Copy again just to get the path; whatever was saved there before is replaced.
        std::vector<std::uint8_t> bytes = FileBytes(FixturePath(FixtureName(minor)));
        // The fixture names a Windows folder, which an open here does not apply. Tests that
        // compare saved bytes with a file therefore ask for a folder that exists on this machine.
        if (localLogFolder) bytes = ReplaceText(bytes, kFixtureLogFolder, folder.LogRoot());
        const fs::path path = folder.Data() / FixtureName(minor);
        WriteBytes(path, bytes);
        return path;
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // host takes its path and the recent list uses the settings it prepares; the document comes
    // last because it is given both the host and the list.
    DocumentFolder folder;
    RecordingHost host;
    CRecentFileList recent;
    COrbelDoc doc;
};

TEST_F(OrbelDocTest, NewDocumentHasItsDefaults)
{
    // A unit and another home position are put in first, so the checks below show that
    // OnNewDocument resets them and not merely that they start out that way.
    std::unique_ptr<CVehicle> unit = std::make_unique<CVehicle>("VAN9", "07700900009");
    doc.GetVehicleCollection()->AddVehicle(unit);
    doc.SetHomeLocation(1.0, 2.0);
    ASSERT_TRUE(doc.OnNewDocument());

    double latitude = 0;
    double longitude = 0;
    doc.GetHomeLocation(latitude, longitude);
    EXPECT_EQ(latitude, 50.84614059444081);
    EXPECT_EQ(longitude, -1.793214036452172);
    EXPECT_EQ(doc.GetVehicleCollection()->GetVehicleCount(), 0);
    EXPECT_EQ(doc.GetLogScheduleCollection()->GetScheduleCount(), 0);
    EXPECT_EQ(doc.GetPresetMapCollection()->GetCount(), 0);
    EXPECT_EQ(doc.GetPresetMapCollection()->GetMaximumCount(), 40);
    EXPECT_EQ(doc.GetOnScreenMessageHistory()->GetCount(), 0);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    // The scheduler is the last thing the host is asked for, when the new document has its
    // collections in place.
    EXPECT_EQ(host.calls.back(), "InitialiseScheduler");

    // Every collection through the one interface.
    IOrbelDoc& shared = doc;
    EXPECT_NE(shared.GetResourceCollection(), nullptr);
    EXPECT_NE(shared.GetMasterPhonebook(), nullptr);
    EXPECT_NE(shared.GetGeofenceSetCollection(), nullptr);
    EXPECT_NE(shared.GetPhonebookSetCollection(), nullptr);
    EXPECT_NE(shared.GetBasePresetCollection(), nullptr);
    EXPECT_EQ(shared.GetDriverPresetCollection(), doc.GetDriverPresetCollection());
}

// The given path supplies path name and title, but the recent list stays empty: the file has not
// been written yet, so there is nothing to reopen.
TEST_F(OrbelDocTest, NewDocumentCanNameItsFirstSave)
{
    const std::string path = (folder.Data() / "Default.xxx").string();
    ASSERT_TRUE(doc.OnNewDocument(path));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "Default.xxx");
    EXPECT_TRUE(recent.Entries().empty());
}

TEST_F(OrbelDocTest, PrepareForDocumentChangeStopsTheEngineBeforeEmptying)
{
    std::unique_ptr<CVehicle> unit = std::make_unique<CVehicle>("VAN9", "07700900009");
    doc.GetVehicleCollection()->AddVehicle(unit);
    // -1 cannot be a count, so it would show that the callback did not run at all. The callback
    // samples the count while message 0x8180 is being handled, and 0 means that the units were
    // gone before the main window was told.
    int unitsWhenMainWindowTold = -1;
    host.onMainWindow = [&] { unitsWhenMainWindowTold = doc.GetVehicleCollection()->GetVehicleCount(); };

    doc.PrepareForDocumentChange();

    EXPECT_THAT(host.calls, ElementsAre("DeactivateAllModems", "ShutDownBaseUnitsAndNmea",
                                        "VehicleCollectionAboutToChange", "main 0x8180"));
    EXPECT_EQ(unitsWhenMainWindowTold, 0);
}

TEST_F(OrbelDocTest, OpeningRunsItsStepsInOrder)
{
    ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));
    // ElementsAre wants the full list in this order, so a step added, dropped, renamed or moved in
    // the document's open makes this fail and the list has to be changed with it.
    EXPECT_THAT(host.Starting("splash "),
                ElementsAre("splash Reading Event Info", "splash Opening Document", "splash Loading Vehicle Details",
                            "splash Loading Schedule Details", "splash Loading Call Histories",
                            "splash Setting Map Home Position", "splash Setting Window Positions & Sizes",
                            "splash Initialising Call Scheduler", "splash Loading Vehicle Resources",
                            "splash Loading Modem Info", "splash Loading Event History", "splash Loading Sms History",
                            "splash Loading Preset Maps", "splash Loading Preset Messages",
                            "splash Loading Driver Message History", "splash Reading UserPlaces",
                            "splash Reading MasterPhonebook", "splash Reading Geofence Set Collection",
                            "splash Reading Phonebook Set Collection", "splash Done"));
    EXPECT_THAT(host.Starting("send "), ElementsAre("send 0x81F4", "send 0x81B6", "send 0x8170"));
    // The indexes follow the three sends above: 0 is the home position, 1 the message checked by
    // its wParam, 2 the SMS history.
    const auto* home = platform::PayloadIn<platform::WM_APP_HOME_LOCATION>(host.sent.at(0));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->latitude, kFixtureLatitude);
    EXPECT_EQ(home->longitude, kFixtureLongitude);
    EXPECT_EQ(host.sent.at(1).wParam, 1);
    const auto* smsHistory = platform::PayloadIn<platform::WM_APP_SMS_HISTORY_INITIALISED>(host.sent.at(2));
    ASSERT_NE(smsHistory, nullptr);
    // The payload carries a pointer to the history, and an open replaces that object, so the
    // window must be given the new one and not the one it had before.
    EXPECT_EQ(*smsHistory, doc.GetSmsHistory());
    EXPECT_EQ(doc.GetPathName(), Copy(16).string());
    EXPECT_EQ(recent.First(), Copy(16).string());
    // The last title is the one that stays in the window, whatever was set on the way.
    EXPECT_EQ(host.Starting("title ").back(), "title " + FixtureName(16));
}

TEST_F(OrbelDocTest, OpeningAppliesTheHistoryLimitsAndReplacesHistories)
{
    // The limits are set before the open because they are applied while reading. The fixture holds
    // two events and one SMS, so a limit of 1 cuts the events from 2 to 1 and leaves the SMS as it
    // is.
    OrbelPrefs.SmsHistorySize = 1;
    OrbelPrefs.EventHistorySize = 1;
    OrbelPrefs.CallRequestHistorySize = 7;
    CSmsHistory* before = doc.GetSmsHistory();
    CVehicleCollection* units = doc.GetVehicleCollection();

    ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));

    // The old pointer is compared and not followed, since the open may have destroyed its object.
    // The unit collection, in contrast, is the same object before and after, so pointers to it
    // stay good.
    EXPECT_NE(doc.GetSmsHistory(), before);
    EXPECT_EQ(doc.GetVehicleCollection(), units);
    EXPECT_EQ(doc.GetSmsHistory()->GetCount(), 1);
    EXPECT_EQ(doc.GetEventHistory()->GetCount(), 1);
    EXPECT_EQ(doc.GetCallHistory()->GetMaxRequestLogSize(), 7);
}

// What each golden document opens to.
struct Expected {
    std::uint32_t minor;
    int resourceCount;  // restored resources (rebuilt from the units in every case)
    int events, sms, presetMaps, driverMessages;
    // Whether the file holds preset message texts; it decides both the driver preset and the
    // number of base presets.
    bool presetTexts;
    // The logging interval that unit VAN1 has after opening.
    std::uint16_t van1Interval;
};

TEST_F(OrbelDocTest, EveryGoldenDocumentOpensToItsContents)
{
    // Two changes show in the rows. Between 3 and 8 the files begin to hold events, SMS, preset
    // maps, messages and preset texts; from 14 on VAN1 has the unit's own interval, so minor 13
    // gives kScheduleInterval and minor 14 kUnitOwnInterval.
    const Expected table[] = {
        {0, 2, 0, 0, 0, 0, false, kScheduleInterval},   {2, 2, 0, 0, 0, 0, false, kScheduleInterval},
        {3, 2, 0, 0, 0, 0, false, kScheduleInterval},   {8, 2, 2, 1, 2, 2, true, kScheduleInterval},
        {13, 2, 2, 1, 2, 2, true, kScheduleInterval},   {14, 2, 2, 1, 2, 2, true, kUnitOwnInterval},
        {15, 2, 2, 1, 2, 2, true, kUnitOwnInterval},    {16, 2, 2, 1, 2, 2, true, kUnitOwnInterval},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE("minor " + std::to_string(expected.minor));
        // Each row gets a new host and document, so nothing left from the row before can satisfy a
        // check.
        RecordingHost freshHost(folder.Data());
        COrbelDoc fresh(freshHost, nullptr);
        ASSERT_TRUE(fresh.OnOpenDocument(Copy(expected.minor).string()));

        CVehicleCollection& units = *fresh.GetVehicleCollection();
        ASSERT_EQ(units.GetVehicleCount(), 2);
        EXPECT_EQ(units.GetVehicleWithId("VAN1")->GetLoggingInterval(), expected.van1Interval);
        EXPECT_EQ(fresh.GetLogScheduleCollection()->GetScheduleWithName(kFixtureSchedule)->GetMaxTries(), 3);
        EXPECT_EQ(fresh.GetResourceCollection()->GetResourceCount(), expected.resourceCount);
        EXPECT_EQ(fresh.GetCallHistory()->GetRequestLog().size(), 1u);
        EXPECT_EQ(fresh.GetCallHistory()->GetNotificationLog().size(), 1u);
        double latitude = 0;
        double longitude = 0;
        fresh.GetHomeLocation(latitude, longitude);
        EXPECT_EQ(std::make_pair(latitude, longitude), std::make_pair(kFixtureLatitude, kFixtureLongitude));
        EXPECT_EQ(fresh.GetEventHistory()->GetCount(), expected.events);
        EXPECT_EQ(fresh.GetSmsHistory()->GetCount(), expected.sms);
        EXPECT_EQ(fresh.GetPresetMapCollection()->GetCount(), expected.presetMaps);
        EXPECT_EQ(fresh.GetOnScreenMessageHistory()->GetCount(), expected.driverMessages);
        EXPECT_EQ(fresh.GetDriverPresetCollection()->GetPreset(2).GetPresetText(),
                  expected.presetTexts ? "Running late" : "");
        EXPECT_EQ(fresh.GetBasePresetCollection()->GetTexts().size(), expected.presetTexts ? 2u : 0u);
        // Modems of the old port list start only below minor 3, and only
        // with a modem collection: this host has none.
        EXPECT_TRUE(freshHost.Starting("activate ").empty());
    }
}

TEST_F(OrbelDocTest, OldDocumentsStartTheirListedModems)
{
    // The two versions lie on either side of the limit: minor 2 starts COM3 and COM5 in the order
    // of its list, minor 3 starts none.
    for (std::uint32_t minor : {2u, 3u}) {
        SCOPED_TRACE(minor);
        RecordingHost modemHost(folder.Data());
        // Without this the document would start no modem for either version, and the comparison
        // would show nothing about the version.
        modemHost.hasModems = true;
        COrbelDoc fresh(modemHost, nullptr);
        ASSERT_TRUE(fresh.OnOpenDocument(Copy(minor).string()));
        if (minor < 3) {
            EXPECT_THAT(modemHost.Starting("activate "), ElementsAre("activate COM3", "activate COM5"));
        } else {
            EXPECT_TRUE(modemHost.Starting("activate ").empty());
        }
    }
}

TEST_F(OrbelDocTest, RestoredEventsTakeTheirNamesFromTheEventNames)
{
    ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));
    // The cast also proves that the event came back as its own class; null means that it was
    // restored as something else.
    const auto* warning = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(doc.GetEventHistory()->GetEvent(1));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetActualText(), "LeftShallowWater");  // event id 17 in the shipped names
}

TEST_F(OrbelDocTest, TheNewestDocumentIsWrittenBackByteForByte)
{
    const fs::path path = Copy(16, /*localLogFolder=*/true);
    // Read after Copy has put in the local log folder, so the comparison is with the bytes that
    // were opened and not with the fixture itself.
    const std::vector<std::uint8_t> original = FileBytes(path);
    ASSERT_TRUE(doc.OnOpenDocument(path.string()));
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    const std::vector<std::uint8_t> written = FileBytes(path);
    // mismatch stops at the end of the shorter array, so the sizes are compared separately. When
    // the bytes agree the distance equals the written size; otherwise it is the offset of the
    // first differing byte.
    const auto differ = std::mismatch(written.begin(), written.end(), original.begin(), original.end());
    EXPECT_EQ(written.size(), original.size());
    EXPECT_EQ(differ.first - written.begin(), static_cast<std::ptrdiff_t>(written.size())) << "first difference";
}

// What a resource has learnt (its periodic extraction's marks among the
// rest) is kept by a save and the next open, and written again the same.
TEST_F(OrbelDocTest, AResourcesSavedStateSurvivesSaveAndReopen)
{
    ASSERT_TRUE(doc.OnOpenDocument(Copy(16, true).string()));
    CResourceCollection& resources = *doc.GetResourceCollection();
    // The times count days, so .75 is 18:00, .5 noon, .25 06:00 and .125 03:00. Each value differs
    // from the others, so two swapped fields would show, and these fractions are exact in binary,
    // so equality can be tested.
    resources.NotifyTankroPeriodicExtractionComplete(COleDateTime(46000.75), {{"VAN1", COleDateTime(46000.5)}});
    CResource& van1 = *resources.GetResourceWithName("VAN1");
    // Longitude comes first: -0.97 is the longitude and 51.45 the latitude read back below.
    van1.UpdateLatestPosition(CVehiclePos(-0.97, 51.45, 12, 180, COleDateTime(46000.25)));
    van1.UpdateLatestCallInfo(COleDateTime(46000.125), NPhoneGlobals::eCallOk, 2);
    van1.NotifyNewInCabMsgIsUnread();
    van1.SetNextLogEntryTime(COleDateTime(45990.0));
    const fs::path saved = folder.Data() / "saved.xxx";
    ASSERT_TRUE(doc.OnSaveDocument(saved.string()));

    RecordingHost secondHost(folder.Data());
    COrbelDoc second(secondHost, nullptr);
    ASSERT_TRUE(second.OnOpenDocument(saved.string()));
    const CResourceCollection& reopened = *second.GetResourceCollection();
    // The unit's own message time, 46000.5, is expected here and not the time of the whole
    // extraction, 46000.75.
    EXPECT_EQ(reopened.GetLastMsgTimeTankroExtracted("VAN1"), COleDateTime(46000.5));
    EXPECT_EQ(reopened.GetNextLogEntryTime("VAN1"), COleDateTime(45990.0));
    CVehiclePos position;
    ASSERT_TRUE(reopened.GetResourceLocation("VAN1", position));
    EXPECT_EQ(position.GetLatitude(), 51.45);
    EXPECT_EQ(reopened.GetResourceWithName("VAN1")->GetUnreadInCabMsgCount(), 1);
    // Writing the reopened document again covers what has no check of its own above, such as the
    // last call's time and result.
    EXPECT_EQ(SavedBytes(second), FileBytes(saved));
}

TEST_F(OrbelDocTest, EveryOlderDocumentSavedHereOpensEqual)
{
    for (std::uint32_t minor : kFixtureMinors) {
        SCOPED_TRACE(minor);
        RecordingHost firstHost(folder.Data());
        COrbelDoc first(firstHost, nullptr);
        ASSERT_TRUE(first.OnOpenDocument(Copy(minor, true).string()));
        // The same name serves every version; each save replaces the file of the round before.
        const fs::path saved = folder.Data() / "saved.xxx";
        ASSERT_TRUE(first.OnSaveDocument(saved.string()));

        RecordingHost secondHost(folder.Data());
        COrbelDoc second(secondHost, nullptr);
        ASSERT_TRUE(second.OnOpenDocument(saved.string()));
        // The first comparison shows that reading and writing the saved file loses nothing. The
        // second shows that the document read from the older version and the one read from the new
        // file hold the same content.
        EXPECT_EQ(SavedBytes(second), FileBytes(saved));
        EXPECT_EQ(SavedBytes(second), SavedBytes(first));
    }
}

TEST_F(OrbelDocTest, AnUnsupportedVersionFailsAndLeavesTheFile)
{
    const std::string newer = "The document was written by a newer version of the program (format ";
    const std::string readable = "; this program reads formats 1.0 to 1.16.";
    // Each case is major, minor and the reason shown. 1.17 is one above the newest format and is
    // reported as newer, whereas 1.81 (16 + 65) is too far off to be taken for a release and is
    // reported as a foreign file.
    const std::tuple<std::uint32_t, std::uint32_t, std::string> cases[] = {
        {2u, 0u, newer + "2.0)" + readable},
        {1u, 17u, newer + "1.17)" + readable},
        {0u, 16u, "The document's format 0.16 is not one this program knows" + readable},
        // Random bytes give version words no release has.
        {280990927u, 3282327457u, "The file is not a document of this program" + readable},
        {1u, 16u + 65u, "The file is not a document of this program" + readable},
    };
    for (const auto& [major, minor, reason] : cases) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        std::vector<std::uint8_t> bytes = FileBytes(FixturePath(FixtureName(16)));
        // The file begins with two 32-bit words, major and then minor. The rest stays a valid 1.16
        // document, so the version alone can be the cause of the refusal.
        std::memcpy(bytes.data(), &major, 4);
        std::memcpy(bytes.data() + 4, &minor, 4);
        const fs::path path = folder.Data() / "newer.xxx";
        WriteBytes(path, bytes);
        // A good document is opened first, so the empty document found below is the work of the
        // failed open. The boxes are cleared afterwards, so that exactly one may appear.
        ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));
        folder.ui.Clear();

        EXPECT_FALSE(doc.OnOpenDocument(path.string()));

        EXPECT_THAT(folder.MessageBoxTexts(), ElementsAre("File format not supported\n\n" + reason));
        EXPECT_EQ(FileBytes(path), bytes);
        // The file could be read but not used, so the previous document is given up too and an
        // empty untitled one takes its place.
        EXPECT_EQ(doc.GetPathName(), "");
        EXPECT_EQ(doc.GetTitle(), "Untitled");
        EXPECT_EQ(doc.GetVehicleCollection()->GetVehicleCount(), 0);
        EXPECT_EQ(doc.GetSmsHistory()->GetCount(), 0);
    }
}

TEST_F(OrbelDocTest, AFileReadHalfwayLeavesANewUntitledDocument)
{
    const std::vector<std::uint8_t> whole = FileBytes(FixturePath(FixtureName(16)));
    const fs::path path = folder.Data() / "short.xxx";
    // Six bytes end inside the second version word (bytes 4 to 7), the middle sizes end somewhere
    // in the contents, and the last lacks a single byte.
    for (std::size_t size : {std::size_t {6}, whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        WriteBytes(path, cut);
        EXPECT_FALSE(doc.OnOpenDocument(path.string()));
        EXPECT_EQ(FileBytes(path), cut);
        // With no path name left, a later save has to ask for one and cannot write over the
        // damaged file by itself.
        EXPECT_EQ(doc.GetPathName(), "");
        EXPECT_EQ(doc.GetVehicleCollection()->GetVehicleCount(), 0);
        EXPECT_EQ(doc.GetEventHistory()->GetCount(), 0);
        EXPECT_EQ(doc.GetResourceCollection()->GetResourceCount(), 0);
        EXPECT_THAT(folder.Log(), HasSubstr("COrbelDoc::OnOpenDocument Error on opening " + path.string()));
        // The user is told that the file is cut short.
        ASSERT_FALSE(folder.MessageBoxTexts().empty());
        // The boxes add up over the rounds, so the newest is taken, and the size in its text ties
        // it to this round.
        EXPECT_THAT(folder.MessageBoxTexts().back(),
                    HasSubstr("Failed to open document.\n" + path.string() + "\n\nIt is truncated: its " +
                              std::to_string(size) + " bytes end before"));
    }
    // The side files are not read after a failed archive.
    EXPECT_TRUE(host.Starting("splash Reading UserPlaces").empty());
}

// The windows hear of a new document's histories as of a read one's: at a
// first start, and when a file read halfway was replaced by a new document
// (whose new histories the windows would otherwise never reach).
TEST_F(OrbelDocTest, ANewDocumentTellsTheWindowsOfItsHistories)
{
    // Stands in for the main window's dispatcher and collects what is posted to it. It is a local
    // object, so the dispatcher in use before is put back at the end.
    test::WindowRecorder mainWindow;
    platform::IDispatcher* const before = platform::MainWindowDispatcher();
    platform::SetMainWindowDispatcher(&mainWindow.dispatcher);
    // Goes through all messages since the start, a later one replacing an earlier of its kind, so
    // the last pointer told remains. The payload is a pointer to that pointer, hence the
    // dereference, and a history that was not told stays null and fails the comparison.
    const auto lastShown = [&]() -> const void* {
        const COnScreenMessageHistory* shown = nullptr;
        const COrbelEventHistory* events = nullptr;
        const CSmsHistory* sms = nullptr;
        for (const platform::AppMessage& message : mainWindow.Messages()) {
            if (const auto* history = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED>(message))
                shown = *history;
            if (const auto* history = platform::PayloadIn<platform::WM_APP_EVENT_HISTORY_INITIALISED>(message))
                events = *history;
            if (const auto* history = platform::PayloadIn<platform::WM_APP_SMS_HISTORY_INITIALISED>(message))
                sms = *history;
        }
        // Each history told is the document's own.
        EXPECT_EQ(events, doc.GetEventHistory());
        EXPECT_EQ(sms, doc.GetSmsHistory());
        return shown;
    };

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(lastShown(), doc.GetOnScreenMessageHistory());

    const std::vector<std::uint8_t> whole = FileBytes(FixturePath(FixtureName(COrbelDoc::kMinorVersion)));
    const fs::path path = folder.Data() / "short.xxx";
    // With one byte missing, nearly the whole file is read before the open fails, and the
    // histories told must then be those of the new document that replaces it.
    WriteBytes(path, std::vector<std::uint8_t>(whole.begin(), whole.end() - 1));
    EXPECT_FALSE(doc.OnOpenDocument(path.string()));
    EXPECT_EQ(lastShown(), doc.GetOnScreenMessageHistory());
    platform::SetMainWindowDispatcher(before);
}

TEST_F(OrbelDocTest, ADamagedFileNamesTheByteWhereTheDamageIs)
{
    // The first vehicle's class record starts at byte 36; a changed letter
    // in its class name makes it a class this program does not know.
    std::vector<std::uint8_t> bytes = FileBytes(FixturePath(FixtureName(16)));
    const std::string name = "CVehicle";
    const auto at = std::search(bytes.begin() + 36, bytes.end(), name.begin(), name.end());
    // Six bytes of the class record come before the name: 36 + 6 = 42. A fixture laid out
    // differently stops the test here, before the wrong byte is changed.
    ASSERT_EQ(at - bytes.begin(), 42);
    // "CVehicle" becomes "CXehicle". The length is the same, so everything after it stays where it
    // was.
    at[1] = 'X';
    const fs::path path = folder.Data() / "damaged.xxx";
    WriteBytes(path, bytes);

    EXPECT_FALSE(doc.OnOpenDocument(path.string()));

    ASSERT_FALSE(folder.MessageBoxTexts().empty());
    // The position given is the start of the class record, 36, and not the changed letter at byte
    // 43.
    EXPECT_EQ(folder.MessageBoxTexts().back(),
              "Failed to open document.\n" + path.string() +
                  "\n\nIt is damaged at byte 36: unknown or unexpected class in archive (the file holds " +
                  std::to_string(bytes.size()) + " bytes).");
    EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(OrbelDocTest, AFileThatCannotBeOpenedKeepsTheDocument)
{
    // A missing file is noticed before the current document is emptied, so units and path name
    // survive. This differs from a file that opens but cannot be read through, which leaves a new
    // document.
    ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));
    EXPECT_FALSE(doc.OnOpenDocument((folder.Data() / "missing.xxx").string()));
    ASSERT_FALSE(folder.MessageBoxTexts().empty());
    EXPECT_THAT(folder.MessageBoxTexts().back(), HasSubstr("It cannot be read: No such file or directory."));
    EXPECT_EQ(doc.GetVehicleCollection()->GetVehicleCount(), 2);
    EXPECT_EQ(doc.GetPathName(), Copy(16).string());
}

TEST_F(OrbelDocTest, TheLogFolderOfAFileIsAppliedOnlyWhenUsableHere)
{
    const std::string before = NOrbelDatabase::GetPersistentDirectory();
    ASSERT_TRUE(doc.OnOpenDocument(Copy(16).string()));  // a Windows path
    EXPECT_EQ(NOrbelDatabase::GetPersistentDirectory(), before);
    EXPECT_TRUE(host.Starting("HaltAllLogging").empty());
    // The folder that was not applied is named in the log.
    EXPECT_THAT(folder.Log(), HasSubstr(kFixtureLogFolder));

    // The folder has to exist before the open, as that is what makes it usable here.
    const fs::path elsewhere = folder.Data() / "Logs";
    fs::create_directories(elsewhere);
    std::vector<std::uint8_t> bytes = ReplaceText(FileBytes(FixturePath(FixtureName(16))), kFixtureLogFolder,
                                                  elsewhere.string());
    WriteBytes(folder.Data() / "moved.xxx", bytes);
    // Cleared so that the counts below belong to the second open alone.
    host.calls.clear();
    ASSERT_TRUE(doc.OnOpenDocument((folder.Data() / "moved.xxx").string()));
    // The file holds the folder without a slash at its end; the directory in use has one.
    EXPECT_EQ(NOrbelDatabase::GetPersistentDirectory(), elsewhere.string() + "/");
    EXPECT_EQ(NOrbelDatabase::GetWorkingDirectory(), elsewhere.string() + "/");
    // Changing the log folder halts and resumes logging once each; the first open, which kept the
    // folder, did neither.
    EXPECT_EQ(host.Count("HaltAllLogging"), 1);
    EXPECT_EQ(host.Count("ResumeAllLogging"), 1);
}

TEST_F(OrbelDocTest, ASaveWritesTheSideFilesEveryTimeAndTheMapPropertiesOnlyWhenAsked)
{
    const fs::path path = folder.Data() / "fleet.xxx";
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    // A new document saves the map properties unless told otherwise, and message 0x8181 is the
    // request for them. The count covers both saves, so it stays at 1 after the second.
    EXPECT_EQ(host.Count("send 0x8181"), 1);
    doc.SetSaveMapProperties(false);
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    EXPECT_EQ(host.Count("send 0x8181"), 1);
    for (const std::string& file : {host.Files().GetUserPlacesFilename(),
                                    host.Files().GetGeofenceSetCollectionFilename(),
                                    host.Files().GetPhonebookSetCollectionFilename(), folder.LogRoot() + "FleetInfo.txt"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
}

TEST_F(OrbelDocTest, ASaveWhileAnEditorHoldsTheUnitsOrSchedulesFails)
{
    const fs::path path = folder.Data() / "fleet.xxx";
    WriteBytes(path, {1, 2, 3});
    // Round 0 holds the units and round 1 the schedules, so both locks that a save needs are
    // tried.
    for (int held = 0; held < 2; ++held) {
        SCOPED_TRACE(held);
        // Removed in each round, so that finding it again below proves that this very save wrote
        // it, although the document itself was refused.
        fs::remove(host.Files().GetUserPlacesFilename());
        if (held == 0) {
            ASSERT_TRUE(doc.GetVehicleCollection()->RequestExclusiveOwnership());
        } else {
            ASSERT_TRUE(doc.GetLogScheduleCollection()->RequestExclusiveOwnership());
        }
        folder.ui.Clear();

        EXPECT_FALSE(doc.DoSave(path.string()));

        // The old three bytes must still be there: the refusal comes before the target is touched.
        EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t> {1, 2, 3}));
        EXPECT_TRUE(fs::exists(host.Files().GetUserPlacesFilename()));
        EXPECT_THAT(folder.MessageBoxTexts(), ElementsAre(COrbelDoc::kEditorOpenText));
        EXPECT_THAT(folder.Log(), HasSubstr("not saved"));
        // The units' lock is given back when the schedules are held.
        if (held == 0) {
            doc.GetVehicleCollection()->RelinquishExclusiveOwnership();
        } else {
            // A request that succeeds here shows that the failed save gave back the units' lock it
            // had already taken; otherwise the units would stay locked after every such failure.
            EXPECT_TRUE(doc.GetVehicleCollection()->RequestExclusiveOwnership());
            doc.GetVehicleCollection()->RelinquishExclusiveOwnership();
            doc.GetLogScheduleCollection()->RelinquishExclusiveOwnership();
        }
    }
    // The next save (the hourly one's next tick) goes through.
    EXPECT_TRUE(doc.OnSaveDocument(path.string()));
}

TEST_F(OrbelDocTest, SaveAsProposesTheTitleCutAtItsFirstSeparator)
{
    // The cut is made at the first space, #, %, ;, / or backslash, and the extension is added to
    // what stands before it: "My fleet" gives "My" and then "My.xxx".
    const struct {
        const char* title;
        const char* proposed;
    } table[] = {{"Untitled", "Untitled.xxx"}, {"My fleet", "My.xxx"}, {"North#2", "North.xxx"},
                 {"a%b", "a.xxx"},           {"x;y", "x.xxx"},       {"dir/name", "dir.xxx"},
                 {"c\\d", "c.xxx"}};
    for (const auto& row : table) {
        doc.SetTitle(row.title);
        EXPECT_EQ(doc.ProposedFileName(), row.proposed) << row.title;
    }

    doc.SetTitle("My fleet");
    // An empty answer is a dialog that the user cancelled, and DoSave then reports false.
    folder.ui.QueuePath(std::nullopt);
    EXPECT_FALSE(doc.DoSave(""));
    const auto call = folder.ui.Calls().back();
    EXPECT_EQ(call.kind, platform::RecordingUserServices::CallKind::SaveFileDialog);
    // The texts are the dialog's title, the proposed path in the data root, and the file filter.
    EXPECT_THAT(call.texts, ElementsAre("Save As", (folder.Data() / "My.xxx").string(), "KOVRA Document (*.xxx)|*.xxx||"));

    const std::string chosen = (folder.Data() / "chosen.xxx").string();
    folder.ui.QueuePath(chosen);
    EXPECT_TRUE(doc.DoSave(""));
    EXPECT_EQ(doc.GetPathName(), chosen);
    EXPECT_EQ(host.Starting("title ").back(), "title chosen.xxx");
    EXPECT_EQ(recent.First(), chosen);

    // A copy is written under the chosen name; the document keeps its own.
    const std::string copy = (folder.Data() / "copy.xxx").string();
    folder.ui.QueuePath(copy);
    EXPECT_TRUE(doc.DoSave("", /*replace=*/false));
    std::string dialogTitle;
    // Keeps the title of the last save dialog, whatever other calls were recorded after it.
    for (const auto& shown : folder.ui.Calls())
        if (shown.kind == platform::RecordingUserServices::CallKind::SaveFileDialog) dialogTitle = shown.texts.at(0);
    EXPECT_EQ(dialogTitle, "Save Copy As");
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(doc.GetPathName(), chosen);
}

TEST_F(OrbelDocTest, AFailedSaveAsNeverDeletesTheTarget)
{
    const fs::path target = folder.Data() / "theirs.xxx";
    WriteBytes(target, {9, 9, 9});
    // The held lock makes the save fail after the user has chosen the target, which is the moment
    // when an existing file could be lost.
    ASSERT_TRUE(doc.GetVehicleCollection()->RequestExclusiveOwnership());
    folder.ui.QueuePath(target.string());
    EXPECT_FALSE(doc.DoSave(""));
    doc.GetVehicleCollection()->RelinquishExclusiveOwnership();
    EXPECT_EQ(FileBytes(target), (std::vector<std::uint8_t> {9, 9, 9}));

    // A folder that does not exist: nothing written, nothing left.
    EXPECT_FALSE(doc.DoSave((folder.Data() / "none" / "x.xxx").string()));
    EXPECT_FALSE(fs::exists(folder.Data() / "none"));
}

TEST_F(OrbelDocTest, TheRecentlyUsedListKeepsFourNewestFirst)
{
    // After 1 to 5 the list is 5, 4, 3, 2, with 1 dropped as the fifth. Setting 3 again moves it
    // to the front without a second entry: 3, 5, 4, 2.
    for (int n = 1; n <= 5; ++n) doc.SetPathName("/f/" + std::to_string(n) + ".xxx");
    doc.SetPathName("/f/3.xxx");
    // A separate list is loaded from the store, so the check covers what was saved and not what
    // the document's own list holds in memory.
    CRecentFileList stored(COrbelPrefs::s_strRegistryKeyStem);
    stored.Load();
    EXPECT_THAT(stored.Entries(), ElementsAre("/f/3.xxx", "/f/5.xxx", "/f/4.xxx", "/f/2.xxx"));
    EXPECT_EQ(platform::RegistryStore::Instance().GetString(
                  platform::Hive::CurrentUser, std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\Recent File List",
                  "File1"),
              "/f/3.xxx");
}

// Opening the document that is first in the list already writes no
// settings (each write replaces the whole file); a list the store no
// longer holds, or a new first document, is written.
TEST_F(OrbelDocTest, TheRecentlyUsedListIsWrittenOnlyWhenItChanges)
{
    const fs::path settings = platform::ConfigDir() / "user.reg";
    // Each write puts a new file in place of the old one, so a changed inode number reveals a
    // write even when the contents are equal. 0 stands for no file.
    const auto fileIdentity = [&settings] {
        struct stat status {};
        return ::stat(settings.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const std::string key = std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\Recent File List";
    auto& store = platform::RegistryStore::Instance();
    doc.SetPathName("/f/1.xxx");
    doc.SetPathName("/f/2.xxx");
    const auto written = fileIdentity();
    ASSERT_NE(written, 0u);
    doc.SetPathName("/f/2.xxx");
    EXPECT_EQ(fileIdentity(), written) << "the same list written again";

    // The value is taken from the store while the list in memory still has it. Setting the same
    // path must then write again, so the decision has to look at the store and not just at the
    // list.
    ASSERT_TRUE(store.DeleteValue(platform::Hive::CurrentUser, key, "File2"));
    doc.SetPathName("/f/2.xxx");
    EXPECT_EQ(store.GetString(platform::Hive::CurrentUser, key, "File2"), "/f/1.xxx");
    const auto rewritten = fileIdentity();
    // The same two entries in another order count as a change: 1 moves in front of 2.
    doc.SetPathName("/f/1.xxx");
    EXPECT_NE(fileIdentity(), rewritten);
    EXPECT_EQ(store.GetString(platform::Hive::CurrentUser, key, "File1"), "/f/1.xxx");
}

// The document of the data root is remembered relative to it: data and
// settings copied to another place open the copy's document, not the old one.
TEST_F(OrbelDocTest, TheRecentDocumentInTheDataRootFollowsTheRootToANewPlace)
{
    doc.SetPathName((folder.Data() / "Default.xxx").string());
    doc.SetPathName("/elsewhere/Fleet.xxx");
    const std::string key = std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\Recent File List";
    auto& store = platform::RegistryStore::Instance();
    // A path inside the data root is stored as its bare name, one outside it in full.
    EXPECT_EQ(store.GetString(platform::Hive::CurrentUser, key, "File2"), "Default.xxx");
    EXPECT_EQ(store.GetString(platform::Hive::CurrentUser, key, "File1"), "/elsewhere/Fleet.xxx");

    // This folder is not created: loading builds the paths and keeps an entry whose file does not
    // exist.
    const fs::path copied = folder.Data().string() + "-copied";
    setenv("KOVRA_HOME", copied.c_str(), 1);
    CRecentFileList stored(COrbelPrefs::s_strRegistryKeyStem);
    stored.Load();
    // Put back before the check, so that the rest of the test and the members' destructors run
    // with the usual data root.
    setenv("KOVRA_HOME", folder.Data().c_str(), 1);
    EXPECT_THAT(stored.Entries(), ElementsAre("/elsewhere/Fleet.xxx", (copied / "Default.xxx").string()));
}

}  // namespace
}  // namespace drevant::test
