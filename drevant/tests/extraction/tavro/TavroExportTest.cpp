// The TAVRO export: a unit's day tables from its records, the file names,
// and the whole export against a loopback FTP server (python3-pyftpdlib)
// that the test starts: what arrives, refused logins, refused and cut-off
// uploads, and the password kept out of every log and box.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <chrono>
#include <list>
#include <thread>

#include "FtpPeer.h"
#include "comms/messages/CallBackRecords.h"
#include "drevant/extraction/common/ReportTableWriter.h"
#include "drevant/extraction/tavro/TavroDayFiles.h"
#include "drevant/extraction/tavro/TavroDayTables.h"
#include "drevant/extraction/tavro/TavroExport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace {

using logdb_test::At;
using platform::RecordingUserServices;
using report_test::ReadReportFile;
using tavro_test::CFtpPeer;
namespace tavro = drevant::tavro;

constexpr const char* kUser = "fleetco";
constexpr const char* kFtpPassword = "s3cret-Pw!";

// Makes a trailer tag record with a given raw tag word, so that tests can set its bits directly,
// including the battery bit and the value that means no tag.
MessagePtr Tag(std::uint16_t sequence, const COleDateTime& time, std::uint32_t tagWord)
{
    MessagePtr record = MakeMessage<CGsmDownloadTrailerTag>(CSeqNumber(sequence, eSeqNumberRadix0), time);
    // `raw` refers to the record's own bytes, so what is written here is what the returned message
    // holds.
    auto& raw = *reinterpret_cast<SGsmTrailerTagRaw*>(record->GetMessagePointer());
    raw.tagWord = tagWord;
    std::memset(&raw.previous, 0, sizeof raw.previous);
    return record;
}

// A file that cannot be opened reads as an empty string, so callers that compare two files must
// first know that one exists.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TavroDayFilesTest, NamesAndUserNames)
{
    // The date is written as day, month and year, 5 March 2006 giving 05032006. The archive ends
    // in .gz, though the tests below open it as a zip archive.
    const auto files = tavro::DayFileNames("fleetco", At(2006, 3, 5));
    EXPECT_EQ(files.database, "fleetco_05032006.sqlite");
    EXPECT_EQ(files.zip, "fleetco_05032006.gz");
    // The user name becomes the start of a file name, so separators, control characters and a
    // double dot are refused, even within a name as in "x..y". A single dot inside a name is
    // accepted.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x..y", "tab\there", "nl\n"}) {
        EXPECT_FALSE(tavro::IsUsableUserName(bad)) << bad;
    }
    for (const char* good : {"fleetco", "fleet.co", "Fleet Co_1"}) {
        EXPECT_TRUE(tavro::IsUsableUserName(good)) << good;
    }
    // A server is a bare host with an optional port; a path, a user part, a blank or a question
    // mark makes it unusable.
    for (const char* bad : {"", "host/x", "user@host", "host name", "h?x"}) {
        EXPECT_FALSE(tavro::CFtpSession::IsUsableServer(bad)) << bad;
    }
    EXPECT_TRUE(tavro::CFtpSession::IsUsableServer("127.0.0.1:2121"));
}

class TavroDayTablesTest : public ::testing::Test {
protected:
    // The unit's tables written from the records, read back.
    report_test::SReportFile Write(const std::string& unit, std::vector<MessagePtr> records, bool local = false)
    {
        // Tags and fixes are the two kinds of record these tests put in, and the two the tables
        // are made from.
        CMessageCollection messages(CMessageCollection::eExtractTrailerTag | CMessageCollection::eExtractGPSFix);
        for (auto& record : records) {
            messages.AppendMessageToCollection(record);
        }
        // The path is the same at each call, so a test that writes twice relies on the second file
        // taking the place of the first.
        const std::string path = (m_folder.Path() / "day.sqlite").string();
        // The day handed over is 5 March 2006 for every test, even where the fixes lie in July or
        // January.
        NExtractionDb::WriteReportFile(path, [&](CDaoDatabase& db) {
            tavro::WriteUnitTables(db, unit, messages, local, COleDateTime(2006, 3, 5, 0, 0, 0));
        });
        return ReadReportFile(path);
    }

