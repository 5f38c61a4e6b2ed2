// Fixed-size text fields inside raw records.
//
// A text field from a unit need not be terminated: it is read up to its first
// zero byte or its end, never further. Writing cuts the text to the field's
// limit and zero-fills the rest, so the field always holds a terminator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace RecordTextField {

template <std::size_t N>
std::string Read(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Stores at most `limit` characters (and never more than N - 1).
template <std::size_t N>
void Write(char (&field)[N], const std::string& text, std::size_t limit = N - 1) {
    static_assert(N > 0);
    std::memset(field, 0, N);
    const std::size_t length = std::min({text.size(), limit, N - 1});
    std::memcpy(field, text.data(), length);
}

}  // namespace RecordTextField
