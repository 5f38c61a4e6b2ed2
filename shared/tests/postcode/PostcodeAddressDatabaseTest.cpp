/*
 * Tests the SQLite address database through real files in a temporary data root. Files are made in
 * three ways, by PrepareDefault from the sample, by BuildFromSqlIfMissing from SQL text and by
 * ImportCsv from a table, and are then opened and read by sector or by full postcode. The read
 * calls hand over rows one at a time through a callback, which the helpers Sector and Postcode
 * gather into lists. Much of the weight lies on failure: damaged files, malformed lines and odd
 * search text must neither yield wrong rows nor cost the data already there.
 */
#include "shared/postcode/PostcodeAddressDatabase.h"

#include "platform/files/WholeFile.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gathers the inward codes in the order the callback receives them. A failed read fails the test
// here, so an empty list in a caller means the read worked and found nothing.
std::vector<std::string> Sector(CPostcodeAddressDatabase& database, const std::string& outward, char sector)
{
    std::vector<std::string> inward;
    std::string error;
    EXPECT_TRUE(database.ReadSector(outward, sector,
                                    [&](const CPostcodeAddressDatabase::AddressRow& row) {
                                        inward.push_back(row.postcodeBack);
                                    },
                                    error))
        << error;
    return inward;
}

TEST(PostcodeAddressDatabaseTest, DefaultDatabaseIsBuiltFromTheSampleAndReadBySector)
{
    // The root has to exist before PrepareDefault runs, since the default file is placed beneath
    // it.
    CTemporaryDataRoot root("postcode-db");
    std::string error;
    const fs::path file = CPostcodeAddressDatabase::PrepareDefault(error);
    ASSERT_FALSE(file.empty()) << error;
    EXPECT_EQ(file, root.Folder() / "AddressData" / "PostcodeAddress.sqlite");
    ASSERT_TRUE(fs::exists(file));

    CPostcodeAddressDatabase database;
    ASSERT_TRUE(database.Open(file, error)) << error;
    // Sector 1 of RG1: three-character inward codes only ("1A" is not one), in stored order.
    EXPECT_EQ(Sector(database, "RG1", '1'), (std::vector<std::string>{"1AA", "1AB", "1AD"}));
    // 5TB before 5TA shows that rows are not sorted by code.
    EXPECT_EQ(Sector(database, "RG7", '5'), (std::vector<std::string>{"5TB", "5TA"}));
    EXPECT_TRUE(Sector(database, "SW1A", ' ').empty());
    // Outside text is only ever a bound value.
    EXPECT_TRUE(Sector(database, "RG1' OR '1'='1", '1').empty());
    // Percent and underscore are wildcards in an SQL LIKE pattern. Used as one, either would match
    // the RG1 rows; here they must be taken as plain characters and find nothing.
    EXPECT_TRUE(Sector(database, "RG1", '%').empty());
    EXPECT_TRUE(Sector(database, "RG1", '_').empty());

    // A second preparation keeps the existing file.
    const auto before = fs::last_write_time(file);
    EXPECT_EQ(CPostcodeAddressDatabase::PrepareDefault(error), file);
    // An unchanged write time shows the file was left alone and not rebuilt with the same content.
    EXPECT_EQ(fs::last_write_time(file), before);
}

TEST(PostcodeAddressDatabaseTest, OpenRefusesMissingAndDamagedFiles)
{
    CTemporaryDataRoot root("postcode-db-bad");
    CPostcodeAddressDatabase database;
    std::string error;
    // SQLite's ordinary open creates a missing file, so a refusal here means the class opens
    // without creating.
    EXPECT_FALSE(database.Open(root.Folder() / "none.sqlite", error));
    EXPECT_FALSE(error.empty());

    const fs::path damaged = root.Folder() / "damaged.sqlite";
    ASSERT_TRUE(platform::WriteFileAtomically(damaged, std::string(4096, 'x')));
    // Cleared so that the text checked at the end can only come from the damaged file, not from
    // the missing one above.
    error.clear();
    // The damage shows when it is read, never as rows.
    const bool opened = database.Open(damaged, error);
    // SQLite may not look at a file's content until the first query, so the damage may surface in
    // either call. The test accepts both, but a row reaching the callback fails it.
    bool read = opened && database.ReadSector("RG1", '1', [](const auto&) { FAIL(); }, error);
    EXPECT_FALSE(read);
    EXPECT_FALSE(error.empty());
}