    logdb_test::TempFolder m_folder;
};

TEST_F(TavroDayTablesTest, MinuteRowsFromTheFirstFixAndEveryTag)
{
    // The blank and the quotes in the unit's name must come through unchanged as part of the table
    // names.
    const auto file = Write("VAN 'A'", [] {
        std::vector<MessagePtr> r;
        r.push_back(Tag(1, At(2006, 3, 5, 7, 0, 0), 0x80000123u));  // before the first fix, battery bit
        r.push_back(logdb_test::Fix(2, At(2006, 3, 5, 8, 12, 5), 51.5, -0.1));
        r.push_back(logdb_test::Fix(3, At(2006, 3, 5, 8, 12, 40), 51.6, -0.2));  // same minute: no row
        r.push_back(Tag(4, At(2006, 3, 5, 8, 14, 0), 0xFFFFFFu));                // no tag: -1
        r.push_back(logdb_test::Fix(5, At(2006, 3, 5, 8, 15, 10), 51.7, -0.3));
        r.push_back(logdb_test::Fix(6, At(2006, 3, 5, 8, 10, 0), 51.8, -0.4));   // time running back: no row
        return r;
    }());
    // The first fix, at 08:12:05, gives the position table its 0812. The earlier tag at 07:00 has
    // no say in it.
    ASSERT_EQ(file.TableNames(), (std::vector<std::string> {"VAN 'A'_0812_UTC", "VAN 'A'_TAGS_UTC"}));
    // 08:12 (the first fix), 08:13 and 08:14 without a fix, 08:15.
    const std::vector<std::pair<double, double>> expected {
        {-0.1, 51.5}, {65535.0, 65535.0}, {65535.0, 65535.0}, {-0.3, 51.7}};
    // The first column is the longitude and the second the latitude, the reverse of the order Fix
    // takes them in; 65535 in both marks a minute without a fix.
    const auto& positions = file.Table("VAN 'A'_0812_UTC");
    // Four rows, 08:12 to 08:15. The fix at 08:12:40 neither adds a row nor replaces the first
    // one's position, and the one at 08:10, coming last, is passed over.
    ASSERT_EQ(positions.rows.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        // The units' fixed-point positions come back within a metre.
        EXPECT_NEAR(std::stod(positions.rows[row].at(0)), expected[row].first, 1e-5) << row;
        EXPECT_NEAR(std::stod(positions.rows[row].at(1)), expected[row].second, 1e-5) << row;
    }
    const auto& tags = file.Table("VAN 'A'_TAGS_UTC");
    EXPECT_EQ(tags.Column("TimeStamp"),
              (std::vector<std::string> {"2006-03-05 07:00:00", "2006-03-05 08:14:00"}));
    // 0x80000123 splits into the battery bit at the top and the id 0x123, which is 291. 0xFFFFFF,
    // with all 24 lower bits set, comes out as -1 with the battery bit clear.
    EXPECT_EQ(tags.Column("TagId"), (std::vector<std::string> {"291", "-1"}));
    EXPECT_EQ(tags.Column("TagBattery"), (std::vector<std::string> {"1", "0"}));
}

// In local time the tables name the zone in force at the day's first fix,
// whatever the day of the export: BST in July, GMT in January.
TEST_F(TavroDayTablesTest, TablesNameTheZoneInForceAtTheFirstFix)
{
    // London makes the two cases differ: 08:12 UTC is 09:12 in July's summer time and stays 08:12
    // in January, so both the time and the zone in the name change.
    report_test::ScopedReportZone zone(report_fleet::kLondon);
    const struct {
        COleDateTime fix;
        const char* table;
    } cases[] = {{At(2006, 7, 5, 8, 12, 0), "U_0912_BST"}, {At(2006, 1, 5, 8, 12, 0), "U_0812_GMT"}};
    for (const auto& c : cases) {
        std::vector<MessagePtr> records;
        records.push_back(logdb_test::Fix(1, c.fix, 51.5, -0.1));
        // The position table is the first one written, and it carries the time of the first fix.
        EXPECT_EQ(Write("U", std::move(records), true).TableNames().at(0), c.table);
    }
}

