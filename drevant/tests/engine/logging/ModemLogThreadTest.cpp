/*
 * Drives a modem log thread end to end: a test queues messages as a unit's download would send
 * them, lets a logging period run to its stop, then reads the files left on disk. A period writes
 * to an active file. Without holes its fixes end in the weekly files; with holes the file stays
 * behind as the dormant one, holding placeholders that a later download can fill. The LogFiles
 * tests need no log thread: they plant an active file and call recovery or commit directly. A log
 * store and a services recorder must exist before the code under test runs, because it writes
 * below the store's root and reports damage to the recorder.
 */
#include "drevant/engine/logging/ModemLogThread.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"

#include <gtest/gtest.h>

namespace drevant::test {
namespace {

namespace db = NOrbelDatabase;

// Class numbers as the record scanner reports them. A placeholder (kBad) takes 258 bytes; once a
// 50-byte fix is written into it, the other 208 bytes become a kFixPad record, so the scan still
// steps from record to record.
constexpr std::uint16_t kMap = 490, kHdr = 410, kFix = 411, kBad = 450, kFixPad = 451;
// Stands for the map's sequence number in the expected table. The loop that compares numbers
// starts at index 1, past the map.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr const char* kUnit = "U1";

// A modem log thread on a store of its own, fed through its source queue.
class ModemLogTest : public ::testing::Test {
protected:
    // Start must come before the other helpers, which use m_thread. The ASSERTs leave this
    // function only, so a test goes on to its next line after a failed start.
    void Start(std::uint32_t cacheSize = 400)
    {
        m_thread = std::make_unique<CModemLogThread>(&m_source, &m_realTime, cacheSize);
        ASSERT_TRUE(m_thread->ResumeThread());
        ASSERT_EQ(m_thread->WaitForThreadToStart(), kWaitObject0);
    }

