/*
 * Marks sequence numbers as bad in a bitmap held inside a stored record, and lists them again in
 * log order. The setters write the raw record directly, while the count and the lists read it
 * through CUsedBitmap, which hides the bits past the extent. ReportFirstBadMessageInMap finds
 * where log order begins, ConvertBitMapToSeqNumMap walks one lap from there, and FormatDebugData
 * prints that lap. The radix byte decides the extent, the safe gap and how numbers compare.
 * InitialiseMap resets the record and sets that radix, so it has to come before any flags are set.
 */
#include "comms/messages/BadMessageMap.h"

#include <cstring>
#include <string>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"

namespace {

const CMessageClassRegistration<CGsmBadMessageMap> s_registration;

// Set bits of each nibble value.
constexpr std::uint8_t kBitsInNibble[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Answers -1 for a zero byte, which would spoil a number computed from it, so callers pass a
// non-zero byte. For 0x28 (bits 3 and 5) it gives 3.
int LowestSetBit(std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        if (byte & (1u << bit)) {
            return bit;
        }
    }
    return -1;
}

// A bad number in the debug text: "%05hu, " (five digits hold any 16-bit
// number), appended without a formatted string per number, as a full map
// lists up to 65,536 of them.
constexpr std::size_t kNumberDigits = 5;
constexpr const char* kListSeparator = ", ";
constexpr std::size_t kListedNumberLength = kNumberDigits + 2;
// Only a reserve for the radix text at the end; a longer text still fits, at the cost of one more
// allocation.
constexpr std::size_t kRadixTextRoom = 32;

void AppendListedNumber(std::string& text, std::uint16_t number) {
    char digits[kNumberDigits];
    // Digits are filled from the right, and the loop runs for all five places even once the number
    // has reached 0. That gives the leading zeros: 42 becomes "00042".
    for (std::size_t i = kNumberDigits; i-- > 0; number = static_cast<std::uint16_t>(number / 10)) {
        digits[i] = static_cast<char>('0' + number % 10);
    }
    text.append(digits, kNumberDigits).append(kListSeparator);
}

}  // namespace

// 0.0 as the unset time works with SetLastTimeStamp, which takes a time only when it is greater
// than the one held.
void CGsmBadMessageMap::SetTemplateFields(SGsmBadMessageMapRaw& raw) {
    raw.firstSequenceNumber = kNoSequenceNumber;
    raw.lastSequenceNumber = kNoSequenceNumber;
    raw.firstTimeStamp = 0.0;
    raw.lastTimeStamp = 0.0;
}

std::uint16_t CGsmBadMessageMap::GetExtentOfSequenceNumbers() const {
    return CSeqNumber::ExtentOfRadix(GetSequencingRadix());
}

std::uint16_t CGsmBadMessageMap::GetSafeGapInSequenceNumbers() const {
    return CSeqNumber::SafeGapOfRadix(GetSequencingRadix());
}

std::uint8_t CGsmBadMessageMap::CUsedBitmap::Byte(std::size_t i) const {
    // Needs i below Size(): past it the unsigned subtraction would wrap and the byte would come
    // back unmasked. With an extent of 20, byte 2 has 20 - 16 = 4 bits left, so the mask is 0x0F.
    const unsigned bitsInExtent = m_extent - i * 8;
    return bitsInExtent >= 8 ? m_bitmap[i] : static_cast<std::uint8_t>(m_bitmap[i] & ((1u << bitsInExtent) - 1));
}

void CGsmBadMessageMap::InitialiseMap(const COleDateTime& time, CSeqNumber first) {
    // Has to come first, as it resets the record and would undo the fields set below. An invalid
    // time leaves both stamps at their defaults.
    SetToDefault();
    if (time.GetStatus() == COleDateTime::valid) {
        m_raw.firstTimeStamp = time.m_dt;
        m_raw.lastTimeStamp = time.m_dt;
    }
    // The map keeps bare 16-bit numbers and one radix for both, so the radix of the first number
    // becomes that of the whole map.
    SetSequencingRadix(first.GetRadix());
    m_raw.firstSequenceNumber = first.Extract();
    m_raw.lastSequenceNumber = first.Extract();
}

