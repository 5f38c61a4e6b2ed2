/*
 * Splits a byte range into readable records and the unreadable stretches between them, and sums up
 * the latter for a report. Next() trusts a record at the current boundary without testing its
 * checksum, but after a failure it accepts a new boundary only where a checksum verifies. The
 * offsets used inside are relative to the range; m_base is added only when a piece is made.
 */
#include "zentrice/logdb/RecordResync.h"

#include "comms/messages/MessageClassTable.h"
#include "comms/messages/RecordWords.h"

#include <cstdio>

namespace logdb {

namespace {

constexpr std::size_t kClassIdSize = CMessage::kStoredClassIdSize;

// The class row named by the two bytes at `at`, when it is one the stored
// record factory reads back; null otherwise (and for fewer than two bytes).
const MessageClassInfo* StoredClassAt(std::string_view bytes, std::size_t at)
{
    // The length is tested first because the subtraction would wrap around for a range shorter
    // than a class id.
    if (bytes.size() < kClassIdSize || at > bytes.size() - kClassIdSize) {
        return nullptr;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    const MessageClassInfo* info = MessageClassTable::FindByClassId(RecordWords::Read(p));
    return info != nullptr && info->storedForm ? info : nullptr;
}

}  // namespace

MessagePtr RecordResync::RecordAt(std::size_t at) const
{
    const MessageClassInfo* info = StoredClassAt(m_bytes, at);
    // A class found at `at` means that at least its id fits, so the subtraction cannot wrap.
    if (info == nullptr || m_bytes.size() - at < kClassIdSize + info->size) {
        return nullptr;  // checked first, so that the factory has nothing to log
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    const std::uint8_t* cursor = begin + at;
    return CMessage::CreateMessageFromBuffer(cursor, begin + m_bytes.size());
}

std::size_t RecordResync::FindSureRecord(std::size_t from) const
{
    for (std::size_t at = from; at < m_bytes.size(); ++at) {
        const MessagePtr record = RecordAt(at);
        // A record of a class without a checksum word cannot prove itself here, so it is passed
        // over and counted with the damaged bytes.
        if (record && record->HasCheckSumWord() && record->VerifyCheckSum()) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool RecordResync::IsCutShortRecordAt(std::size_t at) const
{
    // Needs `at` to be no greater than the size. With 30 bytes left, a class whose record takes 48
    // is cut short, as 30 is less than 2 + 48.
    const std::size_t left = m_bytes.size() - at;
    if (left < kClassIdSize) {
        return true;  // the write stopped inside the class id
    }
    const MessageClassInfo* info = StoredClassAt(m_bytes, at);
    return info != nullptr && left < kClassIdSize + info->size;
}

RecordResync::Piece RecordResync::Span(Piece::Kind kind, std::size_t from, std::size_t to) const
{
    return Piece {kind, m_base + from, to - from, nullptr};
}

std::optional<RecordResync::Piece> RecordResync::Next()
{
    const std::size_t at = m_position;
    if (at >= m_bytes.size()) {
        return std::nullopt;
    }
    // Reading.
    if (MessagePtr record = RecordAt(at)) {
        const std::size_t size = kClassIdSize + record->GetSize();
        m_position = at + size;
        return Piece {Piece::Kind::Record, m_base + at, size, std::move(record)};
    }
    // Searching.
    const std::size_t resume = FindSureRecord(at + 1);
    if (resume != std::string_view::npos) {
        m_position = resume;
        return Span(Piece::Kind::Damaged, at, resume);
    }
    m_position = m_bytes.size();
    return Span(IsCutShortRecordAt(at) ? Piece::Kind::Unfinished : Piece::Kind::Damaged, at, m_bytes.size());
}

void DamageTally::Add(const RecordResync::Piece& piece)
{
    // The count, not the offset, tells the first piece, since damage may start at offset 0. Every
    // piece passed in is counted, whatever its kind, so the caller must leave out readable
    // records.
    if (m_spans++ == 0) {
        m_firstAt = piece.offset;
    }
    m_bytes += piece.size;
}

std::string DamageTally::Describe(const char* what) const
{
    char text[200];
    std::snprintf(text, sizeof text, "%s holds %llu unreadable bytes in %zu places from offset %llu", what,
                  static_cast<unsigned long long>(m_bytes), m_spans, static_cast<unsigned long long>(m_firstAt));
    return text;
}

}  // namespace logdb
