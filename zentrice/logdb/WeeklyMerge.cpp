// The committed file is distributed over the unit's weekly files.
//
// The committed file's records are read whole and grouped into runs: the
// consecutive records of one week. For each run not yet done (journal), the
// week's weekly file is created, appended to, or, when the run starts before
// the file's last time, merged into its tail: the file's records from the
// first one later than the run's first record (T) and the run's records not
// later than the file's last time (N) are written merged by key, the new
// record first on equal keys and no duplicate removed; the rest of the run
// follows unchanged. Then the header's times and count are brought up to
// date and the hour index is rebuilt from the first changed record on.
// Changes are worked out first for a batch of runs, journalled together,
// then written, so that a merge syncs each weekly file once and the journal
// once per batch.
//
// A weekly file without a header is moved aside as damaged and the week
// starts a new file. A weekly file whose tail holds a record that cannot be
// read is copied aside first; the unread rest is then no longer in it.

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PersistentLogHdr.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/MergeJournal.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/StoreFiles.h"

namespace NOrbelDatabase {

namespace {

constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kCommsIdPolled = "Polled";
constexpr std::size_t kTypicalStoredRecordSize = 50;
constexpr std::uint64_t kHeaderStoredSize = CMessage::kStoredClassIdSize + sizeof(SPersistentLogHdrRaw);

using logdb::MergeJournal;
using Stop = logdb::RecordScanner::Stop;

struct Span {
    std::uint64_t offset;
    std::size_t size;
    CMsgKey key;
};

struct Run {
    CYearWeekPeriod week;
    std::vector<std::size_t> members;  // indexes of spans
};

struct Placed {
    std::uint64_t offset;
    COleDateTime time;
};

std::vector<Span> ScanSpans(std::string_view bytes, std::uint64_t base, Stop& stop) {
    static thread_local CMessagePlacement placement;
    std::vector<Span> spans;
    spans.reserve(bytes.size() / kTypicalStoredRecordSize);
    logdb::RecordScanner scanner(bytes, base);
    while (MessagePtr record = scanner.Next(&placement)) {
        spans.push_back({scanner.LastOffset(), scanner.LastSize(), record->GetKey()});
    }
    stop = scanner.GetStop();
    return spans;
}

// The hour index from the first changed record on: an hour that already
// has an entry keeps it; later hours are found again from the records.
void RebuildHourIndex(CPersistentLogHdr& header, const std::vector<Placed>& records, const CYearWeekPeriod& week) {
    if (records.empty()) {
        return;
    }
    const long firstHour = week.GetHourIndex(records.front().time);
    COleDateTime boundary = CClock::GetSafeDateInPast();
    if (firstHour >= 0 && header.IsIndexSet(firstHour)) {
        header.ClearIndexingStartingAfter(firstHour);
        boundary = week.GetEndDateTimeOfHourIndex(firstHour);
    } else if (firstHour >= 0) {
        header.ClearIndexingStartingAt(firstHour);
    }
    for (const Placed& record : records) {
        if (record.time.GetStatus() != COleDateTime::valid || record.time < boundary) {
            continue;
        }
        const long hour = week.GetHourIndex(record.time);
        if (hour >= 0) {
            header.SetHourIndex(hour, static_cast<std::uint32_t>(record.offset));
            boundary = week.GetEndDateTimeOfHourIndex(hour);
        }
    }
}

std::optional<MergeJournal> LoadJournal(const std::string& path) {
    platform::ExclusiveFile file;
    if (file.Open(path, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting) !=
        platform::ExclusiveFile::OpenResult::Opened) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = logdb::ReadFrom(file, 0);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<MergeJournal> journal = MergeJournal::Decode(*bytes);
    if (!journal) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Merge journal %s cannot be read; ignored", path.c_str());
    }
    return journal;
}

// One weekly file's change, worked out before anything is written: the
// undo information the journal keeps, and the bytes that make the change.
struct PlannedChange {
    logdb::PendingChange undo;
    std::uint64_t writeAt = 0;  // where `bytes` go, then the pieces, one after the other
    std::string bytes;          // a new file's header, or an existing file's new tail
    std::vector<std::string_view> pieces;  // a new file's records, in the committed file
    std::uint64_t newLength = 0;
    std::string header;         // an existing file's new header; empty for a new file
    bool damaged = false;       // placed, but something was moved or copied aside
};

// Works out and makes the changes of runs to their weekly files. Planning
// reads weekly files only (damaged ones are moved or copied aside);
// applying writes one planned change and syncs it.
class WeeklyMerger {
public:
    WeeklyMerger(const std::string& committed, const std::vector<Span>& spans, const std::string& unitId,
                 bool backup)
        : m_committed(committed), m_spans(spans), m_unitId(unitId), m_backup(backup) {}

