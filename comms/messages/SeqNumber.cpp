/*
 * Sequence numbers that count up to an extent and then restart at zero, with stepping, distance
 * and ordering that work across that wrap. The radix fixes the log size, the log size fixes the
 * extent, and the extent fixes the safe gap by which the ordering recognises a wrap. Stepping
 * copies the number and changes just its value, so the radix and the sizes carry over.
 */
#include "comms/messages/SeqNumber.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Log sizes of the four original log layouts, by radix 0-3.
constexpr std::uint16_t kClassicLogSizes[] = {1704, 1712, 2000, 1600};

}  // namespace

std::uint16_t CSeqNumber::LogSizeOfRadix(eSeqNumberRadix radix) {
    if (radix >= 0 && radix <= 3) {
        return kClassicLogSizes[radix];
    }
    // Other radices count in hundreds: radix 20 gives 2000.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(radix) * 100u);
}

std::uint16_t CSeqNumber::ExtentOfRadix(eSeqNumberRadix radix) {
    const std::uint16_t logSize = LogSizeOfRadix(radix);
    // Guards the division below.
    if (logSize == 0) {
        return 0;
    }
    // Integer division keeps whole logs only, so the wrap to zero falls on a log boundary.
    return static_cast<std::uint16_t>(logSize * (s_wExtentLimit / logSize));
}

std::uint16_t CSeqNumber::SafeGapOfRadix(eSeqNumberRadix radix) {
    return static_cast<std::uint16_t>(ExtentOfRadix(radix) / 2 + 16);
}

CSeqNumber::CSeqNumber()
    : m_wValue(s_wInvalidValue), m_eRadix(eSeqNumberNoRadix), m_wLogSize(0), m_wExtent(0), m_wSafeGap(0) {}

CSeqNumber::CSeqNumber(std::uint16_t value, eSeqNumberRadix radix)
    : m_wValue(value),
      m_eRadix(radix),
      m_wLogSize(LogSizeOfRadix(radix)),
      m_wExtent(ExtentOfRadix(radix)),
      m_wSafeGap(SafeGapOfRadix(radix)) {}

CSeqNumber CSeqNumber::GetNextSequenceNumber() const { return GetSequenceNumberPlusScalar(1); }

CSeqNumber CSeqNumber::GetPrevSequenceNumber() const {
    const std::uint16_t extent = GetExtentOfSequenceNumbers();
    // With no extent there is no wrap point, so the number comes back unchanged; going on would
    // turn 0 into 65535.
    if (extent == 0) {
        return *this;
    }
    CSeqNumber previous(*this);
    previous.m_wValue = m_wValue == 0 ? static_cast<std::uint16_t>(extent - 1) : static_cast<std::uint16_t>(m_wValue - 1);
    return previous;
}

CSeqNumber CSeqNumber::GetSequenceNumberPlusScalar(std::uint16_t n) const {
    const std::uint16_t extent = GetExtentOfSequenceNumbers();
    // A zero extent would make the modulo below divide by zero.
    if (extent == 0) {
        return *this;
    }
    CSeqNumber result(*this);
    // With extent 60000, 59990 plus 20 gives 10.
    result.m_wValue = static_cast<std::uint16_t>((static_cast<std::uint32_t>(m_wValue) + n) % extent);
    return result;
}

CSeqNumber& CSeqNumber::operator++() { return *this = GetNextSequenceNumber(); }

CSeqNumber CSeqNumber::operator++(int) {
    CSeqNumber old(*this);
    ++*this;
    return old;
}

CSeqNumber& CSeqNumber::operator--() { return *this = GetPrevSequenceNumber(); }

CSeqNumber CSeqNumber::operator--(int) {
    CSeqNumber old(*this);
    --*this;
    return old;
}

std::string CSeqNumber::StringifyRadix(eSeqNumberRadix radix) {
    if (radix == eSeqNumberNoRadix) {
        return "?";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(LogSizeOfRadix(radix)));
    return text;
}

std::string CSeqNumber::FormatRadixForDebugOutput(eSeqNumberRadix radix) { return StringifyRadix(radix); }

// Counts the steps forward from b to a, wrapping by a's extent; the radices are not compared. With
// extent 60000, 5 minus 59995 gives 10.
std::uint16_t operator-(const CSeqNumber& a, const CSeqNumber& b) {
    if (a.Extract() >= b.Extract()) {
        return static_cast<std::uint16_t>(a.Extract() - b.Extract());
    }
    return static_cast<std::uint16_t>(a.Extract() - b.Extract() + a.GetExtentOfSequenceNumbers());
}

bool operator==(const CSeqNumber& a, const CSeqNumber& b) {
    return a.GetRadix() == b.GetRadix() && a.Extract() == b.Extract();
}

bool operator!=(const CSeqNumber& a, const CSeqNumber& b) { return !(a == b); }

bool operator>(const CSeqNumber& a, const CSeqNumber& b) {
    const int gap = (a.GetRadix() == eSeqNumberNoRadix || a.GetRadix() != b.GetRadix())
                        ? CSeqNumber::s_wForeignRadixGap
                        : a.GetSafeGapInSequenceNumbers();
    const int distance = std::abs(static_cast<int>(a.Extract()) - static_cast<int>(b.Extract()));
    // Values further apart than the gap are taken to lie on either side of the wrap. With extent
    // 60000 and its gap of 30016, 5 ranks above 59995.
    if (distance <= gap) {
        return a.Extract() > b.Extract();
    }
    return a.Extract() < b.Extract();  // a went round the wrap point
}

bool operator>=(const CSeqNumber& a, const CSeqNumber& b) { return a == b || a > b; }
bool operator<(const CSeqNumber& a, const CSeqNumber& b) { return a != b && !(a > b); }
bool operator<=(const CSeqNumber& a, const CSeqNumber& b) { return !(a > b); }
