// The device keys of a unit statement.
#include "tools/unitsim/DeviceScript.h"

#include <cctype>

namespace unitsim {
namespace {

// Digits only, so a sign or a blank is refused, and at most nine of them: 999999999 still fits a
// 32-bit int, while a longer run could make std::stoi throw. On failure `value` keeps what it had.
bool ToCount(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::stoi(text);
    return true;
}

std::string YesNo(const std::string& value, bool& flag)
{
    if (value != "yes" && value != "no") return "yes or no expected";
    flag = value == "yes";
    return "";
}

}  // namespace

std::optional<std::string> DeviceSetting(DeviceScript& device, const std::string& key, const std::string& value)
{
    if (key == "device") {
        if (value == "stepp") device.kind = DeviceScript::Kind::Stepp;
        else if (value == "trackbox") device.kind = DeviceScript::Kind::TrackBox;
        else return "device=stepp or device=trackbox expected";
        return "";
    }
    if (key == "stepp-pins") return YesNo(value, device.steppPins);
    if (key == "stepp-start") return YesNo(value, device.steppStartMark);
    if (key == "stepp-end") return YesNo(value, device.steppEndMark);
    // The comma expression stores the path and then yields "", the result for an accepted value;
    // an empty path leaves the setting as it was.
    if (key == "trackbox-file") return value.empty() ? "trackbox-file=<path> expected" : (device.trackBoxFile = value, "");
    struct Count {
        const char* key;
        // A pointer to member ties each key to its field, so a new count setting needs only a row
        // in the table below and gets the same check and error text.
        int DeviceScript::*field;
    };
    static constexpr Count kCounts[] = {
        {"stepp-live", &DeviceScript::steppLive},       {"stepp-fixes", &DeviceScript::steppFixes},
        {"stepp-every", &DeviceScript::steppEverySeconds}, {"stepp-age", &DeviceScript::steppAgeSeconds},
        {"stepp-gap", &DeviceScript::steppGapMs},        {"trackbox-delay", &DeviceScript::trackBoxDelayMs},
    };
    for (const Count& count : kCounts) {
        if (key != count.key) continue;
        return ToCount(value, device.*count.field) ? "" : "\"" + key + "\" needs a number of 0 or more";
    }
    return std::nullopt;
}

}  // namespace unitsim