    // Nothing when the run cannot be placed now (logged).
    std::optional<PlannedChange> Plan(const Run& run, const std::string& path) {
        if (path.empty() || !NOrbelGlobals::EnsureDirectoryExists(GetPersistentLogWeekDirectory(run.week))) {
            CLog::AddToLog(CLog::Error, "NOrbelDatabase No weekly file for unit '%s' %s", m_unitId.c_str(),
                           run.week.GetFileDescriptor().c_str());
            return std::nullopt;
        }
        if (!logdb::FileExists(path)) {
            return PlanNewFile(path, run);
        }
        // Planning only reads the file, so the backup made after it still
        // holds the file as it was; a file it set aside (moved, or copied
        // whole) is backed up only within the budget.
        std::optional<PlannedChange> change = PlanMergeIntoExisting(path, run);
        if (m_backup && change) {
            BackupPersistentFile(path, change->damaged);
        }
        return change;
    }

    static bool Apply(const PlannedChange& change) {
        const bool isNew = change.undo.kind == logdb::PendingChange::Kind::NewFile;
        platform::ExclusiveFile file;
        const bool written =
            NOrbelGlobals::OpenExclusiveWithWait(file, change.undo.weeklyPath,
                                                 platform::ExclusiveFile::Access::ReadWrite,
                                                 isNew ? platform::ExclusiveFile::Disposition::CreateAlways
                                                       : platform::ExclusiveFile::Disposition::OpenExisting) &&
            WritePieces(file, change) &&
            (change.newLength >= change.undo.oldLength || logdb::TruncateTo(file, change.newLength)) &&
            (change.header.empty() || logdb::WriteAt(file, 0, change.header)) && logdb::SyncFile(file) &&
            file.Close();
        if (!written) {
            file.Close();
            CLog::AddToLog(CLog::Error, "NOrbelDatabase Cannot write weekly file %s", change.undo.weeklyPath.c_str());
        }
        return written;
    }

private:
    static bool WritePieces(platform::ExclusiveFile& file, const PlannedChange& change) {
        if (!logdb::WriteAt(file, change.writeAt, change.bytes)) {
            return false;
        }
        std::uint64_t at = change.writeAt + change.bytes.size();
        for (std::string_view piece : change.pieces) {
            if (!logdb::WriteAt(file, at, piece)) {
                return false;
            }
            at += piece.size();
        }
        return true;
    }

    std::string_view RecordBytes(std::size_t span) const {
        return std::string_view(m_committed).substr(static_cast<std::size_t>(m_spans[span].offset),
                                                    m_spans[span].size);
    }
    const CMsgKey& Key(std::size_t span) const { return m_spans[span].key; }

    PlannedChange PlanNewFile(const std::string& path, const Run& run) {
        const COleDateTime first = Key(run.members.front()).m_TimeStamp;
        const COleDateTime last = Key(run.members.back()).m_TimeStamp;
        CPersistentLogHdr header(first, last, run.week, static_cast<std::uint32_t>(run.members.size()));
        header.SetCommsId(kCommsIdPolled);
        if (!header.SetVehicleId(m_unitId)) {
            CLog::AddToLog(CLog::Warning, "NOrbelDatabase Unit id '%s' does not fit the weekly header",
                           m_unitId.c_str());
        }
        // The records go straight from the committed file, a piece per
        // stretch of consecutive records.
        PlannedChange change;
        std::vector<Placed> placed;
        placed.reserve(run.members.size());
        std::uint64_t at = kHeaderStoredSize;
        std::vector<std::string_view> records;
        for (std::size_t span : run.members) {
            placed.push_back({at, Key(span).m_TimeStamp});
            at += m_spans[span].size;
            const std::string_view bytes = RecordBytes(span);
            if (!records.empty() && records.back().data() + records.back().size() == bytes.data()) {
                records.back() = std::string_view(records.back().data(), records.back().size() + bytes.size());
            } else {
                records.push_back(bytes);
            }
        }
        RebuildHourIndex(header, placed, run.week);
        change.bytes = logdb::StoredBytes(header);
        change.pieces = std::move(records);

        change.undo.kind = logdb::PendingChange::Kind::NewFile;
        change.undo.weeklyPath = path;
        change.newLength = at;
        return change;
    }

