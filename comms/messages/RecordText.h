// Zero-terminated text fields of fixed size inside raw records.
//
// A text field of N bytes holds at most N - 1 characters followed by zero
// bytes; longer texts are cut. Reading stops at the first zero byte or at the
// end of the field, so a field a unit filled to the brim still reads safely.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace RecordText {

template <std::size_t N>
void Store(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

template <std::size_t N>
std::string Read(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

}  // namespace RecordText
