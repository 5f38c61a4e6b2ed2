// The in-memory form of one registry hive and its text file format (used by
// RegistryStore; not for other callers).
//
// The file is one block per key, like a Windows .reg export:
//
//   ; Kovra registry store
//   ; version 2: the line "; end" closes the file
//
//   [Software\Maker\Product]
//   "Port"=dword:00000003
//   "Title"="Fleet \"North\"\x0a"
//   "Layout"=hex:01,ff,00
//   ; end
//
// The closing line tells a whole file from one cut short at a line or a
// token, which would otherwise read as a hive with fewer settings. A cut
// can only lose the end, so whole lines after a complete closing line were
// added on purpose (a section appended by hand) and are read as if the
// closing line were not between. A file without the header (written by hand, or before the closing line existed)
// is read when it ends a line and holds a key.
//
// A key line holds the key path between brackets, with control bytes, 8-bit
// bytes, '%', '[' and ']' written as %HH. Value names and strings are quoted,
// with '\' and '"' escaped by a backslash and control and 8-bit bytes written
// as \xHH. A string is stored without its terminating zero. Blank lines and
// lines starting with ';' are skipped.
//
// Invariants:
// - Values follow RegistryStore's rules: a DWORD holds 4 bytes and a string
//   ends in its zero (RegistryStore enforces them; ParseHive produces only
//   such values).
// - ParseHive(SerializeHive(h)) == h for every hive.
// - ParseHive accepts only well-formed, whole text and never crashes on any
//   input: anything else (a missing header or closing line) gives nullopt.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry_file {

// A key path or value name folded for case-insensitive comparison.
std::string Fold(std::string_view name);

struct NamedValue {
    std::string name;  // as first spelled
    RegistryValue value;
    bool operator==(const NamedValue&) const = default;
};

struct Key {
    std::string path;                          // as first spelled, no empty parts
    std::map<std::string, NamedValue> values;  // by folded name
    bool operator==(const Key&) const = default;
};

// Every key of a hive by folded path. The root key "" is always present and
// every key's parents are present too.
struct HiveData {
    std::map<std::string, Key> keys {{"", Key {}}};
    bool operator==(const HiveData&) const = default;

    // The key at a path (empty parts ignored); nullptr when missing.
    Key* Find(std::string_view path);
    // The key at a path, created with its missing parents.
    Key& Ensure(std::string_view path);
    // Removes a key and its subkeys; false for a missing key or the root.
    bool Erase(std::string_view path);
    // The last name of each direct subkey, in folded order.
    std::vector<std::string> SubKeyNames(std::string_view path) const;
};

std::string SerializeHive(const HiveData& hive);
// The hive a file's text holds; nullopt when the text is not a whole hive
// file. linesAfterEnd, when given, is set to the number of lines read after
// the file's end line (added by hand).
std::optional<HiveData> ParseHive(std::string_view text, std::size_t* linesAfterEnd = nullptr);

}  // namespace platform::registry_file
