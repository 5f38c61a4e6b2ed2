#include "shared/util/HashKey.h"

std::uint32_t HashKey(const std::string& key)
{
    std::uint32_t hash = 0;
    for (char c : key) {
        hash = hash * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return hash;
}
