// Names, backups, the active-to-committed conversion and the merge into the
// weekly files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "LogDbTestSupport.h"
#include "comms/messages/BadMessageMap.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "comms/messages/PadRecords.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/StoreFiles.h"

namespace {
namespace log_store_cases {

using namespace logdb_test;
namespace db = NOrbelDatabase;
namespace fs = std::filesystem;

namespace {

// Looks beside the given file for an entry whose name begins with that file's name and whose path
// holds ".damaged-"; rfind(name, 0) == 0 is a plain prefix test. The folder has to exist already,
// since directory_iterator throws when it does not.
bool HasDamagedCopy(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    const std::string name = fs::path(path).filename().string();
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(name, 0) == 0 &&
            entry.path().string().find(".damaged-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Writes the unit's active file: the map, then the records.
void WriteActive(const std::string& unit, const std::vector<MessagePtr>& records) {
    // The map gets a fixed range, 1 to 2 January 2006, whatever times the records carry. A test
    // that reads the June range back from a committed map therefore knows that the conversion
    // worked it out from the records.
    const MessagePtr map = Map(At(2006, 1, 1), At(2006, 1, 2));
    WriteBytes(db::GetActiveLogFileName(unit), Stored({map.get()}) + Stored(records));
}

// The records after the map of a holding-area file.
std::vector<MessagePtr> ReadHolding(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    logdb::RecordScanner scanner(bytes, 0);
    std::vector<MessagePtr> records;
    // The first Next() takes the map and drops it. The loop then stops at the first null pointer,
    // so callers compare counts without allowing for the map.
    scanner.Next();
    while (MessagePtr record = scanner.Next()) {
        records.push_back(std::move(record));
    }
    return records;
}

// Any date within a week gives the same path, so tests may pass midnight of the day even when the
// records carry later hours.
std::string Weekly(const COleDateTime& date, const std::string& unit = "U1") {
    return db::GetPersistentFilePath(date, unit);
}

}  // namespace

// The expected week fits a count that starts at week 0 on 1 January: 15 June 2006 is 165 days
// later, and 165 / 7 gives 23 whole weeks.
TEST(LogDatabaseNames, UnitAndWeekNameEveryPlace) {
    ScopedStore store;
    const COleDateTime june15 = At(2006, 6, 15, 9);
    EXPECT_EQ(Weekly(june15), store.Root() + "Orbel Permanent Log/Orbel Log 2006/Yr-2006-Wk-23/V-U1-Yr-2006-Wk-23.SPL");
    EXPECT_EQ(db::GetPersistentFileName(june15, "U1"), "V-U1-Yr-2006-Wk-23.SPL");
    EXPECT_EQ(db::GetPersistentLogYearDirectory(CYearWeekPeriod(june15)),
              store.Root() + "Orbel Permanent Log/Orbel Log 2006/");
    // The lower-case id is deliberate: the folder name keeps the case it was given.
    EXPECT_EQ(db::GetActiveLogFileName("u1"), store.Root() + "Orbel Holding Area/OrbelTempLog-u1/ActiveLogFile.SAL");
    EXPECT_EQ(db::GetCommittedLogFileName("U1"),
              store.Root() + "Orbel Holding Area/OrbelTempLog-U1/CommittedLogFile.SCL");
    EXPECT_EQ(db::GetDormantLogFileName("U1"), store.Root() + "Orbel Holding Area/OrbelTempLog-U1/DormantLogFile.SDL");
    EXPECT_EQ(db::GetBackupDirectory(), store.Root() + "Orbel Backup/");
}

// Unit ids become part of folder and file names, so separators, two dots in a row (also inside a
// name, as in "x..y") and the control characters 0x01 and 0x7f must yield no name from either
// function.
TEST(LogDatabaseNames, UnitIdsThatCouldLeaveTheirFolderNameNothing) {
    ScopedStore store;
    for (const std::string& id : std::vector<std::string>{"", "a/b", "a\\b", "..", "x..y", std::string("x\x01y"), std::string("x\x7fy")}) {
        EXPECT_EQ(db::GetActiveLogFileName(id), "") << id;
        EXPECT_EQ(db::GetPersistentFileName(At(2006, 1, 1), id), "") << id;
    }
    // Spaces, digits and brackets are ordinary characters in an id, so the check must not be so
    // strict that it refuses them.
    EXPECT_NE(db::GetActiveLogFileName("Van 12 (north)"), "");
}

TEST(LogDatabaseNames, RootOf255CharactersIsTakenAndOf256Refused) {
    ScopedStore store;
    // One slash, 253 letters and one slash make 255 characters, the longest root accepted; the "x"
    // added below makes 256.
    const std::string root255 = "/" + std::string(253, 'r') + "/";
    db::SetWorkingDirectory(root255);
    EXPECT_EQ(db::GetWorkingDirectory(), root255);
    db::SetWorkingDirectory(root255 + "x");
    // A refused root leaves the earlier one in force; it is neither cut short nor cleared.
    EXPECT_EQ(db::GetWorkingDirectory(), root255);
    // Brings both roots back into the temporary folder, and shows that this one call sets the
    // persistent and the working directory together.
    db::SetBothLogDirectories(store.Root());
    EXPECT_EQ(db::GetPersistentDirectory(), store.Root());
    EXPECT_EQ(db::GetWorkingDirectory(), store.Root());
}

// The two files are judged differently: an active file counts only once it holds at least a byte,
// while a dormant file counts by being there, even when empty.
TEST(LogDatabaseNames, TemporaryDataIsADormantFileOrANonEmptyActiveFile) {
    ScopedStore store;
    EXPECT_FALSE(db::DoesVehicleHaveTemporaryLogData("U1"));
    WriteBytes(db::GetActiveLogFileName("U1"), "");
    EXPECT_FALSE(db::DoesVehicleHaveTemporaryLogData("U1"));
    WriteBytes(db::GetActiveLogFileName("U1"), "x");
    EXPECT_TRUE(db::DoesVehicleHaveTemporaryLogData("U1"));
    // The active file has to go first, or it would give the answer true by itself and the dormant
    // file would not be tested.
    fs::remove(db::GetActiveLogFileName("U1"));
    WriteBytes(db::GetDormantLogFileName("U1"), "");
    EXPECT_TRUE(db::DoesVehicleHaveTemporaryLogData("U1"));
}

// Three copies of 4,000,000 bytes and then one of 10,000,001 walk the backup folder through its
// states: within the budget, over it by one copy, and a single file that is over it alone.
TEST(LogDatabaseBackup, CopiesAreNumberedAndTheBudgetDeletesTheOldest) {
    ScopedStore store;
    const std::string weekly = Weekly(At(2006, 6, 15));
    WriteBytes(weekly, std::string(4'000'000, 'a'));
    const std::string backups = db::GetBackupDirectory();

    db::BackupPersistentFile(weekly);
    db::BackupPersistentFile(weekly);
    EXPECT_TRUE(fs::exists(backups + "00000001-V-U1-Yr-2006-Wk-23.SPL"));
    EXPECT_TRUE(fs::exists(backups + "00000002-V-U1-Yr-2006-Wk-23.SPL"));
    // The running total is stored as four bytes, lowest first: 8,000,000 is 0x007A1200, hence 00
    // 12 7A 00. The length 4 must be given because the text begins with a zero byte, where a plain
    // literal would end.
    EXPECT_EQ(ReadBytes(backups + "BackupSize.dat"), std::string("\x00\x12\x7a\x00", 4));  // 8,000,000

    // The new copy is number 3 although number 1 is deleted in the same call, so a freed number is
    // not used again while later copies remain.
    db::BackupPersistentFile(weekly);  // 12,000,000 > budget: the oldest goes
    EXPECT_FALSE(fs::exists(backups + "00000001-V-U1-Yr-2006-Wk-23.SPL"));
    EXPECT_TRUE(fs::exists(backups + "00000003-V-U1-Yr-2006-Wk-23.SPL"));

    // With the older copies gone the numbering starts again at 1, which is why the size check
    // below looks at 00000001 and not at 00000004.
    WriteBytes(weekly, std::string(10'000'001, 'b'));  // larger than the budget: all go, copied still
    db::BackupPersistentFile(weekly);
    EXPECT_FALSE(fs::exists(backups + "00000002-V-U1-Yr-2006-Wk-23.SPL"));
    EXPECT_FALSE(fs::exists(backups + "00000003-V-U1-Yr-2006-Wk-23.SPL"));
    EXPECT_EQ(fs::file_size(backups + "00000001-V-U1-Yr-2006-Wk-23.SPL"), 10'000'001u);

    db::BackupPersistentFile(backups + "missing.SPL");  // vanished: nothing happens
}

// A damaged weekly file of 2 GB that is mostly a hole (a length written
// over its header): the copy kept aside keeps the hole, and the backup
// before a merge does not copy it again past the budget.
TEST(LogDatabaseBackup, ASparseDamagedFileIsKeptWithItsHolesAndNotBackedUpPastTheBudget) {
    ScopedStore store;
    const std::string weekly = Weekly(At(2006, 6, 15));
    // The 14 real bytes are written first and the file is then stretched to 2 GB, so on a file
    // system with sparse files nearly all of it takes no disk space. The shift is done in
    // uintmax_t because 2 << 30 does not fit a 32-bit int.
    WriteBytes(weekly, "damaged header");
    fs::resize_file(weekly, std::uintmax_t {2} << 30);

    const std::string kept = logdb::CopyFileAside(weekly, "Unreadable record in weekly file");
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept.find(".SPL.damaged-"), std::string::npos) << kept;
    EXPECT_EQ(fs::file_size(kept), std::uintmax_t {2} << 30);
    // The word struct is needed here, because the function stat hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    // st_blocks counts units of 512 bytes, so the limit of 1 MiB is 2048 blocks. A copy that wrote
    // out the hole would take about four million. The file size alone cannot show this, as it is 2
    // GB in both cases.
    EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the copy is dense";
    // "damaged header" is 14 characters long; reading just these avoids loading the 2 GB copy into
    // memory.
    std::string start(14, '\0');
    std::ifstream(kept, std::ios::binary).read(start.data(), 14);
    EXPECT_EQ(start, "damaged header");

    const std::string backups = db::GetBackupDirectory();
    // With true as the second argument a file larger than the budget is skipped. Without it, the
    // test above shows such a file being copied after the older backups were deleted.
    db::BackupPersistentFile(weekly, true);
    EXPECT_FALSE(fs::exists(backups + "00000001-V-U1-Yr-2006-Wk-23.SPL"));
    // The small file that replaces the big one gets number 1, which also shows that the skipped
    // call used up no number.
    WriteBytes(weekly, std::string(1000, 'a'));
    db::BackupPersistentFile(weekly, true);  // within the budget: copied as any other
    EXPECT_TRUE(fs::exists(backups + "00000001-V-U1-Yr-2006-Wk-23.SPL"));
}

// Time decides the order before the sequence number does: the header has number 9 but the earliest
// hour, so 9, 1, 2 is already in order. The comparison covers the map too, whose January range
// therefore stays as written on this path.
TEST(ActiveFileConversion, InOrderFileIsRenamedByteForByte) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    records.push_back(Header(9, At(2006, 6, 15, 8)));
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    records.push_back(Fix(2, At(2006, 6, 15, 10)));
    WriteActive("U1", records);
    // Has to be read before the conversion, because the active file is gone afterwards.
    const std::string before = ReadBytes(db::GetActiveLogFileName("U1"));

