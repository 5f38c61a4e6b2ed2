// The records a simulated unit sends, generated from a seed, and their two
// wire forms.
//
// Record n of a seed is always the same bytes, so a test can rebuild what
// the unit sent and compare it with what the office stored. Records cycle
// through every GSM record class the office's frame factory knows, in the
// class table's order; the bytes between the type word and the checksum
// come from the seed; the checksum is right unless a fault spoils it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unitsim {

using Bytes = std::vector<std::uint8_t>;

// Wire types of the GSM classes the office's frame factory builds.
std::vector<std::uint16_t> GsmWireTypes();
// Record `number` (1-based) of `seed` as its raw frame.
Bytes GenerateRecord(std::uint32_t seed, int number);
// The line form of a raw frame ("$$", hexadecimal, LF CR).
Bytes ToLineForm(const Bytes& frame);
// True when the raw frame's checksum word is right for its class.
bool FrameChecksumOk(const Bytes& frame);

// A TDMA base unit's position report, as text fields.
struct TdmaReport {
    std::string source = "012";
    char type = 'N';  // 'E' an emergency
    std::string time = "123456";
    std::string latitude = "5130.5000";
    char northSouth = 'N';
    std::string longitude = "00012.5000";
    char eastWest = 'W';
    std::string speedKnots = "010.0";
    std::string heading = "090.0";
    char differential = 'D';
};
// The report's line: "$", the fields, "*hh" and CR LF, `length` characters
// in all (field 22 is padded to it); a spoiled checksum on request.
std::string TdmaReportLine(const TdmaReport& report, std::size_t length = 96, bool badChecksum = false);

}  // namespace unitsim
