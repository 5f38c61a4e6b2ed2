// The postcode address database: rows of full postcodes (outward and inward
// code) with the road and OSGB36 grid position of each, kept in an SQLite
// file ("AddressData/PostcodeAddress.sqlite" under the data root), with the
// district and county tables the gazetteer reads.
//
// Tables (names and columns as the address data has always used them):
//   "AddressTable" ("AddressID", "PostcodeFront", "PostcodeBack", "Road",
//                   "Easting", "Northing", "DistrictID", "CountyID")
//   "DistrictTable" ("DistrictID", "District")
//   "CountyTable" ("CountyID", "County")
//
// The system ships a small sample table as SQL text (resources/address/);
// when the database file is missing it is built from that text, and a full
// table can be imported from CSV. Both build into a temporary file beside
// the database and rename it into place only when complete, so a reader
// never sees a half-built database.
//
// Invariants:
// - Lookups open the file read-only and only ever run prepared statements
//   with bound parameters; no outside text becomes part of SQL.
// - Every failure gives false and an error text; rows read before a failure
//   stay delivered.
// - There is no database password.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;

class CPostcodeAddressDatabase {
public:
    struct AddressRow {
        long long addressId = 0;
        std::string postcodeBack;
        std::string road;
        long long easting = 0;
        long long northing = 0;
    };
    // One address of a full postcode, with its district and county names.
    // A missing easting or northing reads as -1.
    struct PostcodeRow {
        std::string postcodeBack;
        std::string road;
        long long easting = -1;
        long long northing = -1;
        std::string district;
        std::string county;
    };

    CPostcodeAddressDatabase() = default;
    ~CPostcodeAddressDatabase();
    CPostcodeAddressDatabase(const CPostcodeAddressDatabase&) = delete;
    CPostcodeAddressDatabase& operator=(const CPostcodeAddressDatabase&) = delete;

    // Opens an existing database read-only.
    bool Open(const std::filesystem::path& file, std::string& error);
    void Close();

    // Calls visit for each row of the outward code whose inward code is the
    // sector character followed by exactly two characters, in stored order.
    bool ReadSector(const std::string& outwardCode, char sectorCharacter,
                    const std::function<void(const AddressRow&)>& visit, std::string& error);

    // Calls visit for each address of the full postcode (outward code front,
    // inward code back) that has a district and a county, in stored order.
    bool ReadPostcode(const std::string& front, const std::string& back,
                      const std::function<void(const PostcodeRow&)>& visit, std::string& error);

    // Builds the database from SQL text unless the file exists already.
    static bool BuildFromSqlIfMissing(const std::filesystem::path& file, const std::filesystem::path& sqlText,
                                      std::string& error);
    // Replaces the database by one made from a CSV address table: a header
    // line, then AddressID,PostcodeFront,PostcodeBack,Road,Easting,Northing
    // [,DistrictID,CountyID] per line (fields may be double-quoted). Any
    // malformed line refuses the whole import and leaves the old file.
    static bool ImportCsv(const std::filesystem::path& file, const std::filesystem::path& csv, std::string& error);

    // The database of the installation and its shipped sample table.
    static std::filesystem::path DefaultPath();
    // address/PostcodeAddress.sql among the shipped resources (empty when
    // found nowhere).
    static std::filesystem::path SampleTablePath();
    // Builds the installation's database from the sample when it is missing.
    // An existing one is checked first (a quick check of its pages and the
    // tables and columns above, which reads the whole file once): a damaged
    // one is logged, moved aside as "<name>.damaged-<time>" and rebuilt.
    // Gives its path (empty when it neither exists nor could be built).
    static std::filesystem::path PrepareDefault(std::string& error);

private:
    sqlite3* m_db = nullptr;
};
