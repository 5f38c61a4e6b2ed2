// Position report lines of a TDMA base unit, built for the tests: 96
// characters with CR LF, the fields the engine reads set from the caller's
// values, field 22 padded to the length, and the "*hh" checksum.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace drevant_test {

struct TdmaReport {
    std::string source = "012";
    char type = 'N';
    std::string time = "123456";
    std::string latitude = "5130.5000";
    char northSouth = 'N';
    std::string longitude = "00012.5000";
    char eastWest = 'W';
    std::string speedKnots = "010.0";
    std::string heading = "090.0";
    char differential = 'D';
};

inline std::string TdmaLine(const TdmaReport& r, std::size_t length = 96)
{
    auto build = [&](const std::string& pad) {
        const std::vector<std::string> fields = {
            "PAPOS", "RPN", r.source, std::string(1, r.type), "0", r.time, r.latitude, std::string(1, r.northSouth),
            r.longitude, std::string(1, r.eastWest), "0045.0", r.speedKnots, r.heading, "0", "0",
            std::string(1, r.differential), "0", "0", pad};
        std::string body;
        for (const auto& f : fields) body += f + ",";
        return body + "0000";
    };
    std::string body = build("0");
    const std::size_t fixed = 1 + body.size() + 3 + 2;  // "$", body, "*hh", CR LF
    if (fixed < length) body = build(std::string(length - fixed + 1, '0'));
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + body + "*" + checksum + "\r\n";
}

}  // namespace drevant_test
