#include "drevant/engine/logging/ActiveLogFile.h"

#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/EngineServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/RecordResync.h"
#include "zentrice/logdb/StoreFiles.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace drevant {

namespace db = NOrbelDatabase;
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kDownloadHeaderClass = 410;
constexpr std::uint16_t kPlaceholderClass = 450;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kJournalSuffix = ".journal";

std::string WithUnderscore(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "_";
    return path.substr(0, dot) + "_" + path.substr(dot);
}

// Raises the damaged-log event for a log file kept aside under `keptAs`.
void ReportDamagedLogFile(const std::string& unitId, const std::string& keptAs)
{
    if (IEventManager* events = Services().events)
        events->NotifyDamagedLogFile(unitId, keptAs, COleDateTime::GetCurrentTime());
}

bool OpenForUpdate(platform::ExclusiveFile& file, const std::string& path)
{
    return NOrbelGlobals::OpenExclusiveWithWait(file, path, platform::ExclusiveFile::Access::ReadWrite,
                                                platform::ExclusiveFile::Disposition::OpenExisting);
}

// A map for the records of a file: a download's window and bad numbers when
// the records begin with a download header, else the records' time range.
CGsmBadMessageMap RebuildMap(logdb::RecordScanner& scanner)
{
    CGsmBadMessageMap map;
    COleDateTime earliest = CClock::GetSafeDateInFuture();
    COleDateTime latest = CClock::GetSafeDateInPast();
    bool sequenced = false;
    bool first = true;
    while (MessagePtr record = scanner.Next()) {
        const COleDateTime time = record->GetTimeStamp();
        const bool dated = time.GetStatus() == COleDateTime::valid;
        if (first && record->GetThisMessageType() == kDownloadHeaderClass) {
            map.InitialiseMap(time, record->GetSequenceNumber());
            sequenced = true;
        } else if (sequenced) {
            const CSeqNumber number = record->GetSequenceNumber();
            if (number.IsValid() && number > map.GetLastSequenceNumber())
                map.SetLastSequenceNumber(number);
            if (record->GetThisMessageType() == kPlaceholderClass)
                map.SetMsgFlagAsBad(number);
            if (dated && time > map.GetLastTimeStamp())
                map.SetLastTimeStamp(time);
        } else if (dated) {
            earliest = std::min(earliest, time);
            latest = std::max(latest, time);
        }
        first = false;
    }
    if (!sequenced) {
        const CSeqNumber zero(0, eSeqNumberRadix0);
        map.SetSequencingRadix(eSeqNumberRadix0);
        map.UpdateMap(earliest, latest, zero, zero);
    }
    return map;
}

// The records of an active file sorted out: the stored bytes of every
// record that reads, the damaged spans between them, and where a record
// that a crash cut short begins (if one does).
struct ActiveRecords {
    std::string intact;
    logdb::DamageTally damage;
    std::optional<std::uint64_t> unfinishedAt;
};

ActiveRecords SortOutRecords(std::string_view bytes)
{
    using Kind = logdb::RecordResync::Piece::Kind;
    ActiveRecords found;
    logdb::RecordResync walker(bytes, kRecordsOffset);
    while (std::optional<logdb::RecordResync::Piece> piece = walker.Next()) {
        if (piece->kind == Kind::Record)
            found.intact.append(bytes.substr(piece->offset - kRecordsOffset, piece->size));
        else if (piece->kind == Kind::Unfinished)
            found.unfinishedAt = piece->offset;
        else
            found.damage.Add(*piece);
    }
    return found;
}

// Keeps a copy of the file as it was, under a damaged name, logs what was
// unreadable and raises the damaged-log event once; the caller then keeps
// only the records that read.
void KeepDamagedCopy(const std::string& path, const std::string& unitId, const ActiveRecords& found)
{
    ReportDamagedLogFile(unitId, logdb::CopyFileAside(path, found.damage.Describe("Active file").c_str()));
}

// Rewrites the map of a file a crash left, cuts off a record that was being
// written when it stopped, and steps over damaged records: every record that
// reads is kept, and a file with damaged bytes is first copied aside whole.
// False when the file cannot be opened or written, or holds nothing but
// damaged bytes (the caller sets it aside).
bool RepairActiveFile(const LogFileNames& names)
{
    const std::string& path = names.active;
    platform::ExclusiveFile file;
    if (!OpenForUpdate(file, path))
        return false;
    const std::optional<std::string> bytes = logdb::ReadFrom(file, kRecordsOffset);
    if (!bytes)
        return false;
    const ActiveRecords found = SortOutRecords(*bytes);
    if (found.unfinishedAt)
        CLog::AddToLog(CLog::Warning, "Active file %s ends in an unfinished record at %llu; cut there", path.c_str(),
                       static_cast<unsigned long long>(*found.unfinishedAt));
    logdb::RecordScanner scanner(found.intact, kRecordsOffset);
    CGsmBadMessageMap map = RebuildMap(scanner);
    if (!found.damage.Any()) {
        if (found.unfinishedAt && !logdb::TruncateTo(file, *found.unfinishedAt))
            return false;
        return WriteMapAtStart(file, map) && logdb::SyncFile(file) && file.Close();
    }
    if (found.intact.empty()) {
        CLog::AddToLog(CLog::Error, "Active file %s holds no record that can be read", path.c_str());
        return false;
    }
    KeepDamagedCopy(path, names.unitId, found);
    map.UpdateCheckSum();
    const std::string repaired = logdb::StoredBytes(map) + found.intact;
    file.Close();
    return logdb::ReplaceFile(path, repaired);
}