    EXPECT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    EXPECT_FALSE(fs::exists(db::GetActiveLogFileName("U1")));
    EXPECT_EQ(ReadBytes(db::GetCommittedLogFileName("U1")), before);
}

// The limit is midnight on 1 January 1999, itself included: the fix one second earlier is dropped,
// while the header and the fix at that moment stay. With the undated pad gone as well, two of the
// four records remain.
TEST(ActiveFileConversion, RecordsBefore1999AndUndatedOnesAreDropped) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    records.push_back(Header(9, At(1999, 1, 1)));
    records.push_back(Fix(1, At(1998, 12, 31, 23, 59, 59)));
    records.push_back(Fix(2, At(1999, 1, 1)));
    records.push_back(MakeMessage<CGsmDownloadFixPad>());  // pads have no time
    WriteActive("U1", records);

    EXPECT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    const std::vector<MessagePtr> committed = ReadHolding(db::GetCommittedLogFileName("U1"));
    ASSERT_EQ(committed.size(), 2u);
    // Header 9 and fix 2 share one time, so the sequence number decides and 2 comes before 9,
    // although the header was written first.
    EXPECT_EQ(committed[0]->GetSequenceNumber().Extract(), 2);  // before the header: same time, lower number
}

// Each case puts three records in. Only a header with a usable time lets the placeholder through
// as a marker; in the last case the fix at 07:00 before it does not serve as a time source, and
// one record fewer is committed.
TEST(ActiveFileConversion, PlaceholdersBecomeMarkersAtTheLastGoodTime) {
    struct Case {
        const char* name;
        bool withHeader;
        COleDateTime headerTime;
        std::size_t expected;  // records committed
    };
    const Case cases[] = {
        {"header time", true, At(2006, 6, 15, 8), 3},
        {"header before 1999", true, At(1998, 6, 15, 8), 2},
        {"no header", false, At(2006, 1, 1), 2},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps files of the previous case from being found under the
        // same unit.
        ScopedStore store;
        std::vector<MessagePtr> records;
        // The first record is either the header or an ordinary fix, so the number of records
        // offered is the same in each case; headerTime is not used when there is no header.
        records.push_back(c.withHeader ? Header(1, c.headerTime) : Fix(4, At(2006, 6, 15, 7)));
        records.push_back(Bad(5));
        records.push_back(Fix(6, At(2006, 6, 15, 9)));
        WriteActive("U1", records);
        ASSERT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"),
                                                         db::GetCommittedLogFileName("U1")))
            << c.name;
        const std::vector<MessagePtr> committed = ReadHolding(db::GetCommittedLogFileName("U1"));
        ASSERT_EQ(committed.size(), c.expected) << c.name;
        if (c.expected == 3) {
            // The marker keeps the placeholder's own number 5 and borrows the header's 08:00. By
            // its key (08:00, 5) it then falls between the header (08:00, 1) and the fix at 09:00.
            EXPECT_EQ(committed[1]->GetThisMessageType(), logdb::kDownloadUnknownClassId);
            EXPECT_EQ(committed[1]->GetSequenceNumber().Extract(), 5);
            EXPECT_EQ(committed[1]->GetTimeStamp(), c.headerTime);
        }
    }
}