    // Ownership leaves the unique_ptr before the first attempt, and the same raw pointer is
    // offered again until the queue takes it. A full queue therefore delays the test but loses no
    // record; the loop ends when the log thread has made room.
    void Queue(MessagePtr record)
    {
        CMessage* raw = record.release();
        while (m_source.Queue(raw) == eQueueFull)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // One call's download: a logging period over the records.
    void Download(std::vector<MessagePtr> records, bool reducedLogging = false)
    {
        // The period opens before the records are queued, so the thread is already draining
        // m_source when a long download fills it. The list has to end with an end record: nothing
        // else here stops the period, and the wait below would have no reason to return.
        m_thread->StartLogging(kUnit, reducedLogging);
        for (MessagePtr& record : records)
            Queue(std::move(record));
        m_thread->WaitForLoggingToStop();
    }

    // Reads and scans the whole file anew at each call, so two calls can differ if the thread
    // wrote in between.
    std::vector<StoredRecord> Records(const std::string& path) { return ScanRecords(ReadFileBytes(path)); }

    // Read without taking the file: the log thread may hold it.
    CGsmBadMessageMap MapOf(const std::string& path)
    {
        // The map is the first record of a log file, so one Next() is enough. A file that starts
        // with something else, or whose map fails its checksum, records a failure without ending
        // the test; in the first case an empty map is returned so that the caller has something to
        // compare.
        const std::string bytes = ReadFileBytes(path);
        logdb::RecordScanner scanner(bytes, 0);
        MessagePtr first = scanner.Next();
        const auto* map = dynamic_cast<const CGsmBadMessageMap*>(first.get());
        EXPECT_TRUE(map != nullptr && map->VerifyCheckSum()) << path;
        return map != nullptr ? *map : CGsmBadMessageMap();
    }

    static CSeqNumber Seq(std::uint16_t n) { return CSeqNumber(n, eSeqNumberRadix0); }

    ScopedLogStore m_store;
    EngineServicesRecorder m_services;
    MessageQueue m_source {20, 100};
    RealTimeQueue m_realTime {20, 100};
    // Declared after both queues, since the thread holds pointers to them: members are destroyed
    // in reverse order, so the thread goes first.
    std::unique_ptr<CModemLogThread> m_thread;
    const LogFileNames m_names = MakeLogFileNames(kUnit, false);
};

// Three calls work on one dormant file: the first leaves holes at 7 and 8, the second fills 7, the
// third fills 8 and adds 11. The fixes reach the weekly files only after the last hole is gone.
TEST_F(ModemLogTest, HolesGetPlaceholdersAndTheNextCallsFillThemInPlace)
{
    Start();
    {
        std::vector<MessagePtr> first;
        first.push_back(Header(4, At(1, 8)));
        for (std::uint16_t n : {5, 6, 9, 10})
            first.push_back(Fix(n, At(1, 8, n)));
        first.push_back(EndOfDownload(10));
        Download(std::move(first));
    }
    ASSERT_TRUE(fs::exists(m_names.dormant));
    // Expected order in the file: the map first, then numbers 4 to 10 without a break, with
    // placeholders where 7 and 8 belong. Sequence order in the file is what lets a late record be
    // written where it should stand.
    const std::vector<StoredRecord> holes {{kMap, kNone, 8222}, {kHdr, 4, 76},  {kFix, 5, 50},
                                           {kFix, 6, 50},       {kBad, 7, 258}, {kBad, 8, 258},
                                           {kFix, 9, 50},       {kFix, 10, 50}};
    ASSERT_EQ(Records(m_names.dormant).size(), holes.size());
    for (std::size_t i = 1; i < holes.size(); ++i) {
        EXPECT_EQ(Records(m_names.dormant)[i].classId, holes[i].classId) << i;
        EXPECT_EQ(Records(m_names.dormant)[i].sequence, holes[i].sequence) << i;
    }
    EXPECT_EQ(Records(m_names.dormant)[4].size, 258u);
    CGsmBadMessageMap map = MapOf(m_names.dormant);
    EXPECT_EQ(map.ConvertBitMapToSeqNumMap(), (std::vector<CSeqNumber> {Seq(7), Seq(8)}));
    CCallNotification notification;
    // The counts come from the period that has just ended. The total covers the holes as well: 10
    // - 4 = 6, though four fixes arrived.
    m_thread->UpdateCallNotification(notification);
    EXPECT_EQ(notification.GetLogBadMessageCount(), 2);
    EXPECT_EQ(notification.GetLogFirstBadMessage(), 7);
    EXPECT_EQ(notification.GetLogTotalMessageCount(), 6) << "4 to 10";
    EXPECT_FALSE(notification.GetAreMissingFixes());
    // Kept to show that filling a hole neither lengthens the file nor shifts the records behind
    // it.
    const auto sizeWithHoles = fs::file_size(m_names.dormant);

    // The next call sends 5 and 6 again (dropped) and 7: it fills its slot.
    {
        std::vector<MessagePtr> second;
        // Header 3 is not added to the file: the record count below grows by one, and that one is
        // the padding behind fix 7.
        second.push_back(Header(3, At(1, 8)));
        for (std::uint16_t n : {5, 6, 7})
            second.push_back(Fix(n, At(1, 8, n)));
        second.push_back(EndOfDownload(7));
        Download(std::move(second));
    }
    ASSERT_TRUE(fs::exists(m_names.dormant)) << "8 is still missing";
    EXPECT_EQ(fs::file_size(m_names.dormant), sizeWithHoles) << "nothing moved";
    const std::vector<StoredRecord> filled = Records(m_names.dormant);
    // The 258 bytes of placeholder 7 are now two records, 50 + 208, so nine records are found
    // where there were eight. Placeholder 8 moves from index 5 to index 6 but keeps its place in
    // the file.
    ASSERT_EQ(filled.size(), holes.size() + 1);
    EXPECT_EQ(filled[4], (StoredRecord {kFix, 7, 50}));
    EXPECT_EQ(filled[5].classId, kFixPad);
    EXPECT_EQ(filled[5].size, 208u);
    EXPECT_EQ(filled[6], (StoredRecord {kBad, 8, 258}));
    // The map on disk must follow the records: 7 is struck off and 8 stays marked.
    map = MapOf(m_names.dormant);
    EXPECT_EQ(map.ConvertBitMapToSeqNumMap(), (std::vector<CSeqNumber> {Seq(8)}));

    // Then 8, the rest again (dropped) and 11: the file is committed.
    {
        // 8 goes into its slot, 9 and 10 are already held, and 11 follows the last record. No hole
        // is left, so the dormant file disappears and its fixes, from all three calls, turn up
        // once each in the weekly files.
        std::vector<MessagePtr> third;
        third.push_back(Header(3, At(1, 8)));
        for (std::uint16_t n : {8, 9, 10, 11})
            third.push_back(Fix(n, At(1, 8, n)));
        third.push_back(EndOfDownload(11));
        Download(std::move(third));
    }
    EXPECT_FALSE(fs::exists(m_names.dormant));
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(m_thread->ReportBadMessageCount(), 0);
}

// Each row: the sequence numbers of one download after header 1 and the
// end record's number; what the weekly files or the dormant file hold.
TEST_F(ModemLogTest, RepeatsEndsAndMissingFixes)
{
    // One thread serves all rows, which also shows that a period carries nothing over from the one
    // before.
    Start();
    struct Case {
        const char* name;
        // Sequence numbers in the order sent, so repeats and jumps are written as they arrive.
        std::vector<std::uint16_t> fixes;
        std::uint16_t end;
        bool reduced;
        std::vector<std::uint16_t> weekly;  // fixes in the weekly files afterwards
        std::vector<std::uint16_t> dormantBad;
        bool missingFixes;
    };
    // In the second row 4 arrives after 2, which opens a hole at 3; the later 3 fills it and the
    // repeated 4 and 5 are dropped, so the period ends without holes. In the third row the end
    // record's number lies beyond the last fix, so 4 is known to be missing. The last two rows
    // differ in reduced logging alone: there a download without positions is not reported as
    // missing fixes.
    const Case cases[] = {
        {"repeat written once", {2, 2, 3, 2}, 3, false, {2, 3}, {}, false},
        {"a record missing from the download, sent again, fills its place", {2, 4, 5, 3, 4, 5}, 5, false,
         {2, 3, 4, 5}, {}, false},
        {"end after the last logged keeps a hole", {2, 3}, 5, false, {}, {4}, false},
        {"no position records", {}, 1, false, {}, {}, true},
        {"no position records, reduced logging", {}, 1, true, {}, {}, false},
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are emptied before a row. The dormant file of the third row has a hole, and
        // the next download would otherwise carry on with it.
        fs::remove_all(m_store.Root() + db::kPermanentLogFolder);
        fs::remove(m_names.dormant);
        std::vector<MessagePtr> download;
        download.push_back(Header(1, At(++day, 8)));
        // Each fix gets a later time than the one before, repeats included. In the first row, 2 is
        // sent with three different times and is still written once, so the sequence number
        // decides what is a repeat.
        int minute = 0;
        for (std::uint16_t n : c.fixes)
            download.push_back(Fix(n, At(day, 8, ++minute)));
        download.push_back(EndOfDownload(c.end));
        Download(std::move(download), c.reduced);
        EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), c.weekly);
        EXPECT_EQ(m_thread->ReportMissingFixes(), c.missingFixes);
        if (c.dormantBad.empty()) {
            EXPECT_FALSE(fs::exists(m_names.dormant));
        } else {
            ASSERT_TRUE(fs::exists(m_names.dormant));
            std::vector<CSeqNumber> bad;
            for (std::uint16_t n : c.dormantBad)
                bad.push_back(Seq(n));
            EXPECT_EQ(MapOf(m_names.dormant).ConvertBitMapToSeqNumMap(), bad);
            // The placeholder is also the last record of the file. The 4 is fixed here, so a new
            // row with another hole needs this line changed too.
            EXPECT_EQ(Records(m_names.dormant).back(), (StoredRecord {kBad, 4, 258}));
        }
    }
}

TEST_F(ModemLogTest, TheHoleAfterAnIncompleteDownloadIsFilledAndTheFileCommitted)
{
    Start();
    {
        // The unit's end names 4, which never came: a placeholder waits for it.
        std::vector<MessagePtr> first;
        // Header 1 and fixes 2 and 3 join up, so the only thing missing is what the end record
        // announces.
        first.push_back(Header(1, At(1, 8)));
        for (std::uint16_t n : {2, 3})
            first.push_back(Fix(n, At(1, 8, n)));
        first.push_back(EndOfDownload(4));
        Download(std::move(first));
    }
    ASSERT_TRUE(fs::exists(m_names.dormant));
    {
        // The next call resends from 4 and ends there: nothing is missing.
        std::vector<MessagePtr> second;
        // The header carries number 3, which a fix in the dormant file already has. That fix must
        // survive: the weekly files hold 2, 3 and 4 afterwards.
        second.push_back(Header(3, At(1, 8)));
        second.push_back(Fix(4, At(1, 8, 4)));
        second.push_back(EndOfDownload(4));
        Download(std::move(second));
    }
    EXPECT_FALSE(fs::exists(m_names.dormant));
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {2, 3, 4}));
}