// Finishes a conversion or merge of these names that a crash interrupted.
bool CompleteWaitingCommit(const LogFileNames& names, bool backup)
{
    const std::string temporary = names.committed + kTemporarySuffix;
    if (logdb::FileExists(temporary)) {
        // Complete only once the active file is gone; else it is redone.
        if (logdb::FileExists(names.active))
            logdb::RemoveFile(temporary);
        else
            logdb::RenameFile(temporary, names.committed);
    }
    if (!logdb::FileExists(names.committed) && !logdb::FileExists(names.committed + kJournalSuffix))
        return true;
    std::vector<unsigned char> buffer(db::kMergeBufferSize);
    db::ConvertCommittedFileToPersistentFiles(names.committed, names.unitId, buffer.data(),
                                              static_cast<long>(buffer.size()), backup);
    return !logdb::FileExists(names.committed);
}

}  // namespace

LogFileNames MakeLogFileNames(const std::string& unitId, bool radio)
{
    LogFileNames names {unitId, db::GetActiveLogFileName(unitId), db::GetDormantLogFileName(unitId),
                        db::GetCommittedLogFileName(unitId)};
    if (radio && !names.active.empty()) {
        names.active = WithUnderscore(names.active);
        names.dormant = WithUnderscore(names.dormant);
        names.committed = WithUnderscore(names.committed);
    }
    return names;
}

bool WriteMapAtStart(platform::ExclusiveFile& file, CGsmBadMessageMap& map)
{
    map.UpdateCheckSum();
    return logdb::WriteAt(file, 0, logdb::StoredBytes(map));
}

std::optional<CGsmBadMessageMap> ReadMapAtStart(platform::ExclusiveFile& file)
{
    const std::optional<std::string> bytes = logdb::ReadRange(file, 0, kStoredMapSize);
    if (!bytes || bytes->size() != kStoredMapSize)
        return std::nullopt;
    logdb::RecordScanner scanner(*bytes, 0);
    MessagePtr record = scanner.Next();
    const auto* map = dynamic_cast<const CGsmBadMessageMap*>(record.get());
    if (map == nullptr || !map->VerifyCheckSum())
        return std::nullopt;
    return *map;
}

std::string SetDamagedLogFileAside(const std::string& path, const std::string& unitId, const std::string& why)
{
    const std::string movedTo = logdb::MoveFileAside(path, why.c_str());
    ReportDamagedLogFile(unitId, movedTo);
    return movedTo;
}

bool CommitAndMerge(const LogFileNames& names, bool backup)
{
    std::string setAside;
    const bool committed = db::ConvertActiveFileToCommittedFile(names.active, names.committed, &setAside);
    if (!setAside.empty())
        ReportDamagedLogFile(names.unitId, setAside);
    if (!committed) {
        // Nothing to commit (or moved aside as damaged): the period is over.
        logdb::RemoveFile(names.active);
        return true;
    }
    std::vector<unsigned char> buffer(db::kMergeBufferSize);
    return db::ConvertCommittedFileToPersistentFiles(names.committed, names.unitId, buffer.data(),
                                                     static_cast<long>(buffer.size()), backup);
}

bool RecoverHoldingArea(const LogFileNames& names, bool backup)
{
    if (names.active.empty())
        return false;
    if (!CompleteWaitingCommit(names, backup))
        return false;
    std::error_code error;
    const auto size = fs::file_size(names.active, error);
    if (error)
        return true;  // no active file
    if (size <= kStoredMapSize)
        return logdb::RemoveFile(names.active);
    CLog::AddToLog(CLog::Warning, "Recovering active file %s left by an earlier run", names.active.c_str());
    if (!RepairActiveFile(names)) {
        SetDamagedLogFileAside(names.active, names.unitId, "Active file left by an earlier run cannot be repaired");
        return true;
    }
    return CommitAndMerge(names, backup);
}

void RecoverAllHoldingAreas()
{
    const fs::path holding = fs::path(db::GetWorkingDirectory()) / db::kHoldingAreaFolder;
    const std::string prefix = db::kHoldingAreaPrefix;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(holding, error)) {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string unitId = folder.substr(prefix.size());
        if (!db::IsUnitIdSafeForPath(unitId))
            continue;
        RecoverHoldingArea(MakeLogFileNames(unitId, false), true);
        RecoverHoldingArea(MakeLogFileNames(unitId, true), false);
    }
}

}  // namespace drevant
