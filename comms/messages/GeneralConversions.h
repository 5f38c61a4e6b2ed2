// Small numeric and text conversions shared by the record classes.
//
// The bit-text functions write into a buffer of their own per thread and
// return it: the text stays valid until the same function is called again
// on the same thread.
#pragma once

#include <cstdint>
#include <string>

namespace NGeneralConversions {

bool IsQuasiEqual(const double& a, const double& b, const double& tolerance);
// Up to 8 upper-case hexadecimal characters; a longer text, or any other
// character, gives 0.
int HexStringToInt(const std::string& text);
// Two decimal digits; the caller gives two characters.
int TwoDigitsToInt(const char* digits);
// Bits most significant first: "10100000"; words and double words in groups
// of 8 separated by blanks.
const char* ByteToBitText(const std::uint8_t* value);
const char* WordToBitText(const std::uint16_t* value);
const char* DWordToBitText(const std::uint32_t* value);

}  // namespace NGeneralConversions
