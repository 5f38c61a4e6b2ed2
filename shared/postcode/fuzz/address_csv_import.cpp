// Fuzz target: a full address table imported from CSV. The import must
// either build a database whose rows read back, or refuse with an error
// text and leave no database behind. The files are in memory (the fuzz
// scratch folder).
#include "shared/log/ScratchLog.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "platform/fuzz/ScratchFolder.h"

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
    const fs::path& folder = platform::fuzz::EmptyScratchFolder();
    const fs::path csv = folder / "table.csv";
    const fs::path database = folder / "PostcodeAddress.sqlite";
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
    return 0;
}
