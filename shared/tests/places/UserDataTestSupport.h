// What the tests of the user's data files share: a pinned time zone (London
// rules), a PC clock fixed at a known second, a log and a folder of their own,
// and the pieces of archive files written by hand.
#pragma once

#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/tests/time/ZoneTestSupport.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace kovra_test {

// The second the PC clock of UserDataTest is fixed at: 2006-07-01 12:00:00 UTC.
inline constexpr uint32_t kNowSeconds = 1151755200;

inline std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The record of a class written for the first time in an archive: the
// new-class tag, the schema, the name's length and the name.
inline void ClassRecord(CArchive& ar, uint16_t schema, const std::string& name)
{
    ar << uint16_t{0xFFFF} << schema << static_cast<uint16_t>(name.size());
    ar.Write(name.data(), name.size());
}

class UserDataTest : public ::testing::Test {
protected:
    static constexpr std::time_t kPCNow = kNowSeconds;

    UserDataTest() : zone_(kLondonRule), log_("userdata")
    {
        CClock::SetPCTimeSource([] { return kPCNow; });
    }
    ~UserDataTest() override { CClock::SetPCTimeSource({}); }

    std::filesystem::path Path(const std::string& name) const { return log_.Dir() / name; }

    std::vector<std::string> LogLines() const
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        return {lines.begin(), lines.end()};
    }
    // How many log lines hold the text.
    int LogCount(const std::string& text) const
    {
        int count = 0;
        for (const auto& line : LogLines()) count += line.find(text) != std::string::npos;
        return count;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    ScopedZone zone_;
    ScopedLog log_;
};

}  // namespace kovra_test
