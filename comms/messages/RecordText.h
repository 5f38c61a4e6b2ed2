// Character fields inside raw records: fixed-size arrays that hold a text up
// to their first zero, or fill the whole field when no zero follows.
//
// Reads never pass the field's end; stores never write past it and keep the
// rest of the field zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace RecordText {

// The text of the field: up to its first zero or its end.
template <std::size_t N>
std::string Read(const char (&field)[N]) {
    const char* end = std::find(field, field + N, '\0');
    return std::string(field, end);
}

// Stores at most `maxLength` characters (and at most N) of the text and
// zeroes the rest of the field.
template <std::size_t N>
void Store(char (&field)[N], const std::string& text, std::size_t maxLength = N) {
    const std::size_t length = std::min({text.size(), maxLength, N});
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), length);
}

}  // namespace RecordText
