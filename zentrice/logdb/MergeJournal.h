// The journal of one committed file's merge (see LogConversion.h): which
// runs of records are in their weekly files, and the undo information of the
// one weekly file being changed. Kept beside the committed file and replaced
// whole at every step.
//
// Encoding, little-endian: "KLJ1", committed file size (u64), done-run count
// (u32) and indexes (u32 each), pending kind (u32), then for a pending change
// the weekly path, old length (u64), changed-from offset (u64), old header
// bytes and old tail bytes, each text or byte block as a u64 length and its
// bytes. A journal that does not decode is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace logdb {

struct MergeJournal {
    enum class Pending : std::uint32_t { None = 0, NewFile = 1, ExistingFile = 2 };

    std::uint64_t committedSize = 0;
    std::set<std::uint32_t> doneRuns;
    Pending pending = Pending::None;
    std::string weeklyPath;
    std::uint64_t oldLength = 0;
    std::uint64_t changedFrom = 0;
    std::string oldHeader;
    std::string oldTail;

    std::string Encode() const;
    static std::optional<MergeJournal> Decode(const std::string& bytes);

    // Puts the weekly file of a pending change back as it was; true when
    // there was nothing to undo or the undo is on the disk.
    bool UndoPending();
};

}  // namespace logdb
