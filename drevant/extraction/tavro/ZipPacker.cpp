#include "drevant/extraction/tavro/ZipPacker.h"

#include <zip.h>

#include <system_error>

namespace drevant::tavro {

namespace {

std::string ArchiveError(zip_t* archive)
{
    return zip_strerror(archive);
}

}  // namespace

std::optional<std::string> PackIntoZip(const std::filesystem::path& file, const std::filesystem::path& archivePath)
{
    std::error_code ignored;
    std::filesystem::remove(archivePath, ignored);
    int openError = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return text;
    }
    std::optional<std::string> failure;
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (source == nullptr) {
        failure = ArchiveError(archive);
    } else if (zip_file_add(archive, file.filename().c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        failure = ArchiveError(archive);
        zip_source_free(source);
    }
    if (failure) {
        zip_discard(archive);
    } else if (zip_close(archive) != 0) {
        failure = ArchiveError(archive);
        zip_discard(archive);
    }
    if (failure) {
        std::filesystem::remove(archivePath, ignored);
    }
    return failure;
}

}  // namespace drevant::tavro
