// The hash of every map keyed by text: h = h * 33 + c over the characters,
// each taken as a signed byte (characters above 127 subtract), from h = 0, in
// unsigned 32-bit arithmetic. The empty text hashes to 0.
#pragma once

#include <cstdint>
#include <string>

std::uint32_t HashKey(const std::string& key);
