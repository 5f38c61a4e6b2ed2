// What the tests of the store, the messages and the tool share: a temporary
// folder with the log in it, a fixed clock, and a host that records what it
// is asked to send.
#pragma once

#include "pallast/tool/MptpBenefonSettings.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace pallast_test {

// 2020-09-13 12:26:40 UTC: the seconds since 1970 a key issued now takes.
inline constexpr std::time_t kNow = 1600000000;

class StoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-pallast-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_storePath = m_dir / "BenefonStore.dat";
        CLog::SetLogFileName((m_dir / "log.txt").string());
        CClock::SetPCTimeSource([] { return kNow; });
    }
    void TearDown() override
    {
        CClock::SetPCTimeSource({});
        CLog::SetLogFileName("");
        std::filesystem::remove_all(m_dir);
    }

    std::string LogText() const
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_storePath;
};

struct SentMessage {
    std::string name;
    std::string phone;
    CMptpBenefonSettings::E_MessageType type;
    std::string text;
};

// Accepts every message unless an answer is queued for it or it goes to a
// refused unit.
class RecordingHost : public IPallastCallbacks {
public:
    bool IsEnabledSendSMS() const override
    {
        ADD_FAILURE() << "the tool never asks whether sending is enabled";
        return false;
    }
    bool SendSMS(const std::string& unitName, const std::string& phoneNumber,
                 CMptpBenefonSettings::E_MessageType type, const std::string& text) override
    {
        sent.push_back({unitName, phoneNumber, type, text});
        if (unitName == refusedUnit) return false;
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<SentMessage> sent;
    std::deque<bool> answers;
    std::string refusedUnit;
};

}  // namespace pallast_test
