// Text in report files: written as UTF-8 that another reader (python3's
// sqlite3) decodes, read back as the model's Windows-1252, and report files
// written earlier with Windows-1252 bytes still read.
#include "platform/database/ReportDatabase.h"
#include "platform/database/ReportReader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// "52°N £3 — café" in Windows-1252 and in UTF-8.
const std::string kModelText = "52\xB0N \xA3" "3 \x97 caf\xE9";
const std::string kUtf8Text = "52\xC2\xB0N \xC2\xA3" "3 \xE2\x80\x94 caf\xC3\xA9";

class ReportTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kovra-report-text-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string File(const char* name) const { return (m_dir / name).string(); }

    // What the report viewer reads from the "Start Address" column.
    static std::string ReadBack(const std::string& path)
    {
        CReportReader reader;
        reader.Open(path);
        std::string text;
        reader.ReadRows("Positions", {"Start Address"}, 0, 0, 1,
                        [&](std::int64_t, const std::vector<SDaoValue>& values) { text = values.at(0).text; });
        return text;
    }

    fs::path m_dir;
};

// The "Start Address" of the file's first position as python3's sqlite3
// module decodes it, written out as UTF-8; `status` is python's exit status.
std::string ReadWithPython(const std::string& path, int& status)
{
    const std::string command = "python3 - '" + path + "' 2>&1 <<'EOF'\n"
                                "import sqlite3, sys\n"
                                "c = sqlite3.connect(sys.argv[1])\n"
                                "row = c.execute('SELECT \"Start Address\" FROM \"Positions\"').fetchone()\n"
                                "sys.stdout.buffer.write(row[0].encode('utf-8'))\n"
                                "EOF\n";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> buffer {};
    std::size_t got = 0;
    while (pipe != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), got);
    status = pipe != nullptr ? pclose(pipe) : -1;
    return out;
}

TEST_F(ReportTextTest, TextIsStoredAsUtf8ThatOtherReadersDecode)
{
    const std::string path = File("Positions.sqlite");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("CREATE TABLE \"Positions\" (\"Start Address\" TEXT)");
        auto insert = db.Prepare("INSERT INTO \"Positions\" VALUES (?)");
        insert->BindText(1, kModelText);
        insert->Execute();
    }
    int status = 0;
    const std::string out = ReadWithPython(path, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, kUtf8Text);
    EXPECT_EQ(ReadBack(path), kModelText);
}

TEST_F(ReportTextTest, ReportFilesWrittenWithWindows1252BytesStillRead)
{
    const std::string path = File("Old.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE \"Positions\" (\"Start Address\" TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO \"Positions\" VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
    sqlite3_bind_text(insert, 1, kModelText.data(), static_cast<int>(kModelText.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);

    EXPECT_EQ(ReadBack(path), kModelText);
}

}  // namespace