TEST_F(TavroDayTablesTest, AUnitWithoutFixesKeepsItsTags)
{
    std::vector<MessagePtr> records;
    records.push_back(Tag(1, At(2006, 3, 5, 9, 30, 0), 0x000042u));
    const auto file = Write("TRUCK", std::move(records));
    // With no fix to take a time from, the name gets 9999. The position table is still created,
    // only without rows, and the tag 0x42 is listed as 66.
    ASSERT_EQ(file.TableNames(), (std::vector<std::string> {"TRUCK_9999_UTC", "TRUCK_TAGS_UTC"}));
    EXPECT_TRUE(file.Table("TRUCK_9999_UTC").rows.empty());
    EXPECT_EQ(file.Table("TRUCK_TAGS_UTC").Column("TagId"), (std::vector<std::string> {"66"}));
}

// The whole export over two units and three days (5 to 7 March 2006, UTC):
// VAN01 has fixes on the 5th and a tag on the 6th, TRUCK01 fixes on the 7th.
class TavroExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_why = CFtpPeer::WhyUnavailable();
        if (!m_why.empty()) {
            // Skipping in SetUp keeps the test body from running, but TearDown is still called, so
            // it must cope with services that were never set.
            GTEST_SKIP() << m_why;
        }
        // The export's message boxes are recorded instead of shown, and Boxes() reads them back
        // from here.
        platform::SetUserServices(&m_services);
        std::vector<MessagePtr> van;
        van.push_back(logdb_test::Fix(1, At(2006, 3, 5, 8, 12, 5)));
        van.push_back(logdb_test::Fix(2, At(2006, 3, 5, 8, 14, 0)));
        // VAN01's only record on the 6th is a tag, so that day shows a unit with tags but no
        // position.
        van.push_back(Tag(3, At(2006, 3, 6, 10, 0, 0), 0x77u));
        std::vector<MessagePtr> truck;
        // One minute before the end of the last day, so the export has to take in the whole of the
        // 7th.
        truck.push_back(logdb_test::Fix(1, At(2006, 3, 7, 23, 59, 0)));
        ASSERT_TRUE(logdb_test::Download("VAN01", van));
        ASSERT_TRUE(logdb_test::Download("TRUCK01", truck));
    }
    void TearDown() override { platform::SetUserServices(nullptr); }

    bool Export(const CFtpPeer& peer, const std::string& password, const std::string& user = kUser)
    {
        // The environment stands in for the application around the export: where the files go, the
        // wait cursor and the answers to the two login questions. The name and password are copied
        // into the callbacks, while the peer is held by reference and must outlive the export.
        tavro::STavroEnvironment environment;
        // The store's own root, so the tests look for the day files and archives there.
        environment.folder = m_store.Root();
        environment.setWaitCursor = [this](bool on) { m_cursor.push_back(on); };
        environment.readUserName = [user] { return user; };
        environment.readLogin = [&peer, user, password] { return tavro::SFtpLogin {peer.Server(), user, password}; };
        return tavro::ExtractToTAVRO("title", false, At(2006, 3, 5), At(2006, 3, 7), {"VAN01", "TRUCK01"},
                                     environment);
    }

    // The boxes shown, as "caption|text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const auto& call : m_services.Calls()) {
            // The recorder keeps other kinds of call too, whose texts need not be a caption and a
            // text.
            if (call.kind == RecordingUserServices::CallKind::MessageBox) {
                boxes.push_back(call.texts.at(0) + "|" + call.texts.at(1));
            }
        }
        return boxes;
    }

    std::string AppLog() const
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        std::string all;
        for (const auto& line : lines) {
            all += line + "\n";
        }
        return all;
    }

    // Nothing the user or an administrator can read holds the password.
    void ExpectPasswordNowhere(const CFtpPeer& peer) const
    {
        // The password is searched for as plain text in the boxes, the application log, the
        // server's log and each file below the store's root, which includes the archives and
        // databases the export left there.
        for (const auto& box : Boxes()) {
            EXPECT_EQ(box.find(kFtpPassword), std::string::npos) << box;
        }
        EXPECT_EQ(AppLog().find(kFtpPassword), std::string::npos);
        EXPECT_EQ(peer.Log().find(kFtpPassword), std::string::npos);
        // A whole-tree walk, so a file in a subfolder counts as well; folders themselves have no
        // bytes to read and are passed over.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_store.Root())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(ReadBytes(entry.path()).find(kFtpPassword), std::string::npos) << entry.path();
            }
        }
    }

    std::string m_why;
    logdb_test::ScopedStore m_store;
    logdb_test::TempFolder m_work;
    RecordingUserServices m_services;
    // The wait cursor's changes in order, true for on.
    std::vector<bool> m_cursor;
};

