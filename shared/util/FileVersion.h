// Reads the version information of one deliverable of the system.
//
// Each deliverable's version information is generated at build time and
// registered by name ("Shared", "Comms", ..., "kovra"). Open takes that name
// or a file name or path whose stem is one ("Comms.dll", "/opt/Kovra.exe");
// names match regardless of case, as Windows file names do. The string
// values are looked up by name under the one translation (US English,
// Unicode); the fixed numbers are derived from the version strings
// ("1.2.3.4": four 16-bit parts, most significant first).
//
// Every getter gives an empty text while nothing is open.
#pragma once

#include "platform/version/VersionInfo.h"

#include <cstdint>
#include <optional>
#include <string>

// The fixed version numbers: each 32-bit field holds two 16-bit parts, the
// more significant one in the high word.
struct CFixedFileInfo {
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
};

class CFileVersion {
public:
    // Language US English (0x0409) in the high word, code page Unicode
    // (0x04B0) in the low word.
    static constexpr std::uint32_t s_dwTranslation = 0x040904B0;

    CFileVersion() = default;
    ~CFileVersion() { Close(); }
    CFileVersion(const CFileVersion&) = delete;
    CFileVersion& operator=(const CFileVersion&) = delete;

    // True when the deliverable has version information; false (nothing
    // open) otherwise.
    bool Open(const char* path);
    void Close();

    // The string value name under translation (the open one when 0); empty
    // when nothing is open or there is no such value.
    std::string QueryValue(const char* name, std::uint32_t translation = 0) const;

    std::string GetFileDescription() const { return QueryValue("FileDescription"); }
    std::string GetFileVersion() const { return QueryValue("FileVersion"); }
    std::string GetInternalName() const { return QueryValue("InternalName"); }
    std::string GetCompanyName() const { return QueryValue("CompanyName"); }
    std::string GetLegalCopyright() const { return QueryValue("LegalCopyright"); }
    std::string GetOriginalFilename() const { return QueryValue("OriginalFilename"); }
    std::string GetProductName() const { return QueryValue("ProductName"); }
    std::string GetProductVersion() const { return QueryValue("ProductVersion"); }

    // False when nothing is open.
    bool GetFixedInfo(CFixedFileInfo& info) const;
    // "%u,%u,%u,%u" of the file version.
    std::string GetFixedFileVersion() const;
    // "%u.%u.%u" of the product version, or "%u.%u.%u Beta %u" when its
    // fourth part is not 0.
    std::string GetFixedProductVersion() const;
    // "%u.%u" of the product version.
    std::string GetFixedBuildVersion() const;

private:
    std::optional<platform::VersionInfo> m_info;
    std::uint32_t m_dwTranslation = 0;
};