// Each invalid argument leaves its field as it was. Valid ones overwrite without comparison, so
// this can move the last number or time back, which SetLastSequenceNumber and SetLastTimeStamp do
// not. The radix carried by the numbers is not stored.
void CGsmBadMessageMap::UpdateMap(const COleDateTime& firstTime, const COleDateTime& lastTime, CSeqNumber first,
                                  CSeqNumber last) {
    if (firstTime.GetStatus() == COleDateTime::valid) {
        m_raw.firstTimeStamp = firstTime.m_dt;
    }
    if (lastTime.GetStatus() == COleDateTime::valid) {
        m_raw.lastTimeStamp = lastTime.m_dt;
    }
    if (first.IsValid()) {
        m_raw.firstSequenceNumber = first.Extract();
    }
    if (last.IsValid()) {
        m_raw.lastSequenceNumber = last.Extract();
    }
}

void CGsmBadMessageMap::SetLastSequenceNumber(CSeqNumber n) {
    // Compared round the circle of the map's own radix, whatever radix n carries.
    const CSeqNumber offered(n.Extract(), GetSequencingRadix());
    // The "none" marker is tested first, so that a real number is not compared with 0xFFFF; an
    // empty map takes whatever is offered.
    if (m_raw.lastSequenceNumber == kNoSequenceNumber || offered > GetLastSequenceNumber()) {
        m_raw.lastSequenceNumber = n.Extract();
    }
}

void CGsmBadMessageMap::SetLastTimeStamp(const COleDateTime& t) {
    if (t.GetStatus() == COleDateTime::valid && t.m_dt > m_raw.lastTimeStamp) {
        m_raw.lastTimeStamp = t.m_dt;
    }
}

CSeqNumber CGsmBadMessageMap::GetFirstSequenceNumber() const {
    return CSeqNumber(m_raw.firstSequenceNumber, GetSequencingRadix());
}

CSeqNumber CGsmBadMessageMap::GetLastSequenceNumber() const {
    return CSeqNumber(m_raw.lastSequenceNumber, GetSequencingRadix());
}

bool CGsmBadMessageMap::SetFlag(CSeqNumber n, bool bad) {
    // The limit is the bitmap's size, not the radix's extent: a number past the extent but inside
    // the bitmap is stored, and the count and lists pass over it. The invalid number 0xFFFF falls
    // on byte 8191, one past the last, and is refused.
    const std::size_t byte = n.Extract() / 8;
    if (byte >= GetMapSize()) {
        CLog::AddToLog(CLog::Error, "CGsmBadMessageMap::SetMsgFlag() Sequence number %u outside the map",
                       static_cast<unsigned>(n.Extract()));
        return false;
    }
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (n.Extract() % 8));
    // Number 21 lies in byte 2 with mask 0x20; the other seven bits of the byte keep their state.
    m_raw.bitmap[byte] = static_cast<std::uint8_t>(bad ? (m_raw.bitmap[byte] | mask) : (m_raw.bitmap[byte] & ~mask));
    return true;
}

void CGsmBadMessageMap::SetMsgFlagAsBad(CSeqNumber n) { SetFlag(n, true); }

void CGsmBadMessageMap::SetMsgFlagAsGood(CSeqNumber n) { SetFlag(n, false); }

bool CGsmBadMessageMap::IsMsgFlaggedAsBad(CSeqNumber n) const {
    const std::size_t byte = n.Extract() / 8;
    return byte < GetMapSize() && (m_raw.bitmap[byte] & (1u << (n.Extract() % 8))) != 0;
}

// Clears the bytes past the extent too, so no old flag can show up if the radix changes later. The
// numbers, times and radix stay.
void CGsmBadMessageMap::CleanUpBadMsgFlags() { std::memset(m_raw.bitmap, 0, sizeof m_raw.bitmap); }

// Adds up two table lookups per byte: 0xB1 gives 1 for the low nibble and 3 for the high one, 4 in
// all. Even a full map of 65,528 bits fits the 16-bit result.
std::uint16_t CGsmBadMessageMap::ReportBadMessageCount() const {
    unsigned count = 0;
    const CUsedBitmap used = UsedBitmap();
    for (std::size_t i = 0, n = used.Size(); i < n; ++i) {
        const std::uint8_t byte = used.Byte(i);
        count += kBitsInNibble[byte & 0x0F] + kBitsInNibble[byte >> 4];
    }
    return static_cast<std::uint16_t>(count);
}

