// The daily extraction over the real log database: a unit's weekly file
// written as a download would leave it, read back through the document's
// extraction source.
#include "comms/messages/BadMessageMap.h"
#include "comms/messages/InCabRecords.h"
#include "lumvex/facade/extraction/DocumentExtractionSource.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumvex::testing {
namespace {

// Points the log database at a temporary folder, lets Download produce the weekly files through
// the database's own conversions, and leaves the reading to the extraction source. The folders are
// a process-wide setting, so the earlier one is remembered and put back for the tests that follow.
class DocumentExtractionSourceTest : public FacadeTest {
protected:
    DocumentExtractionSourceTest()
    {
        // Read before the next line overwrites it.
        m_folderBefore = NOrbelDatabase::GetPersistentDirectory();
        NOrbelDatabase::SetBothLogDirectories(m_database.path().toStdString() + "/");
    }
    ~DocumentExtractionSourceTest() override { NOrbelDatabase::SetBothLogDirectories(m_folderBefore); }

    // Stores the records as a finished download of the unit.
    static bool Download(const std::string& unit, const std::vector<const CMessage*>& records)
    {
        // The map record goes first in the file, ahead of the caller's records, and covers 1 to 31
        // January 2026, the month in which the tests' records lie.
        CGsmBadMessageMap map;
        map.UpdateMap(COleDateTime(2026, 1, 1, 0, 0, 0), COleDateTime(2026, 1, 31, 0, 0, 0),
                      CSeqNumber(0, eSeqNumberRadix0), CSeqNumber(1, eSeqNumberRadix0));
        std::string bytes;
        std::vector<const CMessage*> all {&map};
        all.insert(all.end(), records.begin(), records.end());
        for (const CMessage* record : all) {
            // The stored forms are joined with nothing between them, so the file holds the records
            // in the order the caller listed them.
            const std::vector<std::uint8_t> stored = record->GetStoredForm();
            bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
        }
        const std::filesystem::path active = NOrbelDatabase::GetActiveLogFileName(unit);
        // An ofstream does not create missing folders, and the first conversion needs the
        // committed file's folder as well.
        std::filesystem::create_directories(active.parent_path());
        std::filesystem::create_directories(std::filesystem::path(NOrbelDatabase::GetCommittedLogFileName(unit)).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the conversion opens the file. Binary mode keeps them unchanged.
        std::ofstream(active, std::ios::binary) << bytes;
        // Two steps in a fixed order: active to committed, then committed to the persistent weekly
        // files. If the first fails the second is not tried, and false stands for either.
        return NOrbelDatabase::ConvertActiveFileToCommittedFile(NOrbelDatabase::GetActiveLogFileName(unit),
                                                                NOrbelDatabase::GetCommittedLogFileName(unit)) &&
               NOrbelDatabase::ConvertCommittedFileToPersistentFiles(NOrbelDatabase::GetCommittedLogFileName(unit),
                                                                     unit, nullptr, 0, true);
    }

    // Removed only after the destructor body has pointed the database elsewhere, since members go
    // after it.
    QTemporaryDir m_database;
    std::string m_folderBefore;
};

TEST_F(DocumentExtractionSourceTest, WritesTheUnitsInCabRecordsFromItsWeeklyFilesAndGivesTheLastRecordsTime)
{
    // All three records fall in one week, from Monday to Wednesday, and their sequence numbers
    // rise with their times.
    const CGsmDownloadLogin early(CSeqNumber(1, eSeqNumberRadix0), COleDateTime(2026, 1, 12, 7, 0, 0));
    const CGsmDownloadLogin inside(CSeqNumber(2, eSeqNumberRadix0), COleDateTime(2026, 1, 14, 8, 30, 0));
    const CGsmDownloadLogout later(CSeqNumber(3, eSeqNumberRadix0), COleDateTime(2026, 1, 14, 17, 45, 10));
    ASSERT_TRUE(Download("van01", {&early, &inside, &later}));
    document.AddUnit("van01");

    CDocumentExtractionSource source(backEnd);
    EXPECT_EQ(source.UnitIds(), std::vector<std::string> {"van01"});
    const std::string path = m_database.filePath("incab.txt").toStdString();
    platform::ExclusiveFile file;
    ASSERT_EQ(file.Open(path, platform::ExclusiveFile::Access::ReadWrite,
                        platform::ExclusiveFile::Disposition::CreateAlways),
              platform::ExclusiveFile::OpenResult::Opened);
    NOrbelDatabase::ExportStatus status;
    // The period covers more than seven weeks, of which one has a file; the weeks without one must
    // not be reported as damage, which the check of damagedFile below confirms.
    const COleDateTime last = source.Extract("van01", COleDateTime(2025, 12, 29, 0, 0, 0),
                                             COleDateTime(2026, 2, 20, 0, 0, 0), false, file, status);
    // The file is held exclusively, so it is let go before the ifstream opens the same path.
    file.Close();

    // The returned time is that of the logout, the newest record in the period, to the second.
    EXPECT_EQ(last.Format("%Y-%m-%d %H:%M:%S"), "2026-01-14 17:45:10");
    std::ifstream written(path);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_NE(text.str().find("/van01/"), std::string::npos);
    // After three leading digits the stamp runs day, month, year, hour and minute together: 14 01
    // 2026 08 30. Seconds are not in the searched text.
    EXPECT_NE(text.str().find("500140120260830"), std::string::npos);  // the log-on of 14/01 08:30
    EXPECT_NE(text.str().find("503140120261745"), std::string::npos);  // the log-off of 14/01 17:45
    EXPECT_FALSE(status.damagedFile);
    // Without the document's resources a unit has no mark.
    EXPECT_NE(source.GetLastExtracted("van01").GetStatus(), COleDateTime::valid);
}

TEST_F(DocumentExtractionSourceTest, APeriodStartingOnADayWithoutLaterRecordsStillReadsTheRestOfTheWeek)
{
    // Records on Monday 12/01 07:00 and Wednesday 14/01 08:30 and 17:45.
    const CGsmDownloadLogin monday(CSeqNumber(1, eSeqNumberRadix0), COleDateTime(2026, 1, 12, 7, 0, 0));
    const CGsmDownloadLogin wednesday(CSeqNumber(2, eSeqNumberRadix0), COleDateTime(2026, 1, 14, 8, 30, 0));
    const CGsmDownloadLogout evening(CSeqNumber(3, eSeqNumberRadix0), COleDateTime(2026, 1, 14, 17, 45, 10));
    ASSERT_TRUE(Download("van01", {&monday, &wednesday, &evening}));
    // The unit is not added to the document here: Extract gets the id directly and finds the
    // weekly file by it.
    CDocumentExtractionSource source(backEnd);
    // Each start lies after Monday's record and before Wednesday's evening one, so the three must
    // give the same last time. A reader that gave up when the first day had nothing left would
    // miss it.
    const struct {
        const char* name;
        COleDateTime from;
    } cases[] = {
        {"one second after Monday's record (the next daily run)", COleDateTime(2026, 1, 12, 7, 0, 1)},
        {"Tuesday, a day without records", COleDateTime(2026, 1, 13, 0, 0, 0)},
        {"Wednesday before its first record", COleDateTime(2026, 1, 14, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        // A new file object for each case: the one before leaves scope first, so the path is free
        // again, and CreateAlways starts it empty.
        platform::ExclusiveFile file;
        ASSERT_EQ(file.Open(m_database.filePath("incab.txt").toStdString(), platform::ExclusiveFile::Access::ReadWrite,
                            platform::ExclusiveFile::Disposition::CreateAlways),
                  platform::ExclusiveFile::OpenResult::Opened);
        NOrbelDatabase::ExportStatus status;
        // A failed time check lets the next case run, with its name in the message, whereas a
        // failed open above ends the test.
        const COleDateTime last =
            source.Extract("van01", c.from, COleDateTime(2026, 1, 20, 0, 0, 0), false, file, status);
        EXPECT_EQ(last.Format("%Y-%m-%d %H:%M:%S"), "2026-01-14 17:45:10") << c.name;
    }
}

}  // namespace
}  // namespace lumvex::testing