// A dormant file is continued for its holes. One with a sound map and no holes has nothing to
// fill, so the download goes through a file of its own and the dormant one is left byte for byte
// as it was.
TEST_F(ModemLogTest, ADormantFileWithoutHolesIsNotTakenOver)
{
    Start();
    CGsmBadMessageMap clean;
    clean.InitialiseMap(At(1, 7), Seq(1));
    // Without a valid checksum the map would count as unreadable and the file would be set aside,
    // which is another test's case.
    clean.UpdateCheckSum();
    fs::create_directories(db::GetHoldingAreaFilePath(kUnit));
    {
        // The inner block closes the stream, so the bytes are on disk before they are read back
        // and before the thread looks at them.
        std::ofstream out(m_names.dormant, std::ios::binary);
        out << logdb::StoredBytes(clean);
    }
    const std::string before = ReadFileBytes(m_names.dormant);
    std::vector<MessagePtr> download;
    download.push_back(Header(1, At(2, 8)));
    download.push_back(Fix(2, At(2, 8, 1)));
    download.push_back(EndOfDownload(2));
    Download(std::move(download));
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {2}));
    EXPECT_EQ(ReadFileBytes(m_names.dormant), before);
}

TEST_F(ModemLogTest, AFlushPutsEveryQueuedRecordAndTheMapOnDisk)
{
    Start(400);
    // No end record follows yet, so the period stays open and the records are looked for in the
    // active file, not in the weekly ones.
    m_thread->StartLogging(kUnit, false);
    Queue(Header(1, At(2, 8)));
    Queue(Fix(2, At(2, 8, 1)));
    Queue(Fix(3, At(2, 8, 2)));
    // Returns once the records queued so far are written, or fails after five seconds. Four
    // records are then on disk: the map, the header and two fixes.
    ASSERT_TRUE(m_thread->FlushToDisk(std::chrono::milliseconds(5000)));
    const std::vector<StoredRecord> onDisk = Records(m_names.active);
    ASSERT_EQ(onDisk.size(), 4u);
    EXPECT_EQ(onDisk[3], (StoredRecord {kFix, 3, 50}));
    // The map must be written by the flush too, with 3 as its last number; a reader of the file
    // goes by it.
    EXPECT_EQ(MapOf(m_names.active).GetLastSequenceNumber(), Seq(3));
    // Ends the period, so that the second flush meets a thread that holds no file.
    Queue(EndOfDownload(3));
    m_thread->WaitForLoggingToStop();
    EXPECT_TRUE(m_thread->FlushToDisk(std::chrono::milliseconds(5000))) << "nothing held: answered at once";
}

