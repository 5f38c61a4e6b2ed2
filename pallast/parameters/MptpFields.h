// What every MPTP parameter class does with its fields, written once.
//
// A parameter keeps one or more values, a valid flag per checked value and
// one changed flag. The setters here are shared by all classes:
// - a setter stores a value that differs from the held one and then marks
//   the parameter changed; no setter ever clears the mark (only ClearChanged
//   after a send, and a load, which starts from a fresh object), so a page
//   that stores every value again cannot lose an edit that is not sent yet;
// - a checked field's valid flag follows the value just stored;
// - texts travel inside "_"-separated configuration texts, so a text holding
//   "_" would split into parameters of its own: it is never valid;
// - a phone number left empty becomes "+", the absent number.
//
// MptpStore::Fields writes the value fields (never the flags) in the order
// the caller lists them, and reads them back after checking that the object
// was stored with schema 1 (CArchiveException::badSchema otherwise).
#pragma once

#include "platform/archive/Archive.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/time/FormatText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace MptpText {

inline constexpr char kSeparator = '_';
inline constexpr std::string_view kAbsentNumber = "+";

// Whether a text can stand inside a configuration text as one value.
inline bool IsSendable(std::string_view text) { return text.find(kSeparator) == std::string_view::npos; }

// printf-style formatting into a std::string.
using NTimeText::Format;

}  // namespace MptpText

namespace MptpField {

template <class T>
struct Range {
    T min;
    T max;
    bool Contains(T value) const { return value >= min && value <= max; }
};

// Stores a differing value and marks the parameter changed.
template <class T>
void Set(T& field, bool& changed, const T& value)
{
    if (field != value) {
        field = value;
        changed = true;
    }
}

// As Set; the valid flag then tells whether the value lies in range.
template <class T>
bool SetRanged(T& field, bool& valid, bool& changed, T value, Range<T> range)
{
    Set(field, changed, value);
    valid = range.Contains(value);
    return valid;
}

// A switch holds 1 only for the argument 1.
inline void SetSwitch(bool& field, bool& changed, std::int32_t value) { Set(field, changed, value == 1); }

// A free text; valid when it can be sent (and, when required, not empty).
bool SetText(std::string& field, bool& valid, bool& changed, const std::string& text, bool required = false);

// A phone number: as SetText, and an empty number becomes "+" (also marking
// the parameter changed).
bool SetNumber(std::string& field, bool& valid, bool& changed, const std::string& text);

// A date-time: the same status and value change nothing.
void SetDateTime(COleDateTime& field, bool& changed, const COleDateTime& value);

}  // namespace MptpField

namespace MptpStore {

inline constexpr std::uint32_t kSchema = 1;

// Throws badSchema unless the object being read was stored with schema 1.
void RequireSchema(CArchive& ar);

template <class... Field>
void Fields(CArchive& ar, Field&... fields)
{
    if (ar.IsStoring()) {
        (ar << ... << fields);
        return;
    }
    RequireSchema(ar);
    (ar >> ... >> fields);
}

}  // namespace MptpStore
