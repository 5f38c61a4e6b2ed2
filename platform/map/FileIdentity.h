// Tells whether a layer file (with the files that belong to it: a MapInfo
// table's .dat, .map and .id, a shapefile's .dbf, .shx and .prj, ...) is
// still as it was, without reading it: by the device, inode, size and the
// times of last change of each.
//
// Invariants:
// - Two identities are equal only when every one of those files exists (or
//   is missing) alike, with the same inode, size and change times.
// - A file changed within the last ticks of the file clock has no identity
//   yet: a second change within the same tick would leave every stamp as it
//   was. So a file that has an identity and is changed later always gets
//   another (the change time, which no program can set back, moves on).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

class FileIdentity {
public:
    // Null when the file cannot be looked at or was changed too recently.
    static std::optional<FileIdentity> Of(const std::filesystem::path& file);

    bool operator==(const FileIdentity&) const = default;

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::vector<Stamp> m_stamps;  // the file, then each possible companion in a fixed order
};

}  // namespace platform
