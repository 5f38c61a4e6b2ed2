// The main frame's saved placement: a 44-byte record of ten little-endian
// 32-bit fields (length, flags, show command, minimised x/y, maximised x/y,
// normal left/top/right/bottom) kept as "WindowPlacement" under
// "Layout\MainFrame" in the application's profile.
//
// Invariants:
// - A record of any other size than 44 bytes is ignored.
// - The show command is stored as 3 for a maximised frame and 1 otherwise,
//   so a frame closed minimised comes back normal.
// - Restoring clamps the normal rectangle to the primary screen (sw x sh):
//   left 50 when left > sw, right sw - 50 when right > sw, top 50 when
//   top > sh, bottom sh - 50 when bottom > sh. A rectangle left wholly off
//   every attached screen (left of or above them, or on a screen no longer
//   there) is moved onto the primary screen, keeping its size where it fits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kovra {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Intersects(const ScreenRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

struct WindowPlacement {
    static constexpr uint32_t kRecordBytes = 44;
    static constexpr uint32_t kShowNormal = 1;
    static constexpr uint32_t kShowMaximised = 3;

    uint32_t flags = 0;
    uint32_t showCommand = kShowNormal;
    int32_t minimisedX = 0;
    int32_t minimisedY = 0;
    int32_t maximisedX = 0;
    int32_t maximisedY = 0;
    ScreenRect normal;

    bool IsMaximised() const { return showCommand == kShowMaximised; }
    bool operator==(const WindowPlacement&) const = default;
};

std::vector<uint8_t> EncodePlacement(const WindowPlacement& placement);
// nullopt unless the record holds exactly 44 bytes.
std::optional<WindowPlacement> DecodePlacement(const std::vector<uint8_t>& record);

// The normal rectangle as it is restored; primary is the primary screen's
// rectangle, screens every attached screen (the primary among them).
ScreenRect ClampToScreens(const ScreenRect& stored, const ScreenRect& primary,
                          const std::vector<ScreenRect>& screens);

}  // namespace kovra