// The file order 12:00, 10:00, 10:00, 09:00 forces a real sort instead of a rename. The two fixes
// with the same time and number differ only in latitude, which shows whether the sort was stable.
TEST(ActiveFileConversion, SortKeepsEqualKeysInFileOrderAndMovesALateHeader) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    records.push_back(Header(9, At(2006, 6, 15, 12)));
    records.push_back(Fix(3, At(2006, 6, 15, 10), 51.0));
    records.push_back(Fix(3, At(2006, 6, 15, 10), 52.0));
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    WriteActive("U1", records);
    ASSERT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));

    const std::vector<MessagePtr> committed = ReadHolding(db::GetCommittedLogFileName("U1"));
    ASSERT_EQ(committed.size(), 4u);
    EXPECT_EQ(committed[0]->GetSequenceNumber().Extract(), 1);
    EXPECT_NEAR(dynamic_cast<const CGPSFix*>(committed[1].get())->GetLatitude(), 51.0, 1e-6);
    EXPECT_NEAR(dynamic_cast<const CGPSFix*>(committed[2].get())->GetLatitude(), 52.0, 1e-6);
    EXPECT_EQ(committed[3]->GetThisMessageType(), logdb::kDownloadHeaderClassId);
    // The header is placed by its original 12:00, after the fixes, and its stamp is changed to
    // 09:00. The stamps of a committed file are therefore not always ascending where a header is
    // concerned.
    EXPECT_EQ(committed[3]->GetTimeStamp(), At(2006, 6, 15, 9));  // rewritten to the earliest
    const std::string bytes = ReadBytes(db::GetCommittedLogFileName("U1"));
    // A second scan from the start is needed because ReadHolding drops the map. Its last time of
    // 12:00 can only come from the header's original stamp, since the latest fix is at 10:00.
    logdb::RecordScanner scanner(bytes, 0);
    const MessagePtr map = scanner.Next();
    EXPECT_EQ(static_cast<const CGsmBadMessageMap*>(map.get())->GetFirstTimeStamp(), At(2006, 6, 15, 9));
    EXPECT_EQ(static_cast<const CGsmBadMessageMap*>(map.get())->GetLastTimeStamp(), At(2006, 6, 15, 12));
}

