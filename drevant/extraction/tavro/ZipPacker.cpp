#include "drevant/extraction/tavro/ZipPacker.h"

#include "platform/loader/LazyLibrary.h"

#include <zip.h>

#include <system_error>

namespace drevant::tavro {

namespace {

// The one entry replaces any of its name, and its name is UTF-8.
constexpr zip_flags_t kEntryFlags = ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8;

// What the packer calls of libzip, loaded with the library by the first
// archive (an export is rare: the library and the compression and crypto
// libraries it needs stay out of the program's start).
#define ZIP_FUNCTIONS(X)                                                                                               \
    X(zip_open)                                                                                                        \
    X(zip_error_init_with_code)                                                                                        \
    X(zip_error_strerror)                                                                                              \
    X(zip_error_fini)                                                                                                  \
    X(zip_source_file)                                                                                                 \
    X(zip_source_free)                                                                                                 \
    X(zip_file_add)                                                                                                    \
    X(zip_strerror)                                                                                                    \
    X(zip_discard)                                                                                                     \
    X(zip_close)

struct ZipFunctions {
    ZIP_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

bool Fill(platform::CLazyLibrary& library, ZipFunctions& table, std::string& error)
{
    return ZIP_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// libzip's functions, filled by the first archive; an archive is begun only
// once they are.
platform::CLazyFunctions<ZipFunctions> g_zip(KOVRA_ZIP_SONAME, &Fill);

const ZipFunctions& Zip() { return g_zip.Functions(); }

std::string ArchiveError(zip_t* archive)
{
    return Zip().zip_strerror(archive);
}

}  // namespace

std::optional<std::string> PackIntoZip(const std::filesystem::path& file, const std::filesystem::path& archivePath)
{
    std::string unloaded;
    if (!g_zip.Load(unloaded)) {
        return unloaded;
    }
    std::error_code ignored;
    std::filesystem::remove(archivePath, ignored);
    int openError = 0;
    zip_t* archive = Zip().zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) {
        zip_error_t error;
        Zip().zip_error_init_with_code(&error, openError);
        std::string text = Zip().zip_error_strerror(&error);
        Zip().zip_error_fini(&error);
        return text;
    }
    std::optional<std::string> failure;
    zip_source_t* source = Zip().zip_source_file(archive, file.c_str(), 0, -1);
    if (source == nullptr) {
        failure = ArchiveError(archive);
    } else if (Zip().zip_file_add(archive, file.filename().c_str(), source, kEntryFlags) < 0) {
        failure = ArchiveError(archive);
        Zip().zip_source_free(source);
    }
    if (failure) {
        Zip().zip_discard(archive);
    } else if (Zip().zip_close(archive) != 0) {
        failure = ArchiveError(archive);
        Zip().zip_discard(archive);
    }
    if (failure) {
        std::filesystem::remove(archivePath, ignored);
    }
    return failure;
}

}  // namespace drevant::tavro