// A damaged database would fail every lookup until someone deleted it: it is
// found when prepared, logged, kept aside and rebuilt from the shipped table.
TEST(PostcodeAddressDatabaseTest, DamagedDefaultDatabaseIsSetAsideAndRebuilt)
{
    CTemporaryDataRoot root("postcode-db-damaged");
    std::string error;
    const fs::path file = CPostcodeAddressDatabase::PrepareDefault(error);
    ASSERT_FALSE(file.empty()) << error;
    // The bytes of a good database are kept so that the damaged variants differ from it only where
    // intended.
    const std::string sound = platform::ReadWholeFile(file).value();
    // Overwriting the second page needs that page to exist, and a third beyond it keeps the file
    // longer than the part replaced.
    ASSERT_GT(sound.size(), 2 * 4096u);
    std::string badPages = sound;
    // The first 4096 bytes stay intact, so the header still looks like a database and a check of
    // the header alone would pass this file.
    badPages.replace(4096, 4096, std::string(4096, '\x5a'));  // every page after the first is a table's
    // A power cut after the size was written but before the data: zeros
    // from the second page to the end.
    const std::string zeroedTail = sound.substr(0, 4096) + std::string(sound.size() - 4096, '\0');
    std::string noDistricts;
    {
        // A database whose tables are not the address tables.
        ASSERT_TRUE(platform::WriteFileAtomically(root.Folder() / "other.sql",
                                                  "CREATE TABLE \"AddressTable\" (\"X\" INTEGER);"));
        const fs::path wrong = root.Folder() / "wrong.sqlite";
        // The build accepts this script, so the file is a well-formed database that merely lacks
        // the address columns and the other tables. Only a look at the tables themselves can tell
        // it from a good one.
        ASSERT_TRUE(CPostcodeAddressDatabase::BuildFromSqlIfMissing(wrong, root.Folder() / "other.sql", error)) << error;
        noDistricts = platform::ReadWholeFile(wrong).value();
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string(4096, 'x')},
        {"empty file", ""},
        {"bad pages", badPages},
        {"zeroed from the second page to the end", zeroedTail},
        {"other tables", noDistricts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied before each case; otherwise files set aside by earlier cases would
        // add to the count, which must be exactly one.
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            fs::remove(entry.path());
        }
        ASSERT_TRUE(platform::WriteFileAtomically(file, c.bytes));
        // All cases damage the same path and share one log, so the count is taken beforehand and
        // must grow by one, not equal one.
        const int logged = root.LogLinesWith(file.string() + " is damaged");
        EXPECT_EQ(CPostcodeAddressDatabase::PrepareDefault(error), file) << error;
        EXPECT_EQ(root.LogLinesWith(file.string() + " is damaged"), logged + 1);
        CPostcodeAddressDatabase database;
        ASSERT_TRUE(database.Open(file, error)) << error;
        EXPECT_EQ(Sector(database, "RG1", '1'), (std::vector<std::string>{"1AA", "1AB", "1AD"}));
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            // The name is matched only up to the dash, so the test does not depend on how the rest
            // is formed.
            if (entry.path().filename().string().starts_with("PostcodeAddress.sqlite.damaged-")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        // The file set aside must hold the damaged bytes unchanged, even for the empty file. A
        // failed read gives no value and so compares unequal.
        EXPECT_EQ(platform::ReadWholeFile(aside[0]), c.bytes);
    }
}

