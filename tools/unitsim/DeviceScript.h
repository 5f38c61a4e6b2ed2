// The script of a device unit: a Falcom STEPP logger the office calls, or a
// TrackBox unit that calls the office and sends its log file with `sz`.
// These units speak their own protocols on the data call instead of the
// framed session; their settings are keys of the script's "unit" statement.
#pragma once

#include <optional>
#include <string>

namespace unitsim {

struct DeviceScript {
    enum class Kind { None, Stepp, TrackBox };
    Kind kind = Kind::None;

    // STEPP logger: what it plays once the office asks for its log.
    int steppLive = 0;            // live fixes before the log's start mark
    int steppFixes = 0;           // fixes in its log
    int steppEverySeconds = 60;   // between two logged fixes
    int steppAgeSeconds = 60;     // the newest logged fix is this old when the call connects
    bool steppPins = false;       // an input-pins line (ignition on) after each logged fix
    bool steppStartMark = true;   // "GPLOG" start before the log
    bool steppEndMark = true;     // "GPLOG" end after it (else the logger falls silent)
    int steppGapMs = 0;           // before each line it plays

    // TrackBox unit: the file it sends, and when, once the call is up.
    std::string trackBoxFile;
    int trackBoxDelayMs = 300;
};

// Takes one key=value of a unit statement: nullopt when the key is not a
// device setting, else "" or what is wrong with the value.
std::optional<std::string> DeviceSetting(DeviceScript& device, const std::string& key, const std::string& value);

}  // namespace unitsim
