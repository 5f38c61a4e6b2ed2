// The document's side files and event names: their order, the user places
// read once per process, the phonebook file created when missing, the
// installation number, and the event-names database built from the shipped
// SQL, read, and swapped in while readers use it.
#include "drevant/tests/facade/document/DocumentFixtures.h"

#include "comms/messages/DownloadRTEvents.h"
#include "drevant/facade/document/EventNames.h"
#include "drevant/facade/document/InstallationNumber.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace drevant::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Places side files under one data folder, has a COrbelDoc open a document or run a single read
// against them, then checks the collections in memory, the log text and what is left on disk. The
// host is built from the folder and the document from the host, so the three members must stay in
// that order. Side file paths are asked of the host, so a test writes just where the document
// reads. The event-name tests call ReadInEventInfo directly, since the database can be built,
// damaged or refilled without opening a document.
class SideFilesTest : public ::testing::Test {
protected:
    SideFilesTest() : host(folder.Data()), doc(host, nullptr) {}

    std::string Open()
    {
        const fs::path path = folder.Data() / FixtureName(16);
        // The copy is made on the first call only. A later call in the same test gets the same
        // file back, where copy_file would throw on an existing target.
        if (!fs::exists(path)) fs::copy_file(FixturePath(FixtureName(16)), path);
        return path.string();
    }
    // A user place file holding one place, written by another document.
    void WriteOnePlace()
    {
        // A collection separate from the document's own, so the place can reach the document only
        // through the file.
        CUserPlaceCollection places;
        places.AddUserPlace(Cint64(7, 1), CUserPlace());
        // A failed ASSERT returns from this helper only, not from the calling test, which would go
        // on and then miss the place in its count.
        ASSERT_TRUE(places.SaveCollection(host.Files().GetUserPlacesFilename()));
    }
    static void Exec(const fs::path& database, const char* sql)
    {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file but not a missing folder, so the parent folder must
        // exist before this is called.
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        // One call runs several statements separated by semicolons, which lets a test create its
        // table and fill it in a single string.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    DocumentFolder folder;
    RecordingHost host;
    COrbelDoc doc;
};

TEST_F(SideFilesTest, SideFilesAreReadAfterTheDocumentInTheirOrder)
{
    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    const auto splash = host.Starting("splash Reading");
    // ElementsAre fixes order and number together, so a step that is missing, repeated or out of
    // turn fails.
    EXPECT_THAT(splash, ElementsAre("splash Reading Event Info", "splash Reading UserPlaces",
                                    "splash Reading MasterPhonebook", "splash Reading Geofence Set Collection",
                                    "splash Reading Phonebook Set Collection"));
}

// Removes one entry of each kind from memory and opens again. A place count still at 0 shows that
// the places were not read a second time; a set count back at 1 shows that the sets were.
TEST_F(SideFilesTest, UserPlacesAreReadOncePerProcessTheOthersOnEveryOpen)
{
    // The places must be on disk before the first open, because that open is the one that reads
    // them.
    WriteOnePlace();
    CGeofenceSetCollection sets;
    CSet set;
    set.SetSetName("Depots");
    sets.AddSet(set);
    ASSERT_TRUE(sets.SaveCollection(host.Files().GetGeofenceSetCollectionFilename()));

    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    EXPECT_EQ(doc.GetUserPlaceCollection()->GetNumberInCollection(), 1);
    EXPECT_EQ(doc.GetGeofenceSetCollection()->GetNumberInCollection(), 1);

    // Another document of this run: the places in memory stay, the sets are
    // read again.
    Cint64 placeId;
    // The collection holds one place here, so the walk yields its id. The id is copied out and the
    // place deleted afterwards, not while the collection is being walked.
    doc.GetUserPlaceCollection()->ForEachUserPlace([&](const CUserPlace& place) {
        placeId = place.GetId();
        return false;
    });
    ASSERT_TRUE(doc.GetUserPlaceCollection()->DeleteUserPlace(placeId));
    doc.GetGeofenceSetCollection()->RemoveSet(doc.GetGeofenceSetCollection()->GetSetByName("Depots")->GetSetId());
    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    EXPECT_EQ(doc.GetUserPlaceCollection()->GetNumberInCollection(), 0);
    EXPECT_EQ(doc.GetGeofenceSetCollection()->GetNumberInCollection(), 1);
}

// The level field of the first log line holding `text`; "" when none does.
std::string LevelOfLine(const std::string& log, const std::string& text)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(text) == std::string::npos) continue;
        std::istringstream fields(line);
        std::string date, time, level;
        // Fields are separated by tabs and the level is the third, so a line of date, time, WARN
        // and text gives "WARN". The first two reads only step past their fields.
        std::getline(fields, date, '\t');
        std::getline(fields, time, '\t');
        std::getline(fields, level, '\t');
        return level;
    }
    return {};
}

// These are searched for as parts of log lines and must match the logged wording exactly, down to
// the first one having no parentheses. The master phonebook is not among them: a missing one is
// created, and one that cannot be opened is shown in a message box.
constexpr const char* kSideFileLines[] = {"COrbelDoc::ReadInUserPlaceCollection Error on opening",
                                          "COrbelDoc::ReadInGeofenceSetCollection() Error on opening",
                                          "COrbelDoc::ReadInPhonebookSetCollection() Error on opening"};