TEST(PostcodeAddressDatabaseTest, CsvImportReplacesTheTableOrRefusesAMalformedLine)
{
    CTemporaryDataRoot root("postcode-csv");
    const fs::path file = root.Folder() / "PostcodeAddress.sqlite";
    const fs::path csv = root.Folder() / "table.csv";
    // The sample mixes the forms an import must accept: CRLF line ends, a comma inside quotes,
    // doubled quotes standing for one, and a second row with two values more than the header
    // names.
    ASSERT_TRUE(platform::WriteFileAtomically(
        csv, "AddressID,PostcodeFront,PostcodeBack,Road,Easting,Northing\r\n"
             "1,RG1,1AA,\"Broad Street, east\",471401,173330\r\n"
             "2,RG1,1AB,\"The \"\"Oracle\"\"\",471121,173415,1,1\r\n"));
    std::string error;
    // No database exists at this point, so the import also has to create the file.
    ASSERT_TRUE(CPostcodeAddressDatabase::ImportCsv(file, csv, error)) << error;
    {
        // The inner scope closes the database before the imports below work on the same file.
        CPostcodeAddressDatabase database;
        ASSERT_TRUE(database.Open(file, error));
        std::vector<std::string> roads;
        ASSERT_TRUE(database.ReadSector("RG1", '1', [&](const auto& row) { roads.push_back(row.road); }, error));
        EXPECT_EQ(roads, (std::vector<std::string>{"Broad Street, east", "The \"Oracle\""}));
    }

    // In order: a field too few, an easting that is not a number, a quote never closed, and an id
    // already used by the row before it.
    const struct {
        const char* line;
    } malformed[] = {{"3,RG1,1AD,West Street,470701\r\n"},
                     {"3,RG1,1AD,West Street,east,173380\r\n"},
                     {"3,RG1,1AD,\"West Street,470701,173380\r\n"},
                     {"1,RG1,1AD,West Street,470701,173380\r\n"}};  // duplicate AddressID
    for (const auto& bad : malformed) {
        ASSERT_TRUE(platform::WriteFileAtomically(
            csv, std::string("AddressID,PostcodeFront,PostcodeBack,Road,Easting,Northing\n"
                             "1,RG1,1AA,Broad Street,471401,173330\n") +
                     bad.line));
        error.clear();
        EXPECT_FALSE(CPostcodeAddressDatabase::ImportCsv(file, csv, error)) << bad.line;
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
        CPostcodeAddressDatabase database;
        ASSERT_TRUE(database.Open(file, error));
        int rows = 0;
        ASSERT_TRUE(database.ReadSector("RG1", '1', [&](const auto&) { ++rows; }, error));
        // The good row of the refused file alone would give one row. Two means the earlier import
        // is untouched: a table is replaced whole or not at all.
        EXPECT_EQ(rows, 2) << "the previous table stays";
    }
    // No temporary build file is left behind, nor one of a build killed
    // half-way (a process that no longer runs).
    const fs::path killed = root.Folder() / ".PostcodeAddress.sqlite.2147483600.0.tmp";
    ASSERT_TRUE(platform::WriteFileAtomically(killed, "half a database"));
    // A table with a header and no rows is a valid import, not an error. This last import must
    // also clear away the leftover placed above.
    ASSERT_TRUE(platform::WriteFileAtomically(csv, "AddressID,PostcodeFront,PostcodeBack,Road,Easting,Northing\n"));
    ASSERT_TRUE(CPostcodeAddressDatabase::ImportCsv(file, csv, error)) << error;
    for (const auto& entry : fs::directory_iterator(root.Folder())) {
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
    }
}

}  // namespace

