/*
 * Answers version queries from the platform's table of known versions, looked up by name; the path
 * given to Open serves only to derive that name. Open must succeed before the queries return
 * anything: until then, and after Close, they give empty text or false. The numeric forms start
 * from the version text, which GetFixedInfo parses and packs into pairs of 32-bit values and the
 * GetFixed...Version methods unpack and format.
 */
#include "shared/util/FileVersion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace {

using VersionParts = std::array<unsigned, 4>;

// The deliverable name a path stands for: its last component without the
// extension. Both separators count, as paths may come in Windows form.
std::string StemOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes, and a leading dot is not one: "bin/Tool.1.dll" gives "Tool.1",
    // and ".tool" stays whole.
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // Folds only A to Z, so the result does not depend on the locale; other bytes must match
    // exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<platform::VersionInfo> FindIgnoringCase(const std::string& name)
{
    // An exact match comes first, so it wins over an entry that differs only in case, wherever
    // that stands in the table.
    if (auto exact = platform::FindVersion(name)) {
        return exact;
    }
    for (const platform::VersionInfo& info : platform::AllVersions()) {
        if (SameIgnoringCase(info.name, name)) {
            return info;
        }
    }
    return std::nullopt;
}

// "a.b.c.d" as four 16-bit parts: missing parts are 0, each part is its
// leading digits (saturated at 65535).
VersionParts ParseVersion(const std::string& text)
{
    constexpr unsigned kMaxPart = std::numeric_limits<std::uint16_t>::max();
    VersionParts parts{};
    std::size_t index = 0;
    bool inDigits = true;
    for (char c : text) {
        if (c == '.') {
            // Text from a fourth dot on is ignored: "1.2.3.4.5" gives 1, 2, 3, 4.
            if (++index == parts.size()) {
                break;
            }
            inDigits = true;
        } else if (inDigits && c >= '0' && c <= '9') {
            // Capping at each digit also prevents overflow: "70000" reaches 7000, then 70000, and
            // is cut to 65535.
            parts[index] = std::min(kMaxPart, parts[index] * 10 + static_cast<unsigned>(c - '0'));
        } else {
            // Later digits are ignored up to the next dot, so "3b7" counts as 3.
            inDigits = false;
        }
    }
    return parts;
}

VersionParts Split(std::uint32_t most, std::uint32_t least)
{
    // Undoes the packing in GetFixedInfo, high half first: 131077 splits into 2 and 5.
    return {most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF};
}

std::string Format(const char* format, const VersionParts& p)
{
    char text[64];
    // A format may use fewer than the four parts, as printf ignores surplus arguments. Four parts
    // of at most five digits fit the buffer easily with the formats used below.
    std::snprintf(text, sizeof text, format, p[0], p[1], p[2], p[3]);
    return text;
}

}  // namespace

bool CFileVersion::Open(const char* path)
{
    // Closing first means that a failed Open leaves the object empty rather than with the previous
    // entry.
    Close();
    if (path == nullptr) {
        return false;
    }
    m_info = FindIgnoringCase(StemOf(path));
    if (!m_info) {
        return false;
    }
    m_dwTranslation = s_dwTranslation;
    return true;
}

void CFileVersion::Close()
{
    m_info.reset();
    m_dwTranslation = 0;
}

std::string CFileVersion::QueryValue(const char* name, std::uint32_t translation) const
{
    // A translation of 0 accepts the current one; any other value must equal it.
    if (!m_info || name == nullptr || (translation != 0 && translation != m_dwTranslation)) {
        return std::string();
    }
    struct Field {
        const char* name;
        std::string platform::VersionInfo::*value;
    };
    static constexpr Field kFields[] = {
        {"FileDescription", &platform::VersionInfo::fileDescription},
        {"FileVersion", &platform::VersionInfo::fileVersion},
        {"ProductName", &platform::VersionInfo::productName},
        {"ProductVersion", &platform::VersionInfo::productVersion},
        {"InternalName", &platform::VersionInfo::internalName},
        {"CompanyName", &platform::VersionInfo::companyName},
        {"LegalCopyright", &platform::VersionInfo::legalCopyright},
        {"OriginalFilename", &platform::VersionInfo::originalFilename},
    };
    for (const Field& field : kFields) {
        // Field names are compared with case, unlike the names in Open, and an unknown one ends in
        // the empty string.
        if (std::string(field.name) == name) {
            return (*m_info).*field.value;
        }
    }
    return std::string();
}

bool CFileVersion::GetFixedInfo(CFixedFileInfo& info) const
{
    if (!m_info) {
        return false;
    }
    // ParseVersion caps parts at 65535, so the low part cannot spill into the high half: 2 and 5
    // give 2 * 65536 + 5 = 131077.
    auto most = [](const VersionParts& p) { return p[0] << 16 | p[1]; };
    auto least = [](const VersionParts& p) { return p[2] << 16 | p[3]; };
    const VersionParts file = ParseVersion(m_info->fileVersion);
    const VersionParts product = ParseVersion(m_info->productVersion);
    info.dwFileVersionMS = most(file);
    info.dwFileVersionLS = least(file);
    info.dwProductVersionMS = most(product);
    info.dwProductVersionLS = least(product);
    return true;
}

std::string CFileVersion::GetFixedFileVersion() const
{
    CFixedFileInfo info;
    if (!GetFixedInfo(info)) {
        return std::string();
    }
    // Missing parts show as zeros: "1.2" becomes "1,2,0,0".
    return Format("%u,%u,%u,%u", Split(info.dwFileVersionMS, info.dwFileVersionLS));
}

std::string CFileVersion::GetFixedProductVersion() const
{
    CFixedFileInfo info;
    if (!GetFixedInfo(info)) {
        return std::string();
    }
    const VersionParts parts = Split(info.dwProductVersionMS, info.dwProductVersionLS);
    return Format(parts[3] != 0 ? "%u.%u.%u Beta %u" : "%u.%u.%u", parts);
}

std::string CFileVersion::GetFixedBuildVersion() const
{
    CFixedFileInfo info;
    if (!GetFixedInfo(info)) {
        return std::string();
    }
    return Format("%u.%u", Split(info.dwProductVersionMS, info.dwProductVersionLS));
}