    std::optional<PlannedChange> PlanMergeIntoExisting(const std::string& path, const Run& run) {
        platform::ExclusiveFile file;
        if (!NOrbelGlobals::OpenExclusiveWithWait(file, path, platform::ExclusiveFile::Access::Read,
                                                  platform::ExclusiveFile::Disposition::OpenExisting)) {
            return std::nullopt;
        }
        const std::optional<std::uint64_t> length = file.Size();
        const std::optional<std::string> headerBytes = logdb::ReadRange(file, 0, kHeaderStoredSize);
        if (!length || !headerBytes) {
            return std::nullopt;
        }
        logdb::RecordScanner headerScanner(*headerBytes, 0);
        MessagePtr headerRecord = headerScanner.Next();
        auto* header = dynamic_cast<CPersistentLogHdr*>(headerRecord.get());
        if (header == nullptr) {
            file.Close();
            logdb::MoveFileAside(path, "Failed to read CPersistentLogHdr from persistent file (updating), whilst "
                                       "Converting Committed File To Persistent Files");
            PlannedChange change = PlanNewFile(path, run);
            change.damaged = true;
            return change;
        }
        const std::uint64_t oldLength = *length;
        const COleDateTime first = Key(run.members.front()).m_TimeStamp;
        const COleDateTime headerLast = header->GetLastTimeStamp();

        // T: the file's records after the merge point; N: the run's records
        // not later than the file's last time.
        std::uint64_t mergePoint = oldLength;
        std::vector<Span> tail;
        std::string tailBytes;
        std::uint64_t tailBase = oldLength;
        std::size_t newCount = 0;
        bool tailDamaged = false;
        if (first < headerLast) {
            std::uint64_t start = header->GetFirstMessageFileOffset(first);
            if (start == CPersistentLogHdr::kNoOffset) {
                start = oldLength;  // no hour from the first record's hour on has records
            }
            if (start < kHeaderStoredSize || start > oldLength) {
                start = kHeaderStoredSize;
            }
            const std::optional<std::string> bytes = logdb::ReadFrom(file, start);
            if (!bytes) {
                return std::nullopt;
            }
            tailBytes = *bytes;
            tailBase = start;
            Stop stop = Stop::None;
            std::vector<Span> scanned = ScanSpans(tailBytes, start, stop);
            std::size_t firstLater = 0;
            while (firstLater < scanned.size() && !(scanned[firstLater].key.m_TimeStamp > first)) {
                ++firstLater;
            }
            tail.assign(scanned.begin() + static_cast<std::ptrdiff_t>(firstLater), scanned.end());
            tailDamaged = stop == Stop::Unreadable;
            // The first later record; with none, the unreadable record or the end.
            const std::uint64_t scannedEnd = scanned.empty() ? start : scanned.back().offset + scanned.back().size;
            mergePoint = !tail.empty() ? tail.front().offset : tailDamaged ? scannedEnd : oldLength;
            while (newCount < run.members.size() && !(Key(run.members[newCount]).m_TimeStamp > headerLast)) {
                ++newCount;
            }
        }
        if (tailDamaged) {
            logdb::CopyFileAside(path, "Unreadable record in weekly file");
        }

        PlannedChange change;
        std::vector<Placed> placed;
        const auto emit = [&](std::string_view bytes, const COleDateTime& time) {
            placed.push_back({mergePoint + change.bytes.size(), time});
            change.bytes += bytes;
        };
        const auto tailRecord = [&](std::size_t i) {
            return std::string_view(tailBytes).substr(static_cast<std::size_t>(tail[i].offset - tailBase),
                                                      tail[i].size);
        };
        std::size_t t = 0;
        std::size_t n = 0;
        while (t < tail.size() && n < newCount) {
            if (logdb::IsKeyGreater(Key(run.members[n]), tail[t].key)) {
                emit(tailRecord(t), tail[t].key.m_TimeStamp);
                ++t;
            } else {
                emit(RecordBytes(run.members[n]), Key(run.members[n]).m_TimeStamp);
                ++n;
            }
        }
        for (; t < tail.size(); ++t) {
            emit(tailRecord(t), tail[t].key.m_TimeStamp);
        }
        for (; n < run.members.size(); ++n) {
            emit(RecordBytes(run.members[n]), Key(run.members[n]).m_TimeStamp);
        }

        change.undo.kind = logdb::PendingChange::Kind::ExistingFile;
        change.undo.weeklyPath = path;
        change.undo.oldLength = oldLength;
        change.undo.changedFrom = mergePoint;
        change.undo.oldHeader = *headerBytes;
        if (mergePoint < oldLength) {
            const std::optional<std::string> bytes = logdb::ReadRange(file, mergePoint, oldLength);
            if (!bytes) {
                return std::nullopt;
            }
            change.undo.oldTail = *bytes;
        }

        const COleDateTime last = Key(run.members.back()).m_TimeStamp;
        if (last.GetStatus() == COleDateTime::valid && last > header->GetLastTimeStamp()) {
            header->SetLastTimeStamp(last);
        }
        if (first.GetStatus() == COleDateTime::valid && first < header->GetFirstTimeStamp()) {
            header->SetFirstTimeStamp(first);
        }
        header->SetMessageCount(header->GetMessageCount() + static_cast<std::uint32_t>(run.members.size()));
        RebuildHourIndex(*header, placed, run.week);
        change.writeAt = mergePoint;
        change.newLength = mergePoint + change.bytes.size();
        change.header = logdb::StoredBytes(*header);
        change.damaged = tailDamaged;
        return change;
    }