// A header alone, or a map with nothing behind it, is not worth committing. The false result here
// does not mean damage: the active file stays where it is and no committed file appears.
TEST(ActiveFileConversion, NothingToCommitGivesFalseAndLeavesTheFile) {
    ScopedStore store;
    std::vector<MessagePtr> headerOnly;
    headerOnly.push_back(Header(9, At(2006, 6, 15, 8)));
    WriteActive("U1", headerOnly);
    EXPECT_FALSE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    EXPECT_TRUE(fs::exists(db::GetActiveLogFileName("U1")));
    EXPECT_FALSE(fs::exists(db::GetCommittedLogFileName("U1")));

    WriteActive("U1", {});
    EXPECT_FALSE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
}

TEST(ActiveFileConversion, DamagedFilesAreKeptAsideAndTheReadableRecordsCommitted) {
    ScopedStore store;
    // No map: moved aside, failure, nothing committed.
    const MessagePtr fix = Fix(1, At(2006, 6, 15, 9));
    // The file starts with a fix where the map is expected, which makes the whole file unusable
    // even though the fix itself is readable.
    WriteBytes(db::GetActiveLogFileName("U1"), Stored({fix.get()}));
    EXPECT_FALSE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    EXPECT_FALSE(fs::exists(db::GetActiveLogFileName("U1")));
    EXPECT_TRUE(HasDamagedCopy(db::GetActiveLogFileName("U1")));

    // Unreadable bytes between records: the records on both sides are
    // committed, the whole file kept and its damaged name given.
    std::vector<MessagePtr> records;
    // Unit U2 is used from here on, so that the damaged copy left by U1 cannot satisfy the checks
    // below.
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    WriteActive("U2", records);
    MessagePtr after = Fix(2, At(2006, 6, 15, 10));
    after->UpdateCheckSum();  // what tells a record boundary found again from noise
    // The six stray bytes (two of 0x07 and four letters) sit between the two fixes, so the scan
    // has to find the start of the second one again. Without the updated checksum it could not be
    // told from noise.
    WriteBytes(db::GetActiveLogFileName("U2"), ReadBytes(db::GetActiveLogFileName("U2")) + std::string("\x07\x07junk", 6) +
                                                   Stored({after.get()}));
    std::string setAside;
    EXPECT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U2"), db::GetCommittedLogFileName("U2"),
                                                     &setAside));
    EXPECT_EQ(ReadHolding(db::GetCommittedLogFileName("U2")).size(), 2u);
    EXPECT_TRUE(HasDamagedCopy(db::GetActiveLogFileName("U2")));
    EXPECT_TRUE(fs::exists(setAside)) << setAside;
}

