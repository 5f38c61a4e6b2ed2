/*
 * Hashes text keys and sorts key indexes by the buckets those hashes fall into.
 */
#include "shared/util/HashKey.h"

#include <algorithm>
#include <numeric>

std::uint32_t HashKey(const std::string& key)
{
    std::uint32_t hash = 0;
    for (char c : key) {
        hash = hash * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return hash;
}

std::vector<std::size_t> HashMapWalkOrder(const std::vector<std::string>& keys, std::uint32_t bucketCount)
{
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::uint32_t bucketA = HashKey(keys[a]) % bucketCount;
        const std::uint32_t bucketB = HashKey(keys[b]) % bucketCount;
        // A tie puts the later index first: with 17 buckets "a" (97) and "r" (114) both fall in
        // bucket 12, giving 1, 0. bucketCount must not be 0.
        return bucketA != bucketB ? bucketA < bucketB : a > b;
    });
    return order;
}
