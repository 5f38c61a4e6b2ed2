// Conversion between Windows-1252 text and UTF-8.
//
// Text in the system's files and model is Windows-1252 bytes, as the stored
// formats hold it; it is converted to UTF-8 only where it meets the user
// interface.
//
// Invariants:
// - Every byte converts: 0x80-0x9F use the Windows-1252 table (0x80 is
//   U+20AC), and the five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90,
//   0x9D) become U+0081 etc., so Utf8ToCp1252(Cp1252ToUtf8(s)) == s for all s.
// - Utf8ToCp1252 gives `replacement` once for each character Windows-1252
//   cannot hold and once for each ill-formed UTF-8 sequence (overlong forms,
//   surrogates, values past U+10FFFF, stray or missing continuation bytes).
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(const std::string& text);
std::string Utf8ToCp1252(const std::string& text, char replacement = '?');
// True when the text holds only well-formed UTF-8 sequences (by the same
// rules as Utf8ToCp1252); plain ASCII is.
bool IsWellFormedUtf8(const std::string& text);
// UTF-16 text (as archives of Unicode builds hold it): one byte per code
// point; a surrogate pair or lone surrogate gives one replacement.
std::string Utf16ToCp1252(std::u16string_view text, char replacement = '?');

}  // namespace platform
