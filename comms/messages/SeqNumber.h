// Unit sequence numbers, the ignition sequence byte and message keys.
//
// A unit numbers the records it logs with a 16-bit number that runs round a
// circular log. The log's size is told by the unit's radix; the numbers wrap
// at the largest whole number of log cycles that fits below 65528, so a
// number and its radix together say where a record lies in the log.
//
// Invariants:
// - A number's log size, extent and safe gap follow from its radix alone and
//   are fixed at construction; the value is kept as given (not reduced).
// - The default number is the invalid one: value 0xFFFF, no radix (255),
//   extent 0. It is never valid; stepping it leaves it unchanged (there is no
//   circle to step round).
// - Comparisons are wrap-aware: two numbers further apart than the safe gap
//   are taken to lie on either side of the wrap point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/datetime/COleDateTime.h"

enum eSeqNumberRadix : std::int32_t {
    eSeqNumberRadix0 = 0,  // log of 1704 records
    eSeqNumberRadix1 = 1,  // 1712
    eSeqNumberRadix2 = 2,  // 2000
    eSeqNumberRadix3 = 3,  // 1600
    // any other value n: a log of n x 100 records
    eSeqNumberNoRadix = 255,
};

class CSeqNumber {
public:
    static constexpr std::uint16_t s_wInvalidValue = 0xFFFF;
    // Numbers never reach this value: the largest extent lies below it.
    static constexpr std::uint16_t s_wExtentLimit = 65528;
    // Gap used when two numbers cannot be compared by their own safe gap.
    static constexpr std::uint16_t s_wForeignRadixGap = 1000;

    CSeqNumber();
    CSeqNumber(std::uint16_t value, eSeqNumberRadix radix);
    CSeqNumber(const CSeqNumber&) = default;
    CSeqNumber& operator=(const CSeqNumber&) = default;
    virtual ~CSeqNumber() = default;

    virtual std::uint16_t GetExtentOfSequenceNumbers() const { return m_wExtent; }
    virtual std::uint16_t GetSafeGapInSequenceNumbers() const { return m_wSafeGap; }

    std::uint16_t Extract() const { return m_wValue; }
    eSeqNumberRadix GetRadix() const { return m_eRadix; }
    std::uint16_t GetLogSize() const { return m_wLogSize; }
    bool IsValid() const { return m_wValue < m_wExtent; }

    CSeqNumber GetNextSequenceNumber() const;
    CSeqNumber GetPrevSequenceNumber() const;
    CSeqNumber GetSequenceNumberPlusScalar(std::uint16_t n) const;

    CSeqNumber& operator++();
    CSeqNumber operator++(int);
    CSeqNumber& operator--();
    CSeqNumber operator--(int);

    // The log size as text ("1704" ... ), "?" for no radix.
    static std::string StringifyRadix(eSeqNumberRadix radix);
    static std::string FormatRadixForDebugOutput(eSeqNumberRadix radix);

    // Log size, extent and safe gap of a radix (0 for all three only when the
    // radix gives an empty log).
    static std::uint16_t LogSizeOfRadix(eSeqNumberRadix radix);
    static std::uint16_t ExtentOfRadix(eSeqNumberRadix radix);
    static std::uint16_t SafeGapOfRadix(eSeqNumberRadix radix);

private:
    std::uint16_t m_wValue;
    eSeqNumberRadix m_eRadix;
    std::uint16_t m_wLogSize;
    std::uint16_t m_wExtent;
    std::uint16_t m_wSafeGap;
};

// Forward distance from b to a round a's circle.
std::uint16_t operator-(const CSeqNumber& a, const CSeqNumber& b);
bool operator==(const CSeqNumber& a, const CSeqNumber& b);
bool operator!=(const CSeqNumber& a, const CSeqNumber& b);
bool operator>(const CSeqNumber& a, const CSeqNumber& b);
bool operator>=(const CSeqNumber& a, const CSeqNumber& b);
bool operator<(const CSeqNumber& a, const CSeqNumber& b);
bool operator<=(const CSeqNumber& a, const CSeqNumber& b);

// The 8-bit sequence byte of ignition records.
class CIgnitionSeqNumber {
public:
    static std::uint8_t GetLogicalNext(std::uint8_t b) { return static_cast<std::uint8_t>(b + 1); }
    static bool IsSequenceOK(std::uint8_t previous, std::uint8_t next) { return next == GetLogicalNext(previous); }
};

// A record's time stamp and sequence number.
struct CMsgKey {
    COleDateTime m_TimeStamp;
    CSeqNumber m_SeqNumber;
};
