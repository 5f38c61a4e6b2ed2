// The identifier of every user-made object the office shares with units or
// keeps in its files: phonebook entries, user places, sets and their members.
//
// A 64-bit value made of a high and a low unsigned 32-bit part.
//
// Invariants:
// - The zero identifier (high 0, low 0) stands for "no identifier"; every
//   other value is an identifier, also one whose high part has its top bit
//   set (GetNumber hands it out negative). Ask IsSet, never the sign.
// - Identifiers order as unsigned 64-bit values (high part first, both parts
//   unsigned), although GetNumber hands the value out signed.
// - The text form is exactly 16 upper-case hexadecimal digits, and parsing
//   reads it (or any shorter hexadecimal text) back to the same identifier.
// - In an archive an identifier is 8 bytes: the high part, then the low
//   part, each a little-endian DWORD.
#pragma once

#include "platform/archive/Archive.h"
#include "platform/archive/Object.h"

#include <compare>
#include <cstdint>
#include <string>

// A CObject so that it archives like the framework's objects; it has no
// run-time class of its own and is never created by name.
class Cint64 : public CObject {
public:
    Cint64() = default;
    Cint64(std::uint32_t highPart, std::uint32_t lowPart);
    explicit Cint64(std::int64_t value);
    // Trimmed text: the last 8 characters are the low part, what stands
    // before them the high part, each read as hexadecimal up to the first
    // character that is not a hexadecimal digit (no digit reads 0; more than
    // 8 digits read 0xFFFFFFFF). Never fails.
    explicit Cint64(const std::string& text);
    ~Cint64() override = default;
    Cint64(const Cint64&) = default;
    Cint64& operator=(const Cint64&) = default;

    // Add one to the 64-bit value (a carry out of the low part goes into the
    // high part). Neither form returns the identifier.
    void operator++();
    void operator++(int);

    // False only for the zero identifier, which stands for none.
    bool IsSet() const { return m_value != 0; }
    std::int64_t GetNumber() const { return static_cast<std::int64_t>(m_value); }
    std::uint32_t GetHighPart() const { return static_cast<std::uint32_t>(m_value >> 32); }
    std::uint32_t GetLowPart() const { return static_cast<std::uint32_t>(m_value); }
    void SetHighPart(std::uint32_t highPart);
    void SetLowPart(std::uint32_t lowPart);

    // "000000000000001A" for twenty-six.
    std::string GetFormattedString() const;

    // Reads (loading) or writes (storing) the high and then the low part.
    // A failed read throws CArchiveException and leaves the identifier as it
    // was.
    void Serialize(CArchive& ar) override;

    friend bool operator==(const Cint64& a, const Cint64& b) { return a.m_value == b.m_value; }
    friend std::strong_ordering operator<=>(const Cint64& a, const Cint64& b)
    {
        return a.m_value <=> b.m_value;
    }

private:
    std::uint64_t m_value = 0;
};

// Both serialize the identifier in the archive's own direction.
CArchive& operator<<(CArchive& ar, Cint64& id);
CArchive& operator>>(CArchive& ar, Cint64& id);
