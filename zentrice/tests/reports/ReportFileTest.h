// The fixture of the report-class tests: a temporary folder for report
// files, the application log inside it, a recording user interface that
// answers the save dialog, and the common period and shifts.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "../logdb/LogDbTestSupport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportZone.h"

namespace report_test {

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLog::SetLogFileName((m_folder.Path() / "Application.log").string());
        platform::SetUserServices(&m_services);
    }
    void TearDown() override { platform::SetUserServices(nullptr); }

    std::string Path(const std::string& name) const { return (m_folder.Path() / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_folder.Path() / name); }
    // Files in the folder other than the log.
    int ReportFiles() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
            count += entry.path().filename() != "Application.log" ? 1 : 0;
        }
        return count;
    }
    static std::list<std::string> LogLines()
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        return lines;
    }
    static int LogLinesWith(const std::string& text)
    {
        int count = 0;
        for (const std::string& line : LogLines()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Whole days: no shift in use.
    static CShift WholeDays() { return CShift(COleDateTime(), COleDateTime(), true, false); }
    // A daily shift 07:00 to 17:00 UTC on the shift reference day.
    static CShift DayShift()
    {
        return CShift(COleDateTime(1988, 3, 21, 7, 0, 0), COleDateTime(1988, 3, 21, 17, 0, 0), true, true);
    }

    logdb_test::TempFolder m_folder;
    platform::RecordingUserServices m_services;
};

// "YYYY-MM-DD HH:MM:SS" as report files store dates.
inline std::string Stored(const COleDateTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

}  // namespace report_test