// The conversion writes to one committed file name per unit. If the second download simply
// replaced the file still waiting there, the 09:00 fix would be lost and the weekly file would
// hold one record instead of two.
TEST(ActiveFileConversion, ACommittedFileLeftBehindIsMergedFirst) {
    ScopedStore store;
    std::vector<MessagePtr> first;
    first.push_back(Fix(1, At(2006, 6, 15, 9)));
    WriteActive("U1", first);
    ASSERT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    // The merge never ran; the next download arrives.
    std::vector<MessagePtr> second;
    second.push_back(Fix(2, At(2006, 6, 15, 10)));
    ASSERT_TRUE(Download("U1", second));
    const WeeklyFile weekly = ReadWeekly(Weekly(At(2006, 6, 15)));
    EXPECT_EQ(weekly.records.size(), 2u);
    EXPECT_EQ(CheckWeekly(Weekly(At(2006, 6, 15))), "");
}

TEST(WeeklyMerge, DownloadOverAYearEndFillsWeek52AndWeek0) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    records.push_back(Header(1, At(2006, 12, 20, 6)));
    // Twelve fixes, one each noon, numbered by their day. With the header and the two January
    // fixes that makes 15 records, the sum of the counts in the table below.
    for (int day = 20; day <= 31; ++day) {
        records.push_back(Fix(static_cast<std::uint16_t>(day), At(2006, 12, day, 12)));
    }
    records.push_back(Fix(40, At(2007, 1, 1, 0, 0, 1)));
    records.push_back(Fix(41, At(2007, 1, 2, 5)));
    ASSERT_TRUE(Download("U1", records));

    // The weeks follow from the days since 1 January: 20 December is day 353 and 353 / 7 gives 50,
    // the 24th is 357 and gives 51, the 31st is 364 and gives 52. The new year starts at 0 again,
    // in its own file.
    const struct {
        COleDateTime date;
        std::string descriptor;
        std::size_t count;
    } weeks[] = {
        {At(2006, 12, 20), "Yr-2006-Wk-50", 5},  // header and 20-23 December
        {At(2006, 12, 24), "Yr-2006-Wk-51", 7},
        {At(2006, 12, 31), "Yr-2006-Wk-52", 1},
        {At(2007, 1, 1), "Yr-2007-Wk-00", 2},
    };
    for (const auto& week : weeks) {
        const std::string path = Weekly(week.date);
        EXPECT_NE(path.find(week.descriptor), std::string::npos);
        EXPECT_EQ(CheckWeekly(path), "") << path;
        const WeeklyFile weekly = ReadWeekly(path);
        // Stops the test here when the weekly file could not be read, because the checks below use
        // the header pointer.
        ASSERT_TRUE(weekly.header) << path;
        EXPECT_EQ(weekly.records.size(), week.count) << path;
        EXPECT_EQ(weekly.header->GetCommsId(), "Polled");
        EXPECT_EQ(weekly.header->GetVehicleId(), "U1");
    }
    // The committed file goes once its records are in the weekly files; left behind, it would be
    // merged a second time.
    EXPECT_FALSE(fs::exists(db::GetCommittedLogFileName("U1")));
}

