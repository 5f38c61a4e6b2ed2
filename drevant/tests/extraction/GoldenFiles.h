// Where the extraction tests' golden files lie, and reading a file whole to
// compare it with one.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace extraction_test {

inline const std::string kGolden = std::string(KOVRA_TEST_DATA) + "/golden/";

// The file's bytes; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace extraction_test
