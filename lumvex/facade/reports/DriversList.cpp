/*
 * Reads a drivers file whole, cuts its text into lines and turns the usable ones into id and name
 * pairs. A line that fails a check is skipped without ending the read, so one bad entry does not
 * cost the rest.
 */
#include "lumvex/facade/reports/DriversList.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace lumvex {
namespace {

// The least that holds a one-digit id, the blank and a one-letter name, as in "7 A"; measured
// after the carriage return is removed.
constexpr std::size_t kShortestLine = 3;

// The id before the first blank, read as a decimal number from its first
// character on (so "12x" reads 12); 0 when there is no blank or no digits.
int DriverId(std::string_view line, std::size_t blank)
{
    if (blank == std::string_view::npos)
        return 0;
    int id = 0;
    const char* first = line.data();
    const char* last = line.data() + blank;
    if (std::from_chars(first, last, id).ec != std::errc())
        return 0;
    return id;
}

}  // namespace

std::vector<CDriverDetails> ReadDriversList(std::string_view text)
{
    std::vector<CDriverDetails> drivers;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline is still read; the text then becomes empty, which ends the
        // loop.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < kShortestLine)
            continue;
        const std::size_t blank = line.find(' ');
        const int id = DriverId(line, blank);
        // This check also guards the substr below: a line without a blank has id 0 and never
        // reaches it. "12 Ann Lee" has its blank at 2 and gives 12 and "Ann Lee".
        if (id < kMinimumDriverId || id > kMaximumDriverId)
            continue;
        drivers.emplace_back(id, std::string(line.substr(blank + 1)));
    }
    return drivers;
}

int SetupDriverDetailsArray(const std::string& path, std::vector<CDriverDetails>& drivers)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::ostringstream text;
    text << file.rdbuf();
    const std::vector<CDriverDetails> read = ReadDriversList(text.str());
    // Appends, so calling twice with the same vector doubles the drivers.
    drivers.insert(drivers.end(), read.begin(), read.end());
    return static_cast<int>(read.size());
}

}  // namespace lumvex