// Three downloads into one week: five fixes numbered by their hour, one that is later than the
// rest, and one that reaches back among the stored records.
TEST(WeeklyMerge, LaterDownloadIsAppendedAndOverlappingOneMergedIntoTheTail) {
    ScopedStore store;
    const COleDateTime day = At(2006, 6, 15);
    std::vector<MessagePtr> first;
    for (int hour = 8; hour <= 12; ++hour) {
        first.push_back(Fix(static_cast<std::uint16_t>(hour), At(2006, 6, 15, hour)));
    }
    ASSERT_TRUE(Download("U1", first));
    const std::uint64_t sizeAfterFirst = fs::file_size(Weekly(day));

    std::vector<MessagePtr> later;
    later.push_back(Fix(20, At(2006, 6, 15, 14)));
    ASSERT_TRUE(Download("U1", later));
    EXPECT_EQ(CheckWeekly(Weekly(day)), "");
    // One fix takes 50 bytes in the file. Growth by exactly that, with the new record starting at
    // the old end, shows that a later record is appended and the header keeps its size.
    EXPECT_EQ(fs::file_size(Weekly(day)), sizeAfterFirst + 50);
    EXPECT_EQ(ReadWeekly(Weekly(day)).offsets.back(), sizeAfterFirst);

    // Overlap: 10:30 goes between 10:00 and 11:00; a copy of the 12:00 record
    // (same key) is stored again, before the old one; 16:00 is appended.
    std::vector<MessagePtr> overlap;
    overlap.push_back(Fix(30, At(2006, 6, 15, 10, 30), 40.0));
    overlap.push_back(Fix(12, At(2006, 6, 15, 12), 41.0));
    overlap.push_back(Fix(31, At(2006, 6, 15, 16)));
    ASSERT_TRUE(Download("U1", overlap));
    EXPECT_EQ(CheckWeekly(Weekly(day)), "");
    const WeeklyFile weekly = ReadWeekly(Weekly(day));
    std::vector<int> sequences;
    for (const MessagePtr& record : weekly.records) {
        sequences.push_back(record->GetSequenceNumber().Extract());
    }
    // Time comes first, so number 30 at 10:30 stands between 10 and 11. Of the two records
    // numbered 12 the newly downloaded one comes first, which its latitude of 41.0 at index 5
    // confirms. Nothing is dropped as a duplicate: 5 + 1 + 3 = 9.
    EXPECT_EQ(sequences, (std::vector<int>{8, 9, 10, 30, 11, 12, 12, 20, 31}));
    EXPECT_NEAR(dynamic_cast<const CGPSFix*>(weekly.records[5].get())->GetLatitude(), 41.0, 1e-6);
    EXPECT_EQ(weekly.header->GetMessageCount(), 9u);
}

