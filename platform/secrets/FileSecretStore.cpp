/*
 * Keeps named secrets in one text file, a line per secret: the name, a tab and the secret in hex.
 * Nothing is cached: Store, Lookup and Remove each read the whole file into a map, and a change
 * writes the whole map back in one atomic replacement.
 */
#include "platform/secrets/SecretStore.h"

#include "platform/files/WholeFile.h"

#include <map>
#include <sstream>

namespace platform {

namespace {

constexpr std::filesystem::perms kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr char kHexDigits[] = "0123456789abcdef";

std::string ToHex(const std::string& bytes)
{
    std::string hex;
    // Unsigned, because a negative char would index outside the digit table. Hex also keeps tabs
    // and line feeds in a secret from breaking the line format.
    for (unsigned char byte : bytes) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0xF];
    }
    return hex;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    // Upper-case digits are refused as well; ToHex writes lower case.
    return -1;
}

std::optional<std::string> FromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "e9" gives 14 << 4 | 9, the byte 0xE9.
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

using Secrets = std::map<std::string, std::string>;

// The file's secrets by name; a line that does not decode is skipped (a
// name must hold neither a tab nor a line feed). nullopt when the file
// exists but cannot be read.
std::optional<Secrets> ReadSecrets(const std::filesystem::path& file)
{
    std::error_code error;
    // A missing file is an empty set, so the first Store can create it; a failed check is not
    // taken for a missing file.
    if (!std::filesystem::exists(file, error))
        return error ? std::nullopt : std::optional(Secrets {});
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text)
        return std::nullopt;
    Secrets secrets;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        // If a name occurs twice, the later line wins.
        if (std::optional<std::string> secret = FromHex(line.substr(tab + 1)))
            secrets[line.substr(0, tab)] = std::move(*secret);
    }
    return secrets;
}

bool WriteSecrets(const std::filesystem::path& file, const Secrets& secrets)
{
    std::string text;
    for (const auto& [name, secret] : secrets)
        text += name + '\t' + ToHex(secret) + '\n';
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return !error && WriteFileAtomically(file, text, kOwnerOnly);
}

bool IsValidName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\t\n") == std::string::npos;
}

}  // namespace

bool FileSecretStore::Store(const std::string& name, const std::string& secret)
{
    std::optional<Secrets> secrets = ReadSecrets(m_file);
    // Stops before writing when the file could not be read, since saving then would replace its
    // secrets with this one alone.
    if (!secrets || !IsValidName(name))
        return false;
    (*secrets)[name] = secret;
    return WriteSecrets(m_file, *secrets);
}

std::optional<std::string> FileSecretStore::Lookup(const std::string& name)
{
    std::optional<Secrets> secrets = ReadSecrets(m_file);
    if (!secrets)
        return std::nullopt;
    const auto found = secrets->find(name);
    return found == secrets->end() ? std::nullopt : std::optional(found->second);
}

bool FileSecretStore::Remove(const std::string& name)
{
    std::optional<Secrets> secrets = ReadSecrets(m_file);
    if (!secrets)
        return false;
    // A name that is not there counts as removed, and the file is left untouched.
    return secrets->erase(name) == 0 || WriteSecrets(m_file, *secrets);
}

}  // namespace platform