// A period stopped by its owner, not by an end record, ends: the wait for the
// queue returns once the period took the records queued for it, and the wait
// for the stop once they are committed.
TEST_F(ModemLogTest, APeriodStoppedByItsOwnerEnds)
{
    Start();
    // Queued before any period is open: the records wait in m_source until StartLogging lets the
    // thread take them.
    Queue(Header(1, At(2, 8)));
    for (std::uint16_t n = 2; n <= 5; ++n)
        Queue(Fix(n, At(2, 8, n)));
    m_thread->StartLogging(kUnit, false);
    // This wait has to come before StopLogging. Stopping first could end the period with records
    // still in the queue, and the check for fixes 2 to 5 would then depend on timing.
    m_thread->WaitForEmptyMessageQueue();
    m_thread->StopLogging();
    EXPECT_TRUE(m_thread->WaitForLoggingToStop());
    EXPECT_FALSE(m_thread->IsLoggingRequested());
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {2, 3, 4, 5}));

    // Stopped before the thread took it up: the period ends all the same.
    m_thread->StartLogging(kUnit, false);
    // The thread may not have noticed the request yet. Both waits must still return, or an owner
    // that changes its mind at once would hang.
    m_thread->StopLogging();
    EXPECT_TRUE(m_thread->WaitForLoggingToStop());
    m_thread->WaitForEmptyMessageQueue();
}

