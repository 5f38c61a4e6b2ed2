#include "shared/ids/UniqueId.h"

#include <chrono>

namespace {

// 2106-01-01 00:00 UTC: the first second past the years a low part covers.
constexpr std::int64_t kFirstSecondPast2105 = 4291747200;

}  // namespace

std::uint32_t SecondsNowForNewIds()
{
    // The process's clock correction is not applied yet.
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    return seconds < 0 || seconds >= kFirstSecondPast2105 ? 0 : static_cast<std::uint32_t>(seconds);
}