    const std::string& m_committed;
    const std::vector<Span>& m_spans;
    const std::string& m_unitId;
    bool m_backup;
};

std::vector<Run> GroupIntoRuns(const std::vector<Span>& spans, std::size_t& unplaceable) {
    std::vector<Run> runs;
    COleDateTime weekStart;
    COleDateTime weekEnd;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const COleDateTime& time = spans[i].key.m_TimeStamp;
        if (!logdb::IsPlaceableTime(time)) {
            ++unplaceable;
            continue;
        }
        if (runs.empty() || time < weekStart || time >= weekEnd) {
            const CYearWeekPeriod week(time);
            runs.push_back({week, {}});
            weekStart = week.GetStartOfPeriod();
            weekEnd = week.GetEndOfPeriod();
        }
        runs.back().members.push_back(i);
    }
    return runs;
}

}  // namespace

bool ConvertCommittedFileToPersistentFiles(const std::string& committedPath, const std::string& unitId,
                                           unsigned char* /*buffer*/, long /*bufferLength*/, bool backup) {
    // The committed file is read whole, so the caller's copy buffer is not needed.
    const std::string journalPath = committedPath + kJournalSuffix;
    std::optional<MergeJournal> journal = LoadJournal(journalPath);
    platform::ExclusiveFile file;
    if (!logdb::FileExists(committedPath) ||
        !NOrbelGlobals::OpenExclusiveWithWait(file, committedPath, platform::ExclusiveFile::Access::Read,
                                              platform::ExclusiveFile::Disposition::OpenExisting)) {
        // The committed file goes only once every run is in place, so a
        // journal left without it holds nothing to undo.
        if (journal) {
            logdb::RemoveFile(journalPath);
        }
        return false;
    }
    const std::optional<std::string> bytes = logdb::ReadFrom(file, 0);
    if (!bytes) {
        return false;
    }
    MergeJournal state;
    if (journal && journal->committedSize == bytes->size()) {
        // The changes under way when the merge stopped are undone and redone.
        if (!journal->UndoPending()) {
            return false;
        }
        state = *journal;
    }
    state.committedSize = bytes->size();

    logdb::RecordScanner scanner(*bytes, 0);
    const MessagePtr map = scanner.Next();
    if (!map || map->GetThisMessageType() != logdb::kBadMessageMapClassId) {
        file.Close();
        logdb::MoveFileAside(committedPath, "Failed to read CGsmBadMessageMap from committed file, whilst Converting "
                                            "Committed File To Persistent Files");
        logdb::RemoveFile(journalPath);
        return false;
    }
    Stop stop = Stop::None;
    const std::vector<Span> spans = ScanSpans(std::string_view(*bytes).substr(scanner.Offset()), scanner.Offset(), stop);
    std::size_t unplaceable = 0;
    const std::vector<Run> runs = GroupIntoRuns(spans, unplaceable);
    NOrbelGlobals::EnsureDirectoryExists(GetPersistentLogDirectory());

    WeeklyMerger merger(*bytes, spans, unitId, backup);
    bool whole = true;
    bool allPlaced = true;
    std::uint32_t next = 0;
    while (next < runs.size()) {
        // A batch: the changes of the next runs, each to a different weekly
        // file, journalled together before any of them is written.
        std::vector<PlannedChange> changes;
        std::vector<std::uint32_t> changedRuns;
        std::set<std::string> paths;
        for (; next < runs.size(); ++next) {
            if (state.doneRuns.count(next) != 0) {
                continue;
            }
            const std::string path = GetPersistentFilePath(runs[next].week, unitId);
            if (!paths.insert(path).second) {
                break;  // a second run for one file waits for the first to be written
            }
            std::optional<PlannedChange> change = merger.Plan(runs[next], path);
            if (!change) {
                allPlaced = false;
                continue;
            }
            changes.push_back(std::move(*change));
            changedRuns.push_back(next);
        }
        state.pending.clear();
        for (const PlannedChange& change : changes) {
            state.pending.push_back(change.undo);
        }
        if (changes.empty()) {
            continue;
        }
        if (!logdb::ReplaceFile(journalPath, state.Encode())) {
            allPlaced = false;
            break;
        }
        std::vector<logdb::PendingChange> notUndone;
        for (std::size_t k = 0; k < changes.size(); ++k) {
            if (WeeklyMerger::Apply(changes[k])) {
                whole = whole && !changes[k].damaged;
                state.doneRuns.insert(changedRuns[k]);
            } else {
                allPlaced = false;
                if (!changes[k].undo.Undo()) {
                    notUndone.push_back(changes[k].undo);
                }
            }
        }
        state.pending = std::move(notUndone);
    }
    if (!allPlaced) {
        logdb::ReplaceFile(journalPath, state.Encode());
        CLog::AddToLog(CLog::Error,
                       "NOrbelDatabase::ConvertCommittedFileToPersistentFiles() Not every record of %s could be "
                       "placed; the file stays for the next attempt",
                       committedPath.c_str());
        return false;
    }
    if (stop == Stop::Unreadable || unplaceable > 0) {
        logdb::CopyFileAside(committedPath, unplaceable > 0 ? "Undated records in committed file"
                                                            : "Unreadable record in committed file");
        whole = false;
    }
    file.Close();
    logdb::RemoveFile(committedPath);
    logdb::RemoveFile(journalPath);
    return whole;
}