TEST_F(TavroExportTest, ThreeDaysArriveWhole)
{
    CFtpPeer peer(m_work.Path(), kUser, kFtpPassword, CFtpPeer::Mode::Ok);
    ASSERT_TRUE(peer.IsRunning());
    EXPECT_TRUE(Export(peer, kFtpPassword));
    // One box for each day and a last one for the whole transfer, all with an empty caption, hence
    // the leading bar.
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"|Transferred fleetco_05032006.gz",
                                                  "|Transferred fleetco_06032006.gz",
                                                  "|Transferred fleetco_07032006.gz", "|File transfer successful."}));
    // The cursor goes on once and off once around the whole export, not for each day.
    EXPECT_EQ(m_cursor, (std::vector<bool> {true, false}));
    // Each day's database has two tables for each unit, in the order the units were given, even
    // for a unit with no records that day. On the 5th VAN01's first fix gives 0812 and TRUCK01
    // gets 9999.
    const std::vector<std::pair<const char*, std::vector<std::string>>> days {
        {"05032006", {"VAN01_0812_UTC", "VAN01_TAGS_UTC", "TRUCK01_9999_UTC", "TRUCK01_TAGS_UTC"}},
        {"06032006", {"VAN01_9999_UTC", "VAN01_TAGS_UTC", "TRUCK01_9999_UTC", "TRUCK01_TAGS_UTC"}},
        {"07032006", {"VAN01_9999_UTC", "VAN01_TAGS_UTC", "TRUCK01_2359_UTC", "TRUCK01_TAGS_UTC"}},
    };
    for (const auto& [date, tables] : days) {
        SCOPED_TRACE(date);
        const std::string zip = std::string(kUser) + "_" + date + ".gz";
        const auto local = std::filesystem::path(m_store.Root()) / zip;
        // Must hold before the bytes are compared: two missing files would both read as empty and
        // so be equal.
        ASSERT_TRUE(std::filesystem::exists(peer.Home() / zip));
        EXPECT_EQ(ReadBytes(peer.Home() / zip), ReadBytes(local));
        // Once zipped, the day's database is removed from the folder. The name is appended
        // straight to Root(), which has to end in a separator for this to look at the right path.
        EXPECT_FALSE(std::filesystem::exists(std::string(m_store.Root()) + kUser + "_" + date + ".sqlite"));
        // Unpacked into the work folder, away from the store, so the password search below sees
        // only what the export itself left.
        const auto database = tavro_test::Unzip(peer.Home() / zip, m_work.Path());
        EXPECT_EQ(database.filename().string(), std::string(kUser) + "_" + date + ".sqlite");
        EXPECT_EQ(ReadReportFile(database.string()).TableNames(), tables);
    }
    ExpectPasswordNowhere(peer);
}

