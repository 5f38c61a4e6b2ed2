// The active file of a download becomes the committed file.
//
// Reading: the bad-message map first (without it the file is moved aside as
// damaged), then element 0 (normally the download header, kept whatever its
// time), then every record. A placeholder of a record that never arrived
// becomes an unknown-record marker at the last good time; a record without a
// valid time, or dated before 1999, is dropped. Bytes that do not read as a
// record (a damaged record, a record cut short) are stepped over: every
// record that reads, before and after them, is committed, and the file is
// copied aside as it was, with one report however many places are damaged.
//
// Ordering: a stable insertion by message key that costs one comparison for
// a record in order. When nothing was replaced, dropped, moved or damaged,
// the active file already is the committed file and is renamed.

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/RecordResync.h"
#include "zentrice/logdb/StoreFiles.h"

namespace NOrbelDatabase {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";

struct KeyedRecord {
    CMsgKey key;
    MessagePtr record;
};

struct ConversionFlags {
    bool replaced = false;
    bool dropped = false;
    bool moved = false;
    bool damaged = false;
    bool Any() const { return replaced || dropped || moved || damaged; }
};

// Insert each record after the last entry when it is not less; otherwise
// before the first entry it is less than (the last entry excluded), or just
// before the last entry.
std::vector<KeyedRecord> SortByKey(std::vector<KeyedRecord> kept, bool& moved) {
    std::vector<KeyedRecord> sorted;
    sorted.reserve(kept.size());
    for (KeyedRecord& entry : kept) {
        if (sorted.empty() || !logdb::IsKeyLess(entry.key, sorted.back().key)) {
            sorted.push_back(std::move(entry));
            continue;
        }
        std::size_t at = sorted.size() - 1;
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
            if (logdb::IsKeyLess(entry.key, sorted[i].key)) {
                at = i;
                break;
            }
        }
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        moved = true;
    }
    return sorted;
}

std::string UnitIdOfHoldingArea(const std::string& committedPath) {
    const std::string folder = std::filesystem::path(committedPath).parent_path().filename().string();
    const std::string prefix = kHoldingAreaPrefix;
    if (folder.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    const std::string unitId = folder.substr(prefix.size());
    return IsUnitIdSafeForPath(unitId) ? unitId : std::string();
}

// The records after the map, read past damaged bytes.
struct ReadableRecords {
    std::vector<MessagePtr> records;
    logdb::DamageTally damage;
};

ReadableRecords ReadPastDamage(std::string_view bytes, std::size_t from) {
    ReadableRecords found;
    logdb::RecordResync walker(bytes.substr(from), from);
    while (std::optional<logdb::RecordResync::Piece> piece = walker.Next()) {
        if (piece->kind == logdb::RecordResync::Piece::Kind::Record) {
            found.records.push_back(std::move(piece->record));
        } else {
            found.damage.Add(*piece);
        }
    }
    return found;
}

void GiveName(std::string* out, std::string name) {
    if (out != nullptr) {
        *out = std::move(name);
    }
}

bool WriteCommittedFile(const std::string& path, const std::string& bytes) {
    platform::ExclusiveFile file;
    if (!NOrbelGlobals::OpenExclusiveWithWait(file, path, platform::ExclusiveFile::Access::ReadWrite,
                                              platform::ExclusiveFile::Disposition::CreateAlways)) {
        return false;
    }
    return logdb::WriteAt(file, 0, bytes) && logdb::SyncFile(file) && file.Close();
}

// Finishes an earlier conversion that stopped half-way, then merges a
// committed file that an earlier merge left. False when a committed file is
// still waiting afterwards.
bool CompleteCommittedFile(const std::string& activePath, const std::string& committedPath,
                           const std::string& unitId) {
    const std::string temporary = committedPath + kTemporarySuffix;
    if (logdb::FileExists(temporary)) {
        // The temporary file is complete once the active file is gone.
        if (logdb::FileExists(activePath)) {
            logdb::RemoveFile(temporary);
        } else {
            logdb::RenameFile(temporary, committedPath);
        }
    }
    if (!logdb::FileExists(committedPath)) {
        // A journal left without its committed file belongs to a finished merge.
        ConvertCommittedFileToPersistentFiles(committedPath, unitId, nullptr, 0, false);
        return true;
    }
    if (unitId.empty()) {
        CLog::AddToLog(CLog::Error,
                       "NOrbelDatabase::ConvertActiveFileToCommittedFile() Committed file %s waits, but its unit "
                       "is not known",
                       committedPath.c_str());
        return false;
    }
    ConvertCommittedFileToPersistentFiles(committedPath, unitId, nullptr, 0, true);
    return !logdb::FileExists(committedPath);
}

}  // namespace

