// Reading a written report database back, for tests: its tables in the
// order they were created, each with its columns (name, declared type,
// primary key or index) and its rows in insertion order, every value as
// text ("NULL" for none).
//
// DumpReportFile writes the same as text, the form golden files keep:
//   table "Gears"
//   column "ID" INTEGER
//   column "Gear Name" TEXT
//   row 0,126,"Fwd 01",...
// with texts quoted (embedded quotes doubled), numbers and NULL bare, so
// that a golden file shows what changed line by line.
#pragma once

#include <string>
#include <vector>

namespace report_test {

struct SReportColumn {
    std::string name;
    std::string type;
    bool primaryKey = false;
    bool indexed = false;
};

struct SReportTable {
    std::string name;
    std::vector<SReportColumn> columns;
    std::vector<std::vector<std::string>> rows;

    // The column's values, row by row; fails the test when it is missing.
    std::vector<std::string> Column(const std::string& column) const;
};

struct SReportFile {
    std::vector<SReportTable> tables;

    std::vector<std::string> TableNames() const;
    // The named table; fails the test (and gives an empty one) when missing.
    const SReportTable& Table(const std::string& name) const;
};

// Throws std::runtime_error when the file cannot be opened or read.
SReportFile ReadReportFile(const std::string& path);
std::string DumpReportFile(const std::string& path);

// A text of the dump that varies from run to run (such as the name of the
// time zone in force today) and the fixed text the golden file shows.
struct SDumpSubstitution {
    std::string varying;
    std::string shown;
};

// Compares the dump of a report file (each substitution's quoted text
// replaced) with the golden file of that name under the golden folder (or
// at that path when the name is an absolute path); with
// KOVRA_UPDATE_GOLDEN set it writes the golden file instead. Empty when they
// match, else the first line that differs.
std::string CompareWithGolden(const std::string& reportPath, const std::string& goldenName,
                              const std::vector<SDumpSubstitution>& substitutions = {});

}  // namespace report_test
