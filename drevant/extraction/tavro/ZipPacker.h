// Packs one file into a new zip archive, the form the TAVRO receiver
// unpacks.
//
// Invariants: the archive holds exactly one entry, named as the file
// (without its folder); an existing archive at the path is replaced; on
// failure no archive is left behind and the error text says why (also when
// libzip, loaded by the first archive, cannot be loaded: the text names it).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace drevant::tavro {

// nullopt when the archive was written, else the error text.
std::optional<std::string> PackIntoZip(const std::filesystem::path& file, const std::filesystem::path& archive);

}  // namespace drevant::tavro