TEST_F(ModemLogTest, MoreThanAThousandGapsInOneBatchAreAllKept)
{
    // 2000 is above the 1004 messages sent (a header, 1002 fixes and the end record), where the
    // default of 400 is not.
    Start(2000);
    std::vector<MessagePtr> download;
    download.push_back(Header(0, At(2, 1)));
    // Header 0 and the even numbers 2 to 2004 are sent, so every odd number from 1 to 2003 is a
    // gap.
    constexpr std::uint16_t kLast = 2004;  // 1002 gaps
    for (std::uint16_t n = 2; n <= kLast; n += 2)
        download.push_back(Fix(n, At(2, 1) + COleDateTimeSpan(0, 0, 0, n)));
    download.push_back(EndOfDownload(kLast));
    Download(std::move(download));
    ASSERT_TRUE(fs::exists(m_names.dormant));
    const std::vector<StoredRecord> records = Records(m_names.dormant);
    // The map plus numbers 0 to 2004: 1 + 2005 = 2006 records. Number n stands at index n + 1
    // because the map comes first.
    ASSERT_EQ(records.size(), 2u + kLast);
    for (std::uint16_t n = 0; n <= kLast; ++n) {
        ASSERT_EQ(records[n + 1].sequence, n);
        ASSERT_EQ(records[n + 1].classId, n == 0 ? kHdr : n % 2 == 0 ? kFix : kBad) << n;
    }
    EXPECT_EQ(MapOf(m_names.dormant).ReportBadMessageCount(), kLast / 2);
}

TEST_F(ModemLogTest, AnActiveFileLeftByACrashIsCommittedBeforeANewPeriod)
{
    // The thread starts before the file is planted, so it is the opening of the new period that
    // has to find it and commit it.
    Start();
    fs::create_directories(db::GetHoldingAreaFilePath(kUnit));
    {
        // A damaged map, three records and half of a fourth.
        std::ofstream out(m_names.active, std::ios::binary);
        // The zeros have the stored map's full size, so the records behind them begin at the
        // offset where they would in a sound file.
        out << std::string(kStoredMapSize, '\0');
        out << logdb::StoredBytes(*Header(1, At(3, 6))) << logdb::StoredBytes(*Fix(2, At(3, 6, 1)))
            << logdb::StoredBytes(*Fix(3, At(3, 6, 2))) << logdb::StoredBytes(*Fix(4, At(3, 6, 3))).substr(0, 20);
    }
    std::vector<MessagePtr> download;
    download.push_back(Header(5, At(3, 9)));
    download.push_back(Fix(6, At(3, 9, 1)));
    download.push_back(EndOfDownload(6));
    Download(std::move(download));
    // Fix 4 was cut after 20 bytes and is given up, while 2 and 3 are saved. The jump from 3 to
    // the new header's 5 opens no hole, because the old file was committed apart from the new
    // period.
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {2, 3, 6}));
}

