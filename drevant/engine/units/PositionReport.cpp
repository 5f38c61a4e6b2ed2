/*
 * Turns one comma-separated report line into typed fields during construction. The line's length
 * selects a layout, the layout turns each piece's place into a field number, and
 * AssignOutputToValue converts the piece for that number. Field order matters: the hemisphere
 * letters change the sign of the coordinate read just before them, and the location is set only at
 * field 13. A wrong checksum does not stop the parsing, so callers must ask IsOkChecksum before
 * using the values.
 */
#include "drevant/engine/units/PositionReport.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kShortLine = 75;
constexpr std::size_t kReportLine = 96;
constexpr std::size_t kLongLine = 109;
constexpr std::size_t kKindIndex = 9;
constexpr int kLastTimeOfDay = 235959;
constexpr double kMaxDegreesMinutes = 1e6;  // far beyond any ddmm.mmmm

// The field numbers a line of each length carries, in order.
const std::vector<int>& FieldLayout(std::size_t length)
{
    static const std::vector<int> all = [] {
        std::vector<int> fields;
        for (int f = 1; f <= CNMEAPositionReportOutput::kFieldCount; ++f) fields.push_back(f);
        return fields;
    }();
    // The 96-character layout leaves out fields 4 to 6; the 75-character one also leaves out 8, 17
    // and 18. A length other than these two gets all 23 fields.
    static const std::vector<int> report = {1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    static const std::vector<int> shortLine = {1, 2, 3, 7, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23};
    if (length == kReportLine) return report;
    if (length == kShortLine) return shortLine;
    return all;
}

// The leading decimal number of a piece (an optional sign, then digits);
// 0 when there is none or it does not fit.
template <class Number>
Number ToNumber(const std::string& piece)
{
    Number value{};
    const char* begin = piece.data();
    // std::from_chars does not accept a leading plus sign, so it is stepped over. Nor does it skip
    // spaces: " 5" reads as 0, while "12abc" reads as 12.
    if (!piece.empty() && piece[0] == '+') ++begin;
    const auto result = std::from_chars(begin, piece.data() + piece.size(), value);
    return result.ec == std::errc() ? value : Number{};
}
int ToInt(const std::string& piece) { return ToNumber<int>(piece); }
double ToDouble(const std::string& piece) { return ToNumber<double>(piece); }

char FirstChar(const std::string& piece) { return piece.empty() ? '\0' : piece[0]; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

CNMEAPositionReportOutput::CNMEAPositionReportOutput(const std::string& line)
    : m_nLineLength(static_cast<int>(line.size())), m_bChecksumOk(CheckChecksum(line))
{
    // Must come before SortString, so that a line that ends before field 9 reports midnight.
    m_timeOfReport.SetTime(0, 0, 0);
    SortString(line);
}

bool CNMEAPositionReportOutput::IsValid(const std::string& line)
{
    // Checking the length first also keeps the index of the tenth character in range.
    if (line.size() != kShortLine && line.size() != kReportLine && line.size() != kLongLine) return false;
    const char kind = line[kKindIndex];
    return kind == 'L' || kind == 'N' || kind == 'S';
}

bool CNMEAPositionReportOutput::CheckChecksum(const std::string& line)
{
    const std::size_t star = line.find('*');
    // A star with fewer than two characters after it counts as no checksum.
    if (star == std::string::npos || star + 2 >= line.size()) return true;  // none carried
    const int high = HexValue(line[star + 1]);
    const int low = HexValue(line[star + 2]);
    if (high < 0 || low < 0) return false;
    const std::size_t start = line[0] == '$' ? 1 : 0;
    unsigned sum = 0;
    for (std::size_t i = start; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    // For "$A*41" the sum is the code of "A", 65, and the digits give 4 * 16 + 1 = 65, so the line
    // passes.
    return sum == static_cast<unsigned>(high * 16 + low);
}

void CNMEAPositionReportOutput::SortString(const std::string& line)
{
    const std::vector<int>& layout = FieldLayout(line.size());
    std::size_t next = 0;
    std::string piece;
    for (const char c : line) {
        if (next >= layout.size()) break;
        if (c == '$') continue;
        // An empty piece still uses up a field number, which keeps later fields aligned. Text
        // after the last separator is not stored.
        if (c == ',' || c == '\r' || c == '\n') {
            AssignOutputToValue(piece, layout[next++]);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
}

bool CNMEAPositionReportOutput::AssignOutputToValue(const std::string& piece, int field)
{
    switch (field) {
    case 1: m_strField1 = piece; break;
    case 2: m_strField2 = piece; break;
    case 3: m_nSourceId = ToInt(piece); break;
    case 4: m_nDestinationId = ToInt(piece); break;
    case 5: m_nField5 = ToInt(piece); break;
    case 6: m_nField6 = ToInt(piece); break;
    case 7: m_cMessageType = FirstChar(piece); break;
    case 8: m_nField8 = ToInt(piece); break;
    case 9: SortTimeOfReport(piece); break;
    case 10: m_dblLatitude = ConvertLocation(piece); break;
    case 11:
        m_cNorthSouth = FirstChar(piece);
        if (m_cNorthSouth == 'S' || m_cNorthSouth == 's') m_dblLatitude = -m_dblLatitude;
        break;
    case 12: m_dblLongitude = ConvertLocation(piece); break;
    case 13:
        m_cEastWest = FirstChar(piece);
        if (m_cEastWest == 'W' || m_cEastWest == 'w') m_dblLongitude = -m_dblLongitude;
        // Both coordinates have their signs only at this point. When the longitude is refused, the
        // location keeps its default.
        if (CLocation::IsOKLong(m_dblLongitude)) m_location.SetLatLong(m_dblLatitude, m_dblLongitude);
        break;
    case 14: m_dblHeight = ToDouble(piece); break;
    case 15: m_dblSpeed = CalculateVelocityInMetersPerSeconds(ToDouble(piece)); break;
    case 16: m_dblHeading = ToDouble(piece); break;
    case 17: m_nField17 = ToInt(piece); break;
    case 18: m_nField18 = ToInt(piece); break;
    case 19:
        m_cDifferential = FirstChar(piece);
        // The short line carries this text in field 19, as the third and fourth characters: "ABCD"
        // gives "CD".
        if (m_nLineLength == static_cast<int>(kShortLine) && piece.size() >= 4) m_strField23Text = piece.substr(2, 2);
        break;
    case 20: m_nField20 = ToInt(piece); break;
    case 21: m_nField21 = ToInt(piece); break;
    case 22: m_nField22 = ToInt(piece); break;
    case 23:
        // A piece "1234*5A" gives the number 1234 and the text "5A". The length test below keeps
        // substr within the piece.
        m_nField23 = ToInt(piece.substr(0, 4));
        if (piece.size() >= 7) m_strField23Text = piece.substr(5, 2);
        break;
    default: return false;
    }
    return true;
}

void CNMEAPositionReportOutput::SortTimeOfReport(const std::string& piece)
{
    const int value = ToInt(piece);
    m_timeOfReport.SetTime(0, 0, 0);
    if (value < 0 || value > kLastTimeOfDay) return;
    // The digits are hhmmss: 134507 gives 13, then 1345 % 100 = 45, then 7. Values out of range
    // have already left the time at midnight.
    m_timeOfReport.SetTime(value / 10000, value / 100 % 100, value % 100);
}

double CNMEAPositionReportOutput::ConvertLocation(const std::string& piece)
{
    const double value = ToDouble(piece);
    // The limit also keeps the cast to long long below within its range.
    if (!(std::fabs(value) < kMaxDegreesMinutes)) return 0.0;  // also NaN and infinities
    const double degrees = static_cast<double>(static_cast<long long>(value / 100.0));
    // Degrees and minutes become decimal degrees: 5130.0 gives 51 + 30 / 60 = 51.5. The cast
    // truncates toward zero, so -5130.0 gives -51.5.
    return degrees + (value - degrees * 100.0) / 60.0;
}