namespace {

struct PostcodeCase {
    const char* front;
    const char* back;
    std::vector<std::string> roads;  // "road|district|county|easting|northing" per row
};

// Joins each row into one string so that a mismatch prints the whole row. As in Sector, a failed
// read fails the test, so no rows means no match.
std::vector<std::string> Postcode(CPostcodeAddressDatabase& database, const std::string& front, const std::string& back)
{
    std::vector<std::string> rows;
    std::string error;
    EXPECT_TRUE(database.ReadPostcode(front, back,
                                      [&](const CPostcodeAddressDatabase::PostcodeRow& row) {
                                          rows.push_back(row.road + "|" + row.district + "|" + row.county + "|" +
                                                         std::to_string(row.easting) + "|" +
                                                         std::to_string(row.northing));
                                      },
                                      error))
        << error;
    return rows;
}

// One full postcode with its district and county: rows in stored order, a
// missing grid position as -1, and typed text only ever a bound value.
TEST(PostcodeAddressDatabaseTest, ReadsOneFullPostcodeWithDistrictAndCounty)
{
    CTemporaryDataRoot root("postcode-db-full");
    const fs::path sql = root.Folder() / "table.sql";
    ASSERT_TRUE(platform::WriteFileAtomically(
        sql, "CREATE TABLE \"AddressTable\" (\"AddressID\" INTEGER PRIMARY KEY, \"PostcodeFront\" TEXT NOT NULL,"
             " \"PostcodeBack\" TEXT NOT NULL, \"Road\" TEXT, \"Easting\" INTEGER, \"Northing\" INTEGER,"
             " \"DistrictID\" INTEGER, \"CountyID\" INTEGER);"
             "CREATE TABLE \"DistrictTable\" (\"DistrictID\" INTEGER PRIMARY KEY, \"District\" TEXT);"
             "CREATE TABLE \"CountyTable\" (\"CountyID\" INTEGER PRIMARY KEY, \"County\" TEXT);"
             "INSERT INTO \"DistrictTable\" VALUES (1, 'Reading'), (2, 'Theale');"
             "INSERT INTO \"CountyTable\" VALUES (1, 'Berkshire');"
             "INSERT INTO \"AddressTable\" VALUES (1, 'AB1', '2CD', 'First Road', 100, 200, 1, 1),"
             " (2, 'AB1', '2CD', 'Second Road', NULL, 300, 2, 1), (3, 'AB1', '2CE', 'Other Road', 1, 1, 1, 1),"
             " (4, 'AB1', '2CD', 'No District', 5, 5, 9, 1);"));
    const fs::path file = root.Folder() / "PostcodeAddress.sqlite";
    std::string error;
    ASSERT_TRUE(CPostcodeAddressDatabase::BuildFromSqlIfMissing(file, sql, error)) << error;
    CPostcodeAddressDatabase database;
    ASSERT_TRUE(database.Open(file, error)) << error;

    // Row 2 has no easting and gives -1 while its northing 300 stays. Row 4 names district 9,
    // which is not in the district table, and is left out altogether. Lower case "2cd" and the
    // partial "2C" find nothing: the match is exact, in case and in length.
    const PostcodeCase cases[] = {
        {"AB1", "2CD", {"First Road|Reading|Berkshire|100|200", "Second Road|Theale|Berkshire|-1|300"}},
        {"AB1", "2CE", {"Other Road|Reading|Berkshire|1|1"}},
        {"AB1", "2cd", {}},
        {"AB1", "2C", {}},
        {"AB1' OR '1'='1", "2CD", {}},
        {"AB1", "2CD' OR 'x'='x", {}},
        {"AB1", "%", {}},
    };
    for (const PostcodeCase& c : cases) {
        EXPECT_EQ(Postcode(database, c.front, c.back), c.roads) << c.front << " " << c.back;
    }
    // Reading before any Open has to report failure by its return value, so that callers can tell
    // it from a postcode without addresses.
    CPostcodeAddressDatabase closed;
    EXPECT_FALSE(closed.ReadPostcode("AB1", "2CD", [](const auto&) {}, error));
}

}  // namespace