bool PostProcessPersistentFile(platform::ExclusiveFile& file, std::uint64_t changedFrom,
                               const CYearWeekPeriod& week) {
    const std::optional<std::string> headerBytes = logdb::ReadRange(file, 0, kHeaderStoredSize);
    logdb::RecordScanner headerScanner(headerBytes ? std::string_view(*headerBytes) : std::string_view(), 0);
    MessagePtr record = headerScanner.Next();
    auto* header = dynamic_cast<CPersistentLogHdr*>(record.get());
    if (header == nullptr) {
        CLog::AddToLog(CLog::Error,
                       "PostProcessPersistentFile() Failed to read CPersistentLogHdr from persistent file, whilst "
                       "Post Processing Persistent File");
        return false;
    }
    const std::optional<std::string> bytes = logdb::ReadFrom(file, std::max(changedFrom, kHeaderStoredSize));
    if (!bytes) {
        return false;
    }
    Stop stop = Stop::None;
    std::vector<Placed> placed;
    for (const Span& span : ScanSpans(*bytes, std::max(changedFrom, kHeaderStoredSize), stop)) {
        placed.push_back({span.offset, span.key.m_TimeStamp});
    }
    RebuildHourIndex(*header, placed, week);
    return logdb::WriteAt(file, 0, logdb::StoredBytes(*header));
}

}  // namespace NOrbelDatabase
