// The names of the emission samples of the DRUSK report, read from
// "DRUSK.txt" in the data root: one "<hex arbitration id> <name>" a line.
//
// Invariants: a missing or unreadable file leaves the map empty and the
// report still runs; a key that is not hexadecimal reads as 0; a later line
// replaces an earlier one with the same key.
#include "drevant/facade/Drevant.h"
#include "shared/util/StringManipulator.h"

#include <cstdlib>
#include <fstream>

namespace drevant {

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\f\v";
constexpr int kHexadecimal = 16;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

int CDrevant::PopulateMapWithEmissionNames(std::map<long, std::string>& names) const
{
    std::ifstream file(m_files.GetDRUSKFilename());
    std::string line;
    while (file && std::getline(file, line)) {
        std::string left;
        std::string right;
        CStringManipulator::SplitOnDelimiter(line, " ", left, right, CStringManipulator::eDropDelimiter);
        const std::string key = Trimmed(left);
        names[std::strtol(key.c_str(), nullptr, kHexadecimal)] = Trimmed(right);
    }
    return 0;
}

}  // namespace drevant