bool CompleteHoldingArea(const std::string& unitId) {
    const std::string committed = GetCommittedLogFileName(unitId);
    if (committed.empty()) {
        return false;
    }
    return CompleteCommittedFile(GetActiveLogFileName(unitId), committed, unitId);
}

bool ConvertActiveFileToCommittedFile(const std::string& activePath, const std::string& committedPath,
                                      std::string* setAside) {
    if (!CompleteCommittedFile(activePath, committedPath, UnitIdOfHoldingArea(committedPath))) {
        // The active file stays untouched behind the waiting committed file.
        return true;
    }
    platform::ExclusiveFile file;
    if (!NOrbelGlobals::OpenExclusiveWithWait(file, activePath, platform::ExclusiveFile::Access::Read,
                                              platform::ExclusiveFile::Disposition::OpenExisting)) {
        return false;
    }
    const std::optional<std::string> bytes = logdb::ReadFrom(file, 0);
    const std::string_view stored = bytes ? std::string_view(*bytes) : std::string_view();
    logdb::RecordScanner scanner(stored, 0);

    MessagePtr mapRecord = scanner.Next();
    auto* map = dynamic_cast<CGsmBadMessageMap*>(mapRecord.get());
    if (map == nullptr) {
        file.Close();
        GiveName(setAside, logdb::MoveFileAside(activePath, "Failed to read CGsmBadMessageMap from active file, "
                                                            "whilst Converting Active File To Committed File"));
        return false;
    }

    ConversionFlags flags;
    ReadableRecords readable = ReadPastDamage(stored, static_cast<std::size_t>(scanner.Offset()));
    flags.damaged = readable.damage.Any();
    if (flags.damaged) {
        GiveName(setAside, logdb::CopyFileAside(activePath, readable.damage.Describe("Active file").c_str()));
    }
    if (readable.records.empty()) {
        file.Close();
        return false;
    }
    MessagePtr& first = readable.records.front();
    const bool firstIsHeader = first->GetThisMessageType() == logdb::kDownloadHeaderClassId;
    COleDateTime lastGood = firstIsHeader ? first->GetTimeStamp() : COleDateTime(0.0);

    std::vector<KeyedRecord> kept;
    kept.push_back({first->GetKey(), std::move(first)});
    for (std::size_t i = 1; i < readable.records.size(); ++i) {
        MessagePtr record = std::move(readable.records[i]);
        if (record->GetThisMessageType() == logdb::kDownloadBadClassId) {
            record = logdb::MakeUnknownMarker(record->GetSequenceNumber(), lastGood);
            flags.replaced = true;
            if (!record) {
                flags.dropped = true;
                continue;
            }
        }
        const CMsgKey key = record->GetKey();
        if (!logdb::IsPlaceableTime(key.m_TimeStamp)) {
            flags.dropped = true;
            continue;
        }
        lastGood = key.m_TimeStamp;
        kept.push_back({key, std::move(record)});
    }

    if (kept.size() == 1 && firstIsHeader) {
        file.Close();
        CLog::AddToLog(CLog::Warning,
                       "NOrbelDatabase::ConvertActiveFileToCommittedFile() No Logged Data in Download. Active file=%s",
                       activePath.c_str());
        return false;
    }

    std::vector<KeyedRecord> sorted = SortByKey(std::move(kept), flags.moved);
    if (!flags.Any()) {
        file.Close();
        return logdb::RenameFile(activePath, committedPath);
    }

    const CMsgKey& firstKey = sorted.front().key;
    const CMsgKey& lastKey = sorted.back().key;
    map->UpdateMap(firstKey.m_TimeStamp, lastKey.m_TimeStamp, firstKey.m_SeqNumber, lastKey.m_SeqNumber);
    for (KeyedRecord& entry : sorted) {
        if (entry.record->GetThisMessageType() == logdb::kDownloadHeaderClassId) {
            logdb::SetDownloadHeaderTime(*entry.record, firstKey.m_TimeStamp);
            break;
        }
    }
    std::string out = logdb::StoredBytes(*map);
    for (const KeyedRecord& entry : sorted) {
        out += logdb::StoredBytes(*entry.record);
    }

    const std::string temporary = committedPath + kTemporarySuffix;
    if (!WriteCommittedFile(temporary, out)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::ConvertActiveFileToCommittedFile() Cannot write %s",
                       temporary.c_str());
        logdb::RemoveFile(temporary);
        return true;  // nothing lost: the active file stays for the next attempt
    }
    file.Close();
    return logdb::RemoveFile(activePath) && logdb::RenameFile(temporary, committedPath);
}

}  // namespace NOrbelDatabase