TEST_F(TavroExportTest, ARefusedLoginIsTriedThreeTimes)
{
    // The server expects a different password from the one the export sends, so each login is
    // refused.
    CFtpPeer peer(m_work.Path(), kUser, "another password", CFtpPeer::Mode::Ok);
    ASSERT_TRUE(peer.IsRunning());
    EXPECT_FALSE(Export(peer, kFtpPassword));
    // The repeated refusals lead to a single box, and no day is reported as transferred.
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"FTP Error|Aborting File Transfer"}));
    // The server notes a failed login as it answers it; wait (generously)
    // until it noted the three.
    const auto failures = [&peer] {
        const std::string log = peer.Log();
        int count = 0;
        // Moving on by one character keeps find from returning the same match again.
        for (std::size_t at = 0; (at = log.find("login failed for fleetco", at)) != std::string::npos; ++at) {
            ++count;
        }
        return count;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends as soon as three are noted; the deadline only bounds a failing run.
    while (failures() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(failures(), 3);
    ExpectPasswordNowhere(peer);
}

TEST_F(TavroExportTest, AFailedUploadIsReportedAndStopsTheTransfer)
{
    for (const auto mode : {CFtpPeer::Mode::Refuse, CFtpPeer::Mode::Drop}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The recorder is shared by both rounds, and boxes kept from the first would break the
        // count of two below.
        m_services.Clear();
        // A folder of its own gives each round's server a new home, port file and log.
        logdb_test::TempFolder work;
        CFtpPeer peer(work.Path(), kUser, kFtpPassword, mode);
        ASSERT_TRUE(peer.IsRunning());
        EXPECT_FALSE(Export(peer, kFtpPassword));
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        // What follows the line break is the reason for the failure, which differs with the mode
        // and is not pinned down.
        EXPECT_EQ(boxes[0].rfind("FTP Error|fleetco_05032006.gz was not transferred:\n", 0), 0u) << boxes[0];
        EXPECT_EQ(boxes[1], "FTP Error|Aborting File Transfer");
        // The first day's failure ends the transfer, so the last day is never tried, and the log
        // must say so.
        EXPECT_NE(AppLog().find("fleetco_07032006.gz not sent"), std::string::npos);
        ExpectPasswordNowhere(peer);
    }
}

TEST_F(TavroExportTest, ADayThatCouldNotBeZippedIsNotPutAndTheExportFails)
{
    CFtpPeer peer(m_work.Path(), kUser, kFtpPassword, CFtpPeer::Mode::Ok);
    ASSERT_TRUE(peer.IsRunning());
    // A folder in the archive's place, that cannot be replaced.
    std::filesystem::create_directories(std::filesystem::path(m_store.Root()) / "fleetco_06032006.gz" / "busy");
    EXPECT_FALSE(Export(peer, kFtpPassword));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    // The zip problem comes before the first transfer's box: the days are all compressed before
    // anything is sent.
    EXPECT_EQ(boxes[0].rfind("|Zip Problem : ", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], "|Transferred fleetco_05032006.gz");
    EXPECT_EQ(boxes[2], "FTP Error|fleetco_06032006.gz was not transferred:\nit could not be compressed.");
    // Unlike a failed upload, a day without an archive does not stop the transfer. The 6th is
    // reported and passed over, the 7th still goes, and the export as a whole returns false.
    EXPECT_EQ(boxes[3], "|Transferred fleetco_07032006.gz");
    EXPECT_FALSE(std::filesystem::exists(peer.Home() / "fleetco_06032006.gz"));
    // The day's database stays for the user to look at.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_store.Root()) / "fleetco_06032006.sqlite"));
}

TEST_F(TavroExportTest, AUserNameThatCouldNameAnotherFileIsRefused)
{
    CFtpPeer peer(m_work.Path(), kUser, kFtpPassword, CFtpPeer::Mode::Ok);
    // Joined to the folder, this name would put the day files outside it.
    EXPECT_FALSE(Export(peer, kFtpPassword, "../outside"));
    // The refusal is the only box, with no transfer begun or aborted, and the server's home stays
    // empty.
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"FTP Error|The FTP user name \"../outside\" cannot name a file."}));
    EXPECT_TRUE(std::filesystem::is_empty(peer.Home()));
}

}  // namespace