// A fresh install has saved no side file yet: each is warned of, not an
// error, and the open succeeds.
TEST_F(SideFilesTest, MissingSideFilesAreLoggedAndTheOpenSucceeds)
{
    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    const std::string log = folder.Log();
    // A line that was never logged gives an empty level, so absence fails this check just as a
    // wrong level does.
    for (const char* line : kSideFileLines) EXPECT_EQ(LevelOfLine(log, line), "WARN") << line;
    // A missing vCard file is created empty.
    const fs::path vcards = host.Files().GetMasterPhonebookFilename();
    EXPECT_TRUE(fs::exists(vcards));
    EXPECT_EQ(fs::file_size(vcards), 0u);
}

// A side file that is there but damaged is an error, and is moved aside.
TEST_F(SideFilesTest, DamagedSideFilesAreLoggedAsErrors)
{
    const std::string files[] = {host.Files().GetUserPlacesFilename(), host.Files().GetGeofenceSetCollectionFilename(),
                                 host.Files().GetPhonebookSetCollectionFilename()};
    // Each stream is a temporary that is flushed and closed at the end of its statement, so the
    // bytes are on disk before the document opens.
    for (const std::string& file : files) std::ofstream(file, std::ios::binary) << "not an archive";
    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    const std::string log = folder.Log();
    // The wording is the same as for a missing file; the level alone tells damage from absence.
    for (const char* line : kSideFileLines) EXPECT_EQ(LevelOfLine(log, line), "ERROR") << line;
    for (const std::string& file : files) EXPECT_FALSE(fs::exists(file)) << file << " was not moved aside";
}

TEST_F(SideFilesTest, AVCardFileThatCannotBeOpenedIsShown)
{
    fs::create_directories(host.Files().GetMasterPhonebookFilename());  // a folder where the file should be
    // Called directly instead of through an open, so the single message box counted below comes
    // from this read.
    EXPECT_FALSE(doc.ReadInMasterPhonebook());
    ASSERT_EQ(folder.MessageBoxTexts().size(), 1u);
    EXPECT_THAT(folder.MessageBoxTexts()[0], ::testing::StartsWith("VCard couldnt be read:\n"));
}

TEST_F(SideFilesTest, NewIdentifiersAreMadeUnderTheInstallationNumber)
{
    // Obtained before the document is opened, then asked for again: the second call must return
    // the stored number, not make a new one.
    const std::uint32_t number = ObtainInstallationNumber();
    EXPECT_NE(number, 0u);
    EXPECT_EQ(ObtainInstallationNumber(), number);
    EXPECT_EQ(static_cast<std::uint32_t>(OrbelPrefs.InstallationNumber.load()), number);
    EXPECT_EQ(platform::RegistryStore::Instance().GetDword(
                  platform::Hive::LocalMachine, std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\Prefs",
                  "InstallationNumber"),
              number);

    ASSERT_TRUE(doc.OnOpenDocument(Open()));
    // The number forms the high part of the identifiers, both for places and for geofence sets.
    EXPECT_EQ(doc.GetUserPlaceCollection()->GetHighPart(), number);
    EXPECT_EQ(doc.GetUserPlaceCollection()->CreateNewUserPlaceId().GetHighPart(), number);
    EXPECT_EQ(doc.GetGeofenceSetCollection()->CreateNewSetId().GetHighPart(), number);
}

TEST_F(SideFilesTest, TheShippedEventNamesAreTheRecordTextsWithoutQuotes)
{
    ASSERT_TRUE(doc.ReadInEventInfo());
    EXPECT_TRUE(fs::exists(host.Files().GetEventInfoFilename()));
    const CRealTimeEventCollection& names = *doc.GetRealTimeEventCollection();
    // The count is checked apart from the loop, because the loop skips ids without a name and
    // would not notice names that had gone missing.
    EXPECT_EQ(names.GetNumEvents(), 558);
    for (int id = 0; id < 0x3600; ++id) {
        const std::string name = names.GetEventName(id);
        if (name.empty()) continue;
        std::string text = CGsmDownloadRTEvents::GetEventDescription(id);
        // A text of 13 characters, 'SMSOverflow' with its quotes, becomes substr(1, 11), the bare
        // name. The size check keeps a lone quote from counting as both the opening and the
        // closing one.
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
        EXPECT_EQ(name, text) << id;
    }
    EXPECT_EQ(names.GetEventName(8194), "SMSOverflow");
}

