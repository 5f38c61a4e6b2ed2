// Fuzz target: a full address table imported from CSV. The import must
// either build a database whose rows read back, or refuse with an error
// text and leave no database behind. The files are in memory (the fuzz
// scratch folder), and SQLite's own memory is kept off the sanitizer's
// allocator: building the schema of a new database for every input was most
// of an input's time.
#include "shared/log/ScratchLog.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "platform/files/WriteAll.h"
#include "platform/fuzz/ScratchFolder.h"
#include "platform/fuzz/SqliteMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::fuzz::SqliteMemoryOffTheSanitizer();
    SendLogToScratch();
    namespace fs = std::filesystem;
    const fs::path& folder = platform::fuzz::EmptyScratchFolder();
    const fs::path csv = folder / "table.csv";
    const fs::path database = folder / "PostcodeAddress.sqlite";
    // Written straight to the file: a stream's buffer would be an allocation
    // per input for the sanitizer to fill.
    const int fd = ::open(csv.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    platform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(data), size));
    ::close(fd);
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
