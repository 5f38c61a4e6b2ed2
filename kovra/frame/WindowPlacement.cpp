#include "kovra/frame/WindowPlacement.h"

#include <algorithm>

namespace kovra {

namespace {

constexpr int kScreenMargin = 50;
constexpr int kFieldCount = 11;  // with the leading length

void PutField(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t FieldAt(const std::vector<uint8_t>& bytes, int index)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes[index * 4 + i];
    }
    return value;
}

// The stored-value tests against the primary screen's size.
ScreenRect PullInside(ScreenRect rect, int screenWidth, int screenHeight)
{
    if (rect.left > screenWidth) {
        rect.left = kScreenMargin;
    }
    if (rect.right > screenWidth) {
        rect.right = screenWidth - kScreenMargin;
    }
    if (rect.top > screenHeight) {
        rect.top = kScreenMargin;
    }
    if (rect.bottom > screenHeight) {
        rect.bottom = screenHeight - kScreenMargin;
    }
    return rect;
}

}  // namespace

static_assert(kFieldCount * 4 == WindowPlacement::kRecordBytes);

std::vector<uint8_t> EncodePlacement(const WindowPlacement& placement)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(WindowPlacement::kRecordBytes);
    const uint32_t show = placement.IsMaximised() ? WindowPlacement::kShowMaximised : WindowPlacement::kShowNormal;
    for (uint32_t field : {WindowPlacement::kRecordBytes, placement.flags, show,
                           static_cast<uint32_t>(placement.minimisedX), static_cast<uint32_t>(placement.minimisedY),
                           static_cast<uint32_t>(placement.maximisedX), static_cast<uint32_t>(placement.maximisedY),
                           static_cast<uint32_t>(placement.normal.left), static_cast<uint32_t>(placement.normal.top),
                           static_cast<uint32_t>(placement.normal.right),
                           static_cast<uint32_t>(placement.normal.bottom)}) {
        PutField(bytes, field);
    }
    return bytes;
}

std::optional<WindowPlacement> DecodePlacement(const std::vector<uint8_t>& record)
{
    if (record.size() != WindowPlacement::kRecordBytes) {
        return std::nullopt;
    }
    auto signedAt = [&](int index) { return static_cast<int32_t>(FieldAt(record, index)); };
    WindowPlacement placement;
    placement.flags = FieldAt(record, 1);
    placement.showCommand = FieldAt(record, 2);
    placement.minimisedX = signedAt(3);
    placement.minimisedY = signedAt(4);
    placement.maximisedX = signedAt(5);
    placement.maximisedY = signedAt(6);
    placement.normal = {signedAt(7), signedAt(8), signedAt(9), signedAt(10)};
    return placement;
}

ScreenRect ClampToScreens(const ScreenRect& stored, const ScreenRect& primary,
                          const std::vector<ScreenRect>& screens)
{
    const int screenWidth = primary.right - primary.left;
    const int screenHeight = primary.bottom - primary.top;
    ScreenRect rect = PullInside(stored, screenWidth, screenHeight);
    const bool visible = std::any_of(screens.begin(), screens.end(),
                                     [&](const ScreenRect& screen) { return rect.Intersects(screen); });
    if (visible) {
        return rect;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    rect.left = primary.left + kScreenMargin;
    rect.top = primary.top + kScreenMargin;
    rect.right = rect.left + std::max(width, 0);
    rect.bottom = rect.top + std::max(height, 0);
    return PullInside(rect, screenWidth, screenHeight);
}

}  // namespace kovra
