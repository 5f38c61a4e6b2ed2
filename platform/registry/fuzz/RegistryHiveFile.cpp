// Hive files are read from disk: parsing any bytes must neither crash nor
// accept text whose rewrite reads back differently.
#include "platform/registry/RegistryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::registry_file;
    std::optional<HiveData> hive = ParseHive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (hive && ParseHive(SerializeHive(*hive)) != hive) {
        std::abort();
    }
    return 0;
}
