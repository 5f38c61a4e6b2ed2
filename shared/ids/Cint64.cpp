/*
 * Converts an identifier between one 64-bit number, two 32-bit halves, hexadecimal text and
 * archive bytes. Parsing, the part setters and loading all rebuild the value through the two-part
 * constructor, so the halves are joined in one place. Storing takes them apart again with the
 * getters.
 */
#include "shared/ids/Cint64.h"

#include <cstdio>
#include <limits>

namespace {

constexpr std::size_t kLowPartDigits = 8;
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Leading hexadecimal digits of text as a number; 0 with none, saturated at
// the largest 32-bit value when they do not fit.
std::uint32_t ReadHex(const std::string& text)
{
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so value stays below 2^36 and the 64-bit sum cannot wrap,
        // however long the text.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::numeric_limits<std::uint32_t>::max();
        }
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

Cint64::Cint64(std::uint32_t highPart, std::uint32_t lowPart)
    : m_value((static_cast<std::uint64_t>(highPart) << 32) | lowPart)
{
}

// The bits are kept: -1 becomes high and low parts of 0xFFFFFFFF.
Cint64::Cint64(std::int64_t value) : m_value(static_cast<std::uint64_t>(value)) {}

Cint64::Cint64(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    // Blank text leaves m_value at its initial 0, the unset identifier.
    if (first == std::string::npos) {
        return;
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    const std::string trimmed = text.substr(first, last - first + 1);
    // "1A0000002B" has 10 characters, so split is 2: high part 0x1A, low part 0x2B.
    const std::size_t split = trimmed.size() > kLowPartDigits ? trimmed.size() - kLowPartDigits : 0;
    *this = Cint64(split > 0 ? ReadHex(trimmed.substr(0, split)) : 0, ReadHex(trimmed.substr(split)));
}

void Cint64::operator++()
{
    // The largest value wraps to 0, which IsSet reports as unset.
    ++m_value;
}

void Cint64::operator++(int)
{
    ++m_value;
}

void Cint64::SetHighPart(std::uint32_t highPart)
{
    *this = Cint64(highPart, GetLowPart());
}

void Cint64::SetLowPart(std::uint32_t lowPart)
{
    *this = Cint64(GetHighPart(), lowPart);
}

std::string Cint64::GetFormattedString() const
{
    // Sixteen digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(m_value));
    return text;
}

void Cint64::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetHighPart() << GetLowPart();
        return;
    }
    // Read into locals first, so a throw on either part leaves the identifier unchanged.
    std::uint32_t highPart = 0;
    std::uint32_t lowPart = 0;
    ar >> highPart >> lowPart;
    *this = Cint64(highPart, lowPart);
}

CArchive& operator<<(CArchive& ar, Cint64& id)
{
    id.Serialize(ar);
    return ar;
}

CArchive& operator>>(CArchive& ar, Cint64& id)
{
    id.Serialize(ar);
    return ar;
}
