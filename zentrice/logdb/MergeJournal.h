// The journal of one committed file's merge (see LogConversion.h): which
// runs of records are in their weekly files, and the undo information of
// every weekly file about to be changed. Kept beside the committed file and
// replaced whole; it is on the disk before any weekly file it names changes.
//
// Encoding, little-endian: "KLJ2", committed file size (u64), done-run count
// (u32) and indexes (u32 each), pending-change count (u32), then for each
// pending change its kind (u32), the weekly path, old length (u64),
// changed-from offset (u64), old header bytes and old tail bytes, each text
// or byte block as a u64 length and its bytes. A journal that does not
// decode is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace logdb {

// What one weekly file looked like before a merge changed it.
struct PendingChange {
    enum class Kind : std::uint32_t { NewFile = 1, ExistingFile = 2 };

    Kind kind = Kind::NewFile;
    std::string weeklyPath;
    std::uint64_t oldLength = 0;
    std::uint64_t changedFrom = 0;
    std::string oldHeader;
    std::string oldTail;

    // Puts the weekly file back as it was; true when that is on the disk.
    // Undoing twice, or undoing a change that never started, is harmless.
    bool Undo() const;
};

struct MergeJournal {
    std::uint64_t committedSize = 0;
    std::set<std::uint32_t> doneRuns;
    std::vector<PendingChange> pending;

    std::string Encode() const;
    static std::optional<MergeJournal> Decode(const std::string& bytes);

    // Undoes every pending change; true when all are undone (the list is
    // then empty). A change that cannot be undone stays listed.
    bool UndoPending();
};

}  // namespace logdb