TEST_F(ModemLogTest, AnUnreadableDormantMapIsSetAsideWithAnEvent)
{
    Start();
    fs::create_directories(db::GetHoldingAreaFilePath(kUnit));
    {
        std::ofstream out(m_names.dormant, std::ios::binary);
        // 9000 bytes is more than the map's 8222, so the file is unreadable by its content and not
        // for being short.
        out << std::string(9000, 'x');
    }
    std::vector<MessagePtr> download;
    download.push_back(Header(1, At(4, 9)));
    download.push_back(Fix(2, At(4, 9, 1)));
    download.push_back(EndOfDownload(2));
    Download(std::move(download));
    EXPECT_EQ(WeeklyFixes(m_store.Root(), kUnit), (std::vector<std::uint16_t> {2}));
    EXPECT_FALSE(fs::exists(m_names.dormant));
    // One damaged file gives one event, which names the unit; the file is renamed and not deleted,
    // so the path reported must exist.
    const auto events = m_services.events.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "DamagedLogFile");
    EXPECT_EQ(events[0].subject, kUnit);
    ASSERT_EQ(m_services.events.damagedFiles.size(), 1u);
    EXPECT_TRUE(fs::exists(m_services.events.damagedFiles[0]));
}

// The files of a holding area whose names mark them as set aside damaged.
std::vector<fs::path> DamagedFilesIn(const std::string& folder)
{
    // Looks at the folder itself and not below it. The folder must exist, or the iterator throws,
    // and the order of the result is unspecified.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

// The records of an active file of a header and 30 fixes in which fix 10
// has its class number overwritten, and the fixes that still read.
struct FixTenDamaged {
    // Header and fixes without a map: the callers put one in front, zeroed or sound, to choose
    // which case they test.
    std::string records;
    std::vector<std::uint16_t> readableFixes;
};

FixTenDamaged RecordsWithFixTenDamaged()
{
    constexpr std::uint16_t kFixes = 30;
    constexpr std::uint16_t kDamagedFix = 10;
    FixTenDamaged file {logdb::StoredBytes(*Header(0, At(6, 8))), {}};
    for (std::uint16_t n = 1; n <= kFixes; ++n) {
        if (n == kDamagedFix) {
            std::string fix = logdb::StoredBytes(*Fix(n, At(6, 8, n)));
            // The first two bytes of a record hold its class number. The length stays the same, so
            // fix 11 still begins where it would have; a reader that finds it again gets 29 of the
            // 30 fixes.
            fix[0] = '\xEE';
            fix[1] = '\xBE';
            file.records += fix;
            continue;
        }
        file.records += logdb::StoredBytes(*Fix(n, At(6, 8, n)));
        file.readableFixes.push_back(n);
    }
    return file;
}

// Checks that the active file is gone, kept whole under one damaged name,
// and reported once with that name.
void ExpectSetAsideOnceAsItWas(const std::string& folder, const LogFileNames& names, const std::string& bytes,
                               const EngineServicesRecorder& services)
{
    // The damaged file must be kept with its original bytes, map included, even though its
    // readable records were copied out. The name found in the folder and the name reported have to
    // match.
    EXPECT_FALSE(fs::exists(names.active));
    const std::vector<fs::path> aside = DamagedFilesIn(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(aside[0].string()), bytes) << "kept as it was";
    const auto events = services.events.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, "DamagedLogFile");
    EXPECT_EQ(events[0].subject, kUnit);
    ASSERT_EQ(services.events.damagedFiles.size(), 1u);
    EXPECT_EQ(services.events.damagedFiles[0], aside[0]);
}