TEST_F(SideFilesTest, EventNamesKeepTheFirstNameOfAnIdAndReportErrors)
{
    const fs::path database = host.Files().GetEventInfoFilename();
    fs::create_directories(database.parent_path());
    // Three rows but two ids: "Second" must not replace "First", and the number of events is 2,
    // not 3. As the file already exists, it is read as it stands and not built from the shipped
    // SQL.
    Exec(database, "CREATE TABLE \"Names Of Events\" (\"Event ID\" INTEGER, \"Name\" TEXT);"
                   "INSERT INTO \"Names Of Events\" VALUES (5, 'First'), (5, 'Second'), (6, 'Other');");
    ASSERT_TRUE(doc.ReadInEventInfo());
    EXPECT_EQ(doc.GetRealTimeEventCollection()->GetEventName(5), "First");
    EXPECT_EQ(doc.GetRealTimeEventCollection()->GetNumEvents(), 2);

    // A database without the table: logged, false, no names.
    fs::remove(database);
    Exec(database, "CREATE TABLE \"Other\" (\"x\" INTEGER);");
    EXPECT_FALSE(doc.ReadInEventInfo());
    // A failed read leaves the table empty; the two names from the read before it do not linger.
    EXPECT_EQ(doc.GetRealTimeEventCollection()->GetNumEvents(), 0);
    EXPECT_THAT(folder.Log(), HasSubstr("no such table: Names Of Events"));

    // Not a database at all.
    WriteBytes(database, std::vector<std::uint8_t>(4096, 0x55));
    // sqlite3_open does not check a file's content, so a file like this one is found out only when
    // a statement runs on it.
    EXPECT_FALSE(doc.ReadInEventInfo());
    EXPECT_THAT(folder.Log(), HasSubstr(database.string()));
}

TEST_F(SideFilesTest, ABuildStartedAheadIsTheOneTheDocumentWaitsForAndReads)
{
    const fs::path database = host.Files().GetEventInfoFilename();
    CEventNamesDatabase::StartBuildingIfMissing(database, CEventNamesDatabase::ShippedSqlPath());
    // Nothing waits between starting the build and this call, so the read itself has to wait for
    // the build to finish. Reading too early would show as fewer than 558 names.
    ASSERT_TRUE(doc.ReadInEventInfo());
    EXPECT_EQ(doc.GetRealTimeEventCollection()->GetNumEvents(), 558);
    // A working file left beside the database by the build would turn up here as a second entry.
    for (const auto& entry : fs::directory_iterator(database.parent_path())) {
        EXPECT_EQ(entry.path(), database) << "only the database is left";
    }

    // Started ahead without the shipped text: the document's read fails as
    // it would have, told once.
    fs::remove(database);
    // Set before ShippedSqlPath is called, so that the build started next is pointed at a folder
    // that does not exist.
    setenv("KOVRA_RESOURCES", (folder.Root() / "nowhere").c_str(), 1);
    CEventNamesDatabase::StartBuildingIfMissing(database, CEventNamesDatabase::ShippedSqlPath());
    EXPECT_FALSE(doc.ReadInEventInfo());
    EXPECT_FALSE(fs::exists(database));
    const std::string log = folder.Log();
    const std::string said = "cannot be read";
    // The first and last positions differ if the text occurs twice, so this catches the build and
    // the waiting read both reporting the same failure.
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
}

TEST_F(SideFilesTest, WithoutTheShippedTextNoDatabaseIsLeftHalfBuilt)
{
    setenv("KOVRA_RESOURCES", (folder.Root() / "nowhere").c_str(), 1);
    EXPECT_FALSE(doc.ReadInEventInfo());
    // A leftover file would do lasting harm: a later read takes an existing database as it is,
    // even one without the table, and does not build it again.
    EXPECT_FALSE(fs::exists(host.Files().GetEventInfoFilename()));
    EXPECT_THAT(folder.Log(), HasSubstr("cannot be read"));
}

TEST_F(SideFilesTest, WithoutTheVariableTheShippedTextIsFoundAboveTheProgram)
{
    // The test program runs from the build tree, several folders below the
    // one that holds the shipped resources.
    unsetenv("KOVRA_RESOURCES");
    // No database exists yet in this folder, so success means that the shipped text was found and
    // a database built from it.
    EXPECT_TRUE(doc.ReadInEventInfo());
    EXPECT_TRUE(fs::exists(host.Files().GetEventInfoFilename()));
    EXPECT_GT(doc.GetRealTimeEventCollection()->GetNumEvents(), 0);
}

TEST_F(SideFilesTest, ReadersSeeOneWholeTableWhileAnOpenRefillsIt)
{
    // The table is filled once before the reader starts; otherwise the reader would count the
    // empty table as a partial one.
    ASSERT_TRUE(doc.ReadInEventInfo());
    std::atomic<bool> stop {false};
    std::atomic<int> partial {0};
    std::thread reader([&] {
        while (!stop) {
            // Id 0x35EF is 13807, near the top of the range below 13824 checked earlier. A table
            // that was cleared or only partly filled when looked at would give an empty name here.
            const std::string name = doc.GetRealTimeEventCollection()->GetEventName(0x35EF);
            if (name != "GeofenceLeave-Id=239") ++partial;
        }
    });
    for (int n = 0; n < 20; ++n) doc.ReadInEventInfo();
    stop = true;
    // The reader uses stop, partial and the document by reference, so it must have ended before
    // the count is read and before any of them is destroyed.
    reader.join();
    EXPECT_EQ(partial, 0);
}

}  // namespace
}  // namespace drevant::test
