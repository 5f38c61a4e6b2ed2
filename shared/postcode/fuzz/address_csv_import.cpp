// Fuzz target: a full address table imported from CSV. The import must
// either build a database whose rows read back, or refuse with an error
// text and leave no database behind.
#include "shared/log/ScratchLog.h"
#include "shared/postcode/PostcodeAddressDatabase.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("fuzz-address-csv-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path csv = folder / "table.csv";
    const fs::path database = folder / "PostcodeAddress.sqlite";
    fs::remove(database);
    std::ofstream(csv, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                               static_cast<std::streamsize>(size));
    std::string error;
    if (CPostcodeAddressDatabase::ImportCsv(database, csv, error)) {
        CPostcodeAddressDatabase reader;
        if (!reader.Open(database, error) ||
            !reader.ReadSector("RG1", '1', [](const CPostcodeAddressDatabase::AddressRow&) {}, error)) {
            std::abort();
        }
    } else if (error.empty() || fs::exists(database)) {
        std::abort();
    }
    fs::remove_all(folder);
    return 0;
}