// A crash left an active file with damage in it: recovery at start keeps
// every record that reads, keeps the file as it was under a damaged name
// and reports it once; a file of nothing but noise is set aside, never lost.
TEST(LogFiles, RecoveryStepsOverADamagedRecordAndSetsTheFileAside)
{
    const FixTenDamaged fixTen = RecordsWithFixTenDamaged();
    std::string noise(9000, '\0');
    // A fixed start value gives the same noise at each run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps by definition, and the top byte is used because the low
    // bits of such a generator repeat quickly.
    std::uint32_t state = 78;
    for (char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint16_t> weeklyFixes;
    };
    const Case cases[] = {{"one damaged record", std::string(kStoredMapSize, '\0') + fixTen.records,
                           fixTen.readableFixes},
                          {"random bytes", noise, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store and recorder for each case, so one case's damaged file or event is not
        // counted in the next.
        ScopedLogStore store;
        EngineServicesRecorder services;
        const LogFileNames names = MakeLogFileNames(kUnit, false);
        const std::string folder = db::GetHoldingAreaFilePath(kUnit);
        fs::create_directories(folder);
        // The stream is a temporary and closes at the end of the statement, so recovery reads a
        // complete file.
        std::ofstream(names.active, std::ios::binary) << c.bytes;

        RecoverAllHoldingAreas();

        EXPECT_EQ(WeeklyFixes(store.Root(), kUnit), c.weeklyFixes);
        ExpectSetAsideOnceAsItWas(folder, names, c.bytes, services);
    }
}

// The same damage in an active file committed while running (its map
// sound): every record after the damaged one reaches the weekly files too.
TEST(LogFiles, ACommitWhileRunningStepsOverADamagedRecordAndSetsTheFileAside)
{
    ScopedLogStore store;
    EngineServicesRecorder services;
    const LogFileNames names = MakeLogFileNames(kUnit, false);
    const std::string folder = db::GetHoldingAreaFilePath(kUnit);
    fs::create_directories(folder);
    CGsmBadMessageMap map;
    // Gives the map a checksum that verifies, so the commit starts from a sound map and the
    // damaged record is the sole fault it meets.
    map.UpdateCheckSum();
    const FixTenDamaged fixTen = RecordsWithFixTenDamaged();
    const std::string bytes = logdb::StoredBytes(map) + fixTen.records;
    std::ofstream(names.active, std::ios::binary) << bytes;

    // The commit reports success although a record was unreadable, since the others were merged
    // and the file was kept.
    EXPECT_TRUE(CommitAndMerge(names, false));

    EXPECT_EQ(WeeklyFixes(store.Root(), kUnit), fixTen.readableFixes);
    ExpectSetAsideOnceAsItWas(folder, names, bytes, services);
}

TEST(LogFiles, RecoveryAtEngineStartCoversBothNameSets)
{
    ScopedLogStore store;
    // Both files belong to one unit but carry different names and different fixes, 10 and 20.
    // Recovery that knew one name set alone would leave one of the two out.
    for (bool radio : {false, true}) {
        const LogFileNames names = MakeLogFileNames("R7", radio);
        fs::create_directories(db::GetHoldingAreaFilePath("R7"));
        std::ofstream out(names.active, std::ios::binary);
        out << std::string(kStoredMapSize, '\0') << logdb::StoredBytes(*Fix(radio ? 20 : 10, At(5, 6)));
    }
    EXPECT_EQ(fs::path(MakeLogFileNames("R7", true).active).filename(), "ActiveLogFile_.SAL");
    RecoverAllHoldingAreas();
    EXPECT_EQ(WeeklyFixes(store.Root(), "R7"), (std::vector<std::uint16_t> {10, 20}));
}

}  // namespace
}  // namespace drevant::test