// Works in whole bytes. Take an extent of 128, a safe gap of 64 (8 bytes) and bad numbers in bytes
// 1 and 15. The walk meets byte 1, then counts bytes 2 to 9 as empty and stops at 10. The search
// from 10 reaches byte 15 first, so its number is reported ahead of those in byte 1.
CSeqNumber CGsmBadMessageMap::ReportFirstBadMessageInMap() const {
    const eSeqNumberRadix radix = GetSequencingRadix();
    const CSeqNumber none(kNoSequenceNumber, radix);
    const CUsedBitmap used = UsedBitmap();
    const std::size_t n = used.Size();
    const std::size_t gap = GetSafeGapInSequenceNumbers() / 8;
    if (n == 0) {
        return none;
    }
    // 1. Walk round until an empty stretch of a safe gap ends, or back to the
    //    first non-empty byte.
    std::size_t position = 0, empty = 0, stop = n;
    bool seenNonEmpty = false;
    // Two laps are enough: up to one to meet the first non-empty byte and one more to return to
    // it. Until then stop is n, which position can't reach.
    for (std::size_t steps = 0; steps <= 2 * n; ++steps) {
        if (used.Byte(position) == 0) {
            ++empty;
        } else {
            empty = 0;
            if (!seenNonEmpty) {
                seenNonEmpty = true;
                stop = position;
            }
        }
        position = (position + 1) % n;
        if (empty >= gap || position == stop) {
            break;
        }
    }
    // 2.-4. From there, the first non-empty byte before coming round again.
    const std::size_t before = position == 0 ? n - 1 : position - 1;
    while (used.Byte(position) == 0) {
        if (position == before) {
            return none;
        }
        position = (position + 1) % n;
    }
    // The loop above ends only on a non-zero byte, so LowestSetBit can't give -1 here.
    return CSeqNumber(static_cast<std::uint16_t>(position * 8 + LowestSetBit(used.Byte(position))), radix);
}

// One lap of the used bytes from the one holding the first bad number, wrapping at the end, so
// each set bit is listed once. If that byte is 15 of 16, the numbers from 120 up come first and
// those from byte 0 follow.
std::vector<CSeqNumber> CGsmBadMessageMap::ConvertBitMapToSeqNumMap() const {
    std::vector<CSeqNumber> numbers;
    const CSeqNumber first = ReportFirstBadMessageInMap();
    if (!first.IsValid()) {
        return numbers;
    }
    const eSeqNumberRadix radix = GetSequencingRadix();
    const CUsedBitmap used = UsedBitmap();
    const std::size_t n = used.Size();
    numbers.reserve(ReportBadMessageCount());
    for (std::size_t i = 0, byte = first.Extract() / 8; i < n; ++i, byte = (byte + 1) % n) {
        const std::uint8_t bits = used.Byte(byte);
        for (int bit = 0; bit < 8; ++bit) {
            if (bits & (1u << bit)) {
                numbers.emplace_back(static_cast<std::uint16_t>(byte * 8 + bit), radix);
            }
        }
    }
    return numbers;
}

std::string CGsmBadMessageMap::FormatDebugData() const {
    std::string text = FormatMessageText(
        "CGsmBadMessageMap:    %s ~ %s, BadMsgCnt=%05hu, FirstSeqNum=%05hu, LastSeqNum=%05hu, BadMsgs: ",
        NOrbelGlobals::FormatDebugDateTime(GetFirstTimeStamp()).c_str(),
        NOrbelGlobals::FormatDebugDateTime(GetLastTimeStamp()).c_str(), ReportBadMessageCount(),
        m_raw.firstSequenceNumber, m_raw.lastSequenceNumber);
    const std::vector<CSeqNumber> bad = ConvertBitMapToSeqNumMap();
    // Room for the whole list in one allocation: three bad numbers need 3 * 7 = 21 characters
    // besides the heading and the radix text.
    text.reserve(text.size() + bad.size() * kListedNumberLength + kRadixTextRoom);
    for (const CSeqNumber& number : bad) {
        AppendListedNumber(text, number.Extract());
    }
    return text + CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix());
}
