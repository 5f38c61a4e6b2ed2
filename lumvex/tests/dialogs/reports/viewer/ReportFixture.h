// Report files for the viewer's tests, made from the text form the report
// writers' golden files keep (see zentrice/testsupport/ReportDump.h):
//   table "Gears" / column "Gear Name" TEXT / row 0,126,"Fwd 01",NULL
// so that a test shows a report exactly as a writer wrote it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report_viewer_test {

// The golden files of the writers, by file name.
std::string ZentriceGolden(const std::string& name);
std::string DrevantGolden(const std::string& name);

// Writes a report database at `path` from a dump; fails the test on a line
// it cannot read.
void WriteReportFromDump(const std::string& dumpPath, const std::string& path);

// Runs one statement on a report file (tests damage files with it).
void ExecuteOn(const std::string& path, const std::string& sql);

// A report of one metrics table and one section table of `rows` rows,
// written in one transaction.
void WritePositionReport(const std::string& path, std::int64_t rows);

// What a shell command wrote on its standard output (the PDF tools).
std::string CommandOutput(const std::string& command);

}  // namespace report_viewer_test

#include <filesystem>

namespace report_viewer_test {

// A fresh data root and settings folder for one test, restored afterwards.
class CTemporaryRoot {
public:
    CTemporaryRoot();
    ~CTemporaryRoot();
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    std::string m_oldHome, m_oldConfig;
    bool m_hadHome, m_hadConfig;
};

}  // namespace report_viewer_test
