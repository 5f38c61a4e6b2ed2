// Converts UTF-16 text, which archives written by a Unicode build hold, to
// the Windows-1252 bytes the rest of the system keeps text in.
//
// Invariant: one output byte per code point; a code point that Windows-1252
// cannot show (and a lone surrogate) becomes '?'.
#pragma once

#include <string>
#include <string_view>

std::string Utf16ToWindows1252(std::u16string_view text);
