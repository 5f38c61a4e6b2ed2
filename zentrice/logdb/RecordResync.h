// Reading the stored records of a log file past damage.
//
// A log file is a run of stored records: a class id, then the record, whose
// size the class fixes. One damaged record (its class id overwritten, bytes
// lost in the middle) stops the plain scanner there, and every intact record
// after it would go with it. This walker finds them again and says exactly
// which bytes it could not read.
//
// It is a small state machine over the bytes:
// - Reading, at a record boundary: a record of a known class that fits in
//   the bytes is given as a record, and reading goes on after it. Anything
//   else (an unknown class, a record running past the end) starts
//   Searching.
// - Searching, one byte at a time from the byte after the failed boundary:
//   the first offset where a record of a known class fits and its checksum
//   word verifies is taken as the next boundary (damaged bytes pass that test
//   about once in 65,536 offsets that also name a known class). The bytes
//   passed over are given as one damaged piece, then Reading resumes there.
// - When Searching finds no boundary before the end, the rest is given as
//   one piece: unfinished when it is the start of a record of a known class
//   that runs past the end (a write a crash cut short), damaged otherwise.
//
// Invariants: the pieces cover the bytes exactly, in order, without overlap;
// every piece holds at least one byte, so the walk always ends; searching
// logs nothing, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comms/messages/Message.h"

namespace logdb {

class RecordResync {
public:
    struct Piece {
        enum class Kind { Record, Damaged, Unfinished };
        Kind kind;
        std::uint64_t offset;  // in the file
        std::size_t size;
        MessagePtr record;  // for Kind::Record
    };

    // The bytes start at file offset `base`.
    RecordResync(std::string_view bytes, std::uint64_t base) : m_bytes(bytes), m_base(base) {}

    // The next piece; nullopt after the last.
    std::optional<Piece> Next();

private:
    // The record of a known class that fits at `at`; null otherwise.
    MessagePtr RecordAt(std::size_t at) const;
    // The first offset from `from` where a record with a sound checksum
    // lies; npos when there is none.
    std::size_t FindSureRecord(std::size_t from) const;
    // The bytes from `at` are the start of a known record cut short.
    bool IsCutShortRecordAt(std::size_t at) const;
    Piece Span(Piece::Kind kind, std::size_t from, std::size_t to) const;

    std::string_view m_bytes;
    std::uint64_t m_base;
    std::size_t m_position = 0;
};

// The pieces a walk could not read, summed up for the one report a damaged
// file gets, however many places it is damaged in.
class DamageTally {
public:
    void Add(const RecordResync::Piece& piece);
    bool Any() const { return m_spans > 0; }
    // "<what> holds N unreadable bytes in K places from offset X".
    std::string Describe(const char* what) const;

private:
    std::size_t m_spans = 0;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_firstAt = 0;
};

}  // namespace logdb
