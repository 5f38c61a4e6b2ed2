/*
 * Reads log files back into a message collection, answers whether a unit has data in a period, and
 * takes a weekly file from elsewhere into the store. The period functions cut their span into UTC
 * days, find the weekly file of each day and hand it to AppendMessagesFromLogFile, which uses the
 * hour index in the file's header to read only the part that day needs. Between them a time of day
 * of 0.0 means midnight as a start and the end of the day as an end. The wait for busy files is
 * one setting shared by all readers.
 */
#include "zentrice/logdb/LogReadBack.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PersistentLogHdr.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/RecordArena.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/StoreFiles.h"

namespace NOrbelDatabase {

namespace {

constexpr const char* kUnknownUnit = "Unknown";
constexpr const char* kFileErrorTitle = "File Error";
constexpr const char* kInvalidFileType = "Invalid File Type";
// ReadFirstRecord looks for a weekly header within this many bytes as well, so the header must not
// grow larger than the bad-message map.
constexpr std::uint64_t kFirstRecordMaxSize = CMessage::kStoredClassIdSize + sizeof(SGsmBadMessageMapRaw);
constexpr std::uint64_t kHeaderStoredSize = CMessage::kStoredClassIdSize + sizeof(SPersistentLogHdrRaw);

// Atomic because SetBusyFileWait may change them while other threads open files; a change applies
// from the next open on.
std::atomic<int> s_busyAttempts{kBusyFileAttempts};
std::atomic<long> s_busyIntervalMs{kBusyFileInterval.count()};

bool OpenForReading(platform::ExclusiveFile& file, const std::string& path) {
    return NOrbelGlobals::OpenExclusiveWithWait(file, path, platform::ExclusiveFile::Access::Read,
                                                platform::ExclusiveFile::Disposition::OpenExisting,
                                                s_busyAttempts.load(), std::chrono::milliseconds(s_busyIntervalMs.load()));
}

// The first record of a log file: its weekly header or bad-message map.
MessagePtr ReadFirstRecord(platform::ExclusiveFile& file, std::uint64_t& after) {
    const std::optional<std::string> bytes = logdb::ReadRange(file, 0, kFirstRecordMaxSize);
    if (!bytes) {
        return nullptr;
    }
    logdb::RecordScanner scanner(*bytes, 0);
    MessagePtr first = scanner.Next();
    // The first byte behind the first record, where the log's own records begin. It is not set
    // when the read fails, so the caller gives it a start value.
    after = scanner.Offset();
    return first;
}

std::unique_ptr<CPersistentLogHdr> ReadWeeklyHeader(const std::string& path) {
    platform::ExclusiveFile file;
    if (!OpenForReading(file, path)) {
        return nullptr;
    }
    const std::optional<std::string> bytes = logdb::ReadRange(file, 0, kHeaderStoredSize);
    // A failed read becomes an empty view, which leaves the scanner nothing to decode. The bytes
    // must outlive the scanner, which works on a view of them.
    logdb::RecordScanner scanner(bytes ? std::string_view(*bytes) : std::string_view(), 0);
    const MessagePtr record = scanner.Next();
    const auto* header = dynamic_cast<const CPersistentLogHdr*>(record.get());
    // The header is copied because the scanned record is released on return.
    return header != nullptr ? std::make_unique<CPersistentLogHdr>(*header) : nullptr;
}

COleDateTime TimeOfDay(const COleDateTime& time) { return CClock::GetTimeOnly(time); }

bool IsEndOfDay(const COleDateTime& timeOfDay) {
    // Both 0.0 and the clock's end-of-day time stand for the end of the day. The second is
    // compared to one second, as times held as fractions of a day are seldom exactly equal.
    return timeOfDay.m_dt == 0.0 || CClock::AreTimesSameToOneSecond(timeOfDay, TimeOfDay(CClock::GetEndOfDayTime()));
}

void ReadDayIfPresent(const std::string& unitId, const COleDateTime& day, const COleDateTime& start,
                      const COleDateTime& end, CMessageCollection& collection) {
    const std::string path = GetPersistentFilePath(day, unitId);
    // A week without a file is normal and is skipped here; AppendMessagesFromLogFile would record
    // a read failure and show a message box for it.
    if (logdb::FileExists(path)) {
        collection.AppendMessagesFromLogFile(path, day, start, end);
    }
}

void ShowMessage(const std::string& text) {
    platform::UserServices().MessageBox("", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

}  // namespace

void SetBusyFileWait(int attempts, std::chrono::milliseconds interval) {
    s_busyAttempts = attempts;
    s_busyIntervalMs = static_cast<long>(interval.count());
}

void AppendMessagesOverUTCPeriodExactToDay(const std::string& unitId, const COleDateTime& start,
                                           const COleDateTime& end, CMessageCollection& collection) {
    collection.SetVehicleID(unitId);
    if (start > end) {
        return;
    }
    // Whole days are read whatever the times of day: from 3 May 14:00 to 5 May 00:00 reads all of
    // 3, 4 and 5 May.
    for (COleDateTime day = CClock::GetDateOnly(start); day <= end; day = CClock::AddOneDayToDateTime(day)) {
        ReadDayIfPresent(unitId, day, COleDateTime(0.0), COleDateTime(0.0), collection);
    }
}

void AppendMessagesOverUTCPeriodExactToHour(const std::string& unitId, const CChunk& period,
                                            CMessageCollection& collection) {
    collection.SetVehicleID(unitId);
    const int days = period.GetNumberOfDays();
    COleDateTime day = CClock::GetDateOnly(period.GetStart());
    for (int i = 0; i < days; ++i, day = CClock::AddOneDayToDateTime(day)) {
        // Only the first day takes the period's start time and only the last its end time; a
        // period of one day takes both. Over three days from 06:00 to 18:00 the middle day is read
        // whole.
        const COleDateTime start = i == 0 ? TimeOfDay(period.GetStart()) : COleDateTime(0.0);
        const COleDateTime end = i == days - 1 ? TimeOfDay(period.GetEnd()) : COleDateTime(0.0);
        ReadDayIfPresent(unitId, day, start, end, collection);
    }
}

std::vector<UtcDayShare> UtcSharesOfLocalDays(const COleDateTime& localStart, const COleDateTime& localEnd) {
    const COleDateTime start = CClock::ConvertSmartlyFromLocalToUTC(CClock::GetDateOnly(localStart));
    // The end is the midnight after the last local day and is itself excluded. At UTC+2 the local
    // day 10 May runs from 9 May 22:00 to 10 May 22:00 UTC and gives two shares: 9 May from 22:00,
    // and 10 May until 22:00.
    const COleDateTime end =
        CClock::ConvertSmartlyFromLocalToUTC(CClock::AddOneDayToDateTime(CClock::GetDateOnly(localEnd)));
    const COleDateTime firstDay = CClock::GetDateOnly(start);
    const COleDateTime lastDay = CClock::GetDateOnly(end);
    std::vector<UtcDayShare> shares;
    // The test must be strict: when the end falls on a UTC midnight, the day starting there would
    // get an end time of 0.0 and be read whole.
    for (COleDateTime day = firstDay; day < end; day = CClock::AddOneDayToDateTime(day)) {
        shares.push_back({day, day == firstDay ? TimeOfDay(start) : COleDateTime(0.0),
                          day == lastDay ? TimeOfDay(end) : COleDateTime(0.0)});
    }
    return shares;
}

void AppendMessagesOverLocalPeriod(const std::string& unitId, const COleDateTime& localStart,
                                   const COleDateTime& localEnd, CMessageCollection& collection) {
    collection.SetVehicleID(unitId);
    for (const UtcDayShare& share : UtcSharesOfLocalDays(localStart, localEnd)) {
        ReadDayIfPresent(unitId, share.day, share.from, share.to, collection);
    }
}

bool DoesVehicleHaveDataInUTCPeriod(const std::string& unitId, const COleDateTime& start, const COleDateTime& end) {
    for (COleDateTime day = CClock::GetDateOnly(start); day <= end; day = CClock::AddOneDayToDateTime(day)) {
        const std::string path = GetPersistentFilePath(day, unitId);
        if (!logdb::FileExists(path)) {
            continue;
        }
        const std::unique_ptr<CPersistentLogHdr> header = ReadWeeklyHeader(path);
        // Only the header is read, since its day index already tells whether the day has records.
        // An unreadable header counts as no data.
        if (header && header->GetDayStartIndex(day) != -1) {
            return true;
        }
    }
    return false;
}

bool DoesVehicleHaveDataInLocalPeriod(const std::string& unitId, COleDateTime start, COleDateTime end) {
    const long toLocal = CClock::GetUTCToLocalMappingInMinutes();
    // West of UTC a local day ends on the next UTC day, east of it on the previous one it begins:
    // at -300 minutes 10 May ends at 05:00 UTC on 11 May, at +120 it starts at 22:00 on 9 May.
    // Whole UTC days are tested, so data just outside the local period can also give true.
    if (toLocal < 0) {
        end = CClock::AddOneDayToDateTime(end);
    } else if (toLocal > 0) {
        start = CClock::SubtractOneDayFromDateTime(start);
    }
    return DoesVehicleHaveDataInUTCPeriod(unitId, start, end);
}

bool AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first, COleDateTime& last) {
    const std::unique_ptr<CPersistentLogHdr> header = ReadWeeklyHeader(path);
    if (!header) {
        const std::string text = "Failed to read Persistent Log Header from file: " + path + ".";
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::AdoptDatabaseFile() %s", text.c_str());
        ShowMessage(text);
        unitId.clear();
        return false;
    }
    // The results are filled in before the checks below, so the caller has them even when the file
    // is then refused.
    unitId = header->GetVehicleId();
    first = header->GetFirstTimeStamp();
    last = header->GetLastTimeStamp();
    // This id comes from the file's contents, so it is checked before it takes part in any path.
    if (!IsUnitIdSafeForPath(unitId)) {
        const std::string text = "The unit id in " + path + " cannot name a file. The file is not adopted.";
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::AdoptDatabaseFile() %s", text.c_str());
        ShowMessage(text);
        return false;
    }
    // The first time stamp alone decides the week folder and the file name.
    const CYearWeekPeriod week(first);
    const std::string destination = GetPersistentFilePath(week, unitId);
    NOrbelGlobals::EnsureDirectoryExists(GetPersistentLogWeekDirectory(week));
    if (destination.empty() || logdb::FileExists(destination)) {
        ShowMessage("Unit already has data for this period. Merge not possible, replace manually.");
        return false;
    }
    if (logdb::RenameFile(path, destination)) {
        return true;
    }
    std::error_code error;  // another file system: copy, then remove the source
    // The source is removed only after a complete copy. If just the removal fails, both files
    // remain and the result is false.
    if (std::filesystem::copy_file(path, destination, error) && logdb::RemoveFile(path)) {
        return true;
    }
    ShowMessage("The file " + path + " could not be moved to " + destination + ".");
    return false;
}

}  // namespace NOrbelDatabase

bool CMessageCollection::AppendMessagesFromLogFileForOneUTCDay(const std::string& path, const COleDateTime& day) {
    return AppendMessagesFromLogFile(path, day, COleDateTime(0.0), COleDateTime(0.0));
}

// Returns true only when at least one record was kept. False covers a day without data as well as
// a failure; failures to read are also recorded through NoteReadFailure.
bool CMessageCollection::AppendMessagesFromLogFile(const std::string& path, const COleDateTime& day,
                                                   const COleDateTime& startTime, const COleDateTime& endTime) {
    using namespace NOrbelDatabase;
    const COleDateTime date = CClock::GetDateOnly(day);
    const COleDateTime windowStart(date.m_dt + TimeOfDay(startTime).m_dt);
    const COleDateTime endOfDay = TimeOfDay(endTime);
    // On day 45000 a start of 0.25 and an end of 0.0 give the window 45000.25 to 45001.0; an end
    // of 0.75 would give 45000.75.
    const COleDateTime windowEnd = IsEndOfDay(endOfDay) ? COleDateTime(date.m_dt + 1.0)
                                                        : COleDateTime(date.m_dt + endOfDay.m_dt);
    if (m_analysisStart.GetStatus() != COleDateTime::valid) {
        m_analysisStart.m_dt = windowStart.m_dt;  // stays not valid until a record sets it
    }
    // Replaced on each call, while the start is kept once valid, so a run over several days should
    // go forward in time.
    m_analysisEnd = COleDateTime(date.m_dt + endOfDay.m_dt);

    platform::ExclusiveFile file;
    std::uint64_t afterFirst = 0;
    MessagePtr first = OpenForReading(file, path) ? ReadFirstRecord(file, afterFirst) : nullptr;
    if (!first) {
        CLog::AddToLog(CLog::Error, "CMessageCollection::AppendMessagesFromLogFile() Cannot read %s", path.c_str());
        NoteReadFailure(path);
        platform::UserServices().MessageBox(kFileErrorTitle, kInvalidFileType, platform::MessageIcon::Error,
                                            platform::MessageButtons::Ok);
        return false;
    }
    std::uint64_t startOffset = afterFirst;
    std::uint64_t endOffset = UINT64_MAX;
    if (const auto* header = dynamic_cast<const CPersistentLogHdr*>(first.get())) {
        m_unitId = header->GetVehicleId();
        if (day.GetStatus() == COleDateTime::valid) {
            const std::uint32_t start = header->GetDateHourStartFileOffset(windowStart);
            // Nothing is indexed for the window, which is an ordinary empty result and not a read
            // failure.
            if (start == CPersistentLogHdr::kNoOffset) {
                return false;
            }
            // Keeps the range from starting inside the header, which would be taken for a record.
            startOffset = std::max<std::uint64_t>(start, afterFirst);
            const std::uint32_t end = header->GetFirstMessageFileOffset(windowEnd);
            endOffset = end == CPersistentLogHdr::kNoOffset ? UINT64_MAX : end;
        }
    } else if (first->GetThisMessageType() == logdb::kBadMessageMapClassId) {
        // A file that begins with a bad-message map names no unit here and has no hour index, so
        // all its records are read whatever the requested times.
        m_unitId = kUnknownUnit;
    } else {
        return false;
    }
    first.reset();

    const std::optional<std::string> bytes = logdb::ReadRange(file, startOffset, endOffset);
    // The bytes are in memory by now, so the exclusive hold on the file ends before the slower
    // decoding.
    file.Close();
    if (!bytes) {
        NoteReadFailure(path);
        return false;
    }
    // The start offset lets the scanner report positions in the file, not in the buffer, for the
    // warning below.
    logdb::RecordScanner scanner(*bytes, startOffset);
    bool kept = false;
    CRecordArena& arena = ReadArena();
    while (MessagePtr record = scanner.Next(arena.Placement())) {
        // The append stands left of the || on purpose: the other way round, short-circuiting would
        // stop adding records after the first one kept.
        kept = AppendReadMessage(record) || kept;
    }
    // An unreadable record ends the scan, but the records read before it stay in the collection
    // and still count for the result.
    if (scanner.GetStop() == logdb::RecordScanner::Stop::Unreadable) {
        CLog::AddToLog(CLog::Warning, "CMessageCollection::AppendMessagesFromLogFile() Unreadable record at %llu in %s",
                       static_cast<unsigned long long>(scanner.Offset()), path.c_str());
    }
    if (kept) {
        UpdateTimeSpanFromMessages();
    }
    return kept;
}
