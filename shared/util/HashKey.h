// The hash of every map keyed by text: h = h * 33 + c over the characters,
// each taken as a signed byte (characters above 127 subtract), from h = 0, in
// unsigned 32-bit arithmetic. The empty text hashes to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::uint32_t HashKey(const std::string& key);

// The order in which a hash map of text keys walks them: buckets by
// HashKey(key) % bucketCount ascending, and within a bucket the most
// recently added key first. `keys` are distinct and in the order they were
// first added; the result holds indexes into `keys`.
inline constexpr std::uint32_t kHashMapBuckets = 17;
std::vector<std::size_t> HashMapWalkOrder(const std::vector<std::string>& keys,
                                          std::uint32_t bucketCount = kHashMapBuckets);