TEST(WeeklyMerge, WeeklyFileWithoutHeaderIsMovedAsideAndTheWeekStartsAgain) {
    ScopedStore store;
    const COleDateTime day = At(2006, 6, 15);
    WriteBytes(Weekly(day), "not a weekly file");
    std::vector<MessagePtr> records;
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    // The conversion and the merge are called separately here, because Download would not show
    // which of the two reported the failure.
    WriteActive("U1", records);
    ASSERT_TRUE(db::ConvertActiveFileToCommittedFile(db::GetActiveLogFileName("U1"), db::GetCommittedLogFileName("U1")));
    // The result is false because a damaged file was met, yet the work is done: the record is in a
    // new weekly file and the committed file is gone. False therefore does not mean that the merge
    // can be repeated.
    EXPECT_FALSE(db::ConvertCommittedFileToPersistentFiles(db::GetCommittedLogFileName("U1"), "U1", nullptr, 0, false));
    EXPECT_TRUE(HasDamagedCopy(Weekly(day)));
    EXPECT_EQ(ReadWeekly(Weekly(day)).records.size(), 1u);
    EXPECT_FALSE(fs::exists(db::GetCommittedLogFileName("U1")));

    // A committed file without its map is moved aside too.
    WriteBytes(db::GetCommittedLogFileName("U1"), "junk");
    EXPECT_FALSE(db::ConvertCommittedFileToPersistentFiles(db::GetCommittedLogFileName("U1"), "U1", nullptr, 0, false));
    // Here the damaged copy belongs to the committed file, not to the weekly one checked above.
    EXPECT_TRUE(HasDamagedCopy(db::GetCommittedLogFileName("U1")));
}

}  // namespace log_store_cases
}  // namespace
