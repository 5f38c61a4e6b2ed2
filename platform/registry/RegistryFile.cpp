#include "platform/registry/RegistryFile.h"

#include <cstdio>

namespace platform::registry_file {

namespace {

constexpr char kSeparator = '\\';
constexpr std::string_view kHeader = "; Kovra registry store\n; version 2: the line \"; end\" closes the file\n";
constexpr std::string_view kEndLine = "; end\n";
constexpr std::string_view kBodyEnd = "\n; end\n";
constexpr std::string_view kKeyLineStart = "\n[";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kHexPrefix = "hex:";
constexpr std::size_t kDwordDigits = 8;
constexpr const char* kHexDigits = "0123456789abcdef";

bool IsPlain(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}

void AppendHex(std::string& out, unsigned char c)
{
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0x0F];
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte written as two hex digits at text[at]; -1 when they are not.
int HexByte(std::string_view text, std::size_t at)
{
    if (at + 2 > text.size()) {
        return -1;
    }
    int high = HexValue(text[at]);
    int low = HexValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The folded form of a path without empty parts, and its spelled form.
struct CleanPath {
    std::string folded;
    std::string spelled;
};

CleanPath Clean(std::string_view path)
{
    CleanPath clean;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(kSeparator, start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            if (!clean.spelled.empty()) {
                clean.spelled += kSeparator;
            }
            clean.spelled.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    clean.folded = Fold(clean.spelled);
    return clean;
}

std::string_view LastName(std::string_view path)
{
    std::size_t separator = path.rfind(kSeparator);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// --- writing ---

std::string EscapeKeyPath(std::string_view path)
{
    std::string out;
    for (unsigned char c : path) {
        if (!IsPlain(c) || c == '%' || c == '[' || c == ']') {
            out += '%';
            AppendHex(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Quote(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (!IsPlain(c)) {
            out += "\\x";
            AppendHex(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

std::string FormatData(const RegistryValue& value)
{
    const std::vector<uint8_t>& data = value.data;
    switch (value.type) {
    case RegistryValue::Type::Dword: {
        uint32_t number = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", number);
        return std::string(kDwordPrefix) + text;
    }
    case RegistryValue::Type::String:
        return Quote(std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1));
    case RegistryValue::Type::Binary: {
        std::string out(kHexPrefix);
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            AppendHex(out, data[i]);
        }
        return out;
    }
    }
    return {};
}

// --- reading ---

// Reads a quoted text starting at text[at] == '"'; moves `at` past the
// closing quote.
std::optional<std::string> Unquote(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || text[at] != '"') {
        return std::nullopt;
    }
    std::string out;
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= text.size()) {
            return std::nullopt;
        }
        if (text[at] == '\\' || text[at] == '"') {
            out += text[at];
        } else if (text[at] == 'x' && HexByte(text, at + 1) >= 0) {
            out += static_cast<char>(HexByte(text, at + 1));
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> UnescapeKeyPath(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        int byte = HexByte(text, at + 1);
        if (byte < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(byte);
        at += 2;
    }
    return out;
}

std::optional<RegistryValue> ParseDword(std::string_view digits)
{
    if (digits.size() != kDwordDigits) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(4);
    for (std::size_t i = 0; i < 4; ++i) {
        int byte = HexByte(digits, (3 - i) * 2);
        if (byte < 0) {
            return std::nullopt;
        }
        bytes[i] = static_cast<uint8_t>(byte);
    }
    return RegistryValue {RegistryValue::Type::Dword, std::move(bytes)};
}

std::optional<RegistryValue> ParseHex(std::string_view list)
{
    std::vector<uint8_t> bytes;
    for (std::size_t at = 0; at < list.size(); at += 3) {
        int byte = HexByte(list, at);
        if (byte < 0 || (at + 2 < list.size() && list[at + 2] != ',') || at + 3 == list.size()) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return RegistryValue::Binary(std::move(bytes));
}

std::optional<RegistryValue> ParseData(std::string_view text)
{
    if (text.starts_with(kDwordPrefix)) {
        return ParseDword(text.substr(kDwordPrefix.size()));
    }
    if (text.starts_with(kHexPrefix)) {
        return ParseHex(text.substr(kHexPrefix.size()));
    }
    std::size_t at = 0;
    std::optional<std::string> string = Unquote(text, at);
    if (!string || at != text.size()) {
        return std::nullopt;
    }
    return RegistryValue::String(*string);
}

// Adds the value of one line ("name"=data) to a key.
bool ParseValueLine(std::string_view line, Key& key)
{
    std::size_t at = 0;
    std::optional<std::string> name = Unquote(line, at);
    if (!name || at >= line.size() || line[at] != '=') {
        return false;
    }
    std::optional<RegistryValue> value = ParseData(line.substr(at + 1));
    if (!value) {
        return false;
    }
    key.values[Fold(*name)] = NamedValue {*name, std::move(*value)};
    return true;
}

// The lines between the header and the first end line of a whole hive
// file, and the lines after it; nullopt for a file that does not begin and
// end as a hive file does (a file cut short at a line or at a token loses
// its closing line). A file cut short can only lose its end, so text after
// a complete end line was added on purpose (by hand, while the program was
// not running): its whole lines are read too; a last line without its line
// feed is left out.
struct HiveText {
    std::string_view body;
    std::string_view appended;
};

std::optional<HiveText> HiveBody(std::string_view text)
{
    if (text.starts_with(kHeader)) {
        text.remove_prefix(kHeader.size());
        std::size_t bodyEnd = 0;
        std::size_t afterEnd = kEndLine.size();
        if (!text.starts_with(kEndLine)) {
            const std::size_t found = text.find(kBodyEnd);
            if (found == std::string_view::npos) {
                return std::nullopt;
            }
            bodyEnd = found + 1;
            afterEnd = bodyEnd + kEndLine.size();
        }
        std::string_view appended = text.substr(afterEnd);
        appended = appended.substr(0, appended.rfind('\n') == std::string_view::npos ? 0 : appended.rfind('\n') + 1);
        return HiveText {text.substr(0, bodyEnd), appended};
    }
    // Written by hand, or before hives had their closing line: taken when it
    // ends a line and holds a key, as every such file that keeps a setting
    // does.
    if (!text.ends_with('\n') || (!text.starts_with('[') && text.find(kKeyLineStart) == std::string_view::npos)) {
        return std::nullopt;
    }
    return HiveText {text, {}};
}

std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

Key* HiveData::Find(std::string_view path)
{
    auto found = keys.find(Clean(path).folded);
    return found == keys.end() ? nullptr : &found->second;
}

Key& HiveData::Ensure(std::string_view path)
{
    CleanPath clean = Clean(path);
    // Walk down from the root so each missing key takes the spelling of its
    // existing parent plus its own given name.
    Key* key = &keys.at("");
    std::size_t start = 0;
    while (start < clean.spelled.size()) {
        std::size_t end = clean.spelled.find(kSeparator, start);
        if (end == std::string::npos) {
            end = clean.spelled.size();
        }
        std::string folded = clean.folded.substr(0, end);
        auto found = keys.find(folded);
        if (found == keys.end()) {
            std::string spelled = key->path.empty() ? std::string() : key->path + kSeparator;
            spelled += clean.spelled.substr(start, end - start);
            found = keys.emplace(folded, Key {spelled, {}}).first;
        }
        key = &found->second;
        start = end + 1;
    }
    return *key;
}

bool HiveData::Erase(std::string_view path)
{
    std::string folded = Clean(path).folded;
    auto found = keys.find(folded);
    if (folded.empty() || found == keys.end()) {
        return false;
    }
    keys.erase(found);
    // Subkeys sort together, though not always right after their parent
    // ("a b" sorts between "a" and "a\\b").
    std::string prefix = folded + kSeparator;
    auto first = keys.lower_bound(prefix);
    auto last = first;
    while (last != keys.end() && last->first.starts_with(prefix)) {
        ++last;
    }
    keys.erase(first, last);
    return true;
}

std::vector<std::string> HiveData::SubKeyNames(std::string_view path) const
{
    std::string folded = Clean(path).folded;
    std::vector<std::string> names;
    if (!keys.contains(folded)) {
        return names;
    }
    std::string prefix = folded.empty() ? std::string() : folded + kSeparator;
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix); ++it) {
        if (it->first.size() > prefix.size() && it->first.find(kSeparator, prefix.size()) == std::string::npos) {
            names.emplace_back(LastName(it->second.path));
        }
    }
    return names;
}

std::string SerializeHive(const HiveData& hive)
{
    std::string out(kHeader);
    for (const auto& [folded, key] : hive.keys) {
        if (folded.empty() && key.values.empty()) {
            continue;
        }
        out += "\n[" + EscapeKeyPath(key.path) + "]\n";
        for (const auto& [foldedName, named] : key.values) {
            out += Quote(named.name) + '=' + FormatData(named.value) + '\n';
        }
    }
    return out + std::string(kEndLine);
}

std::optional<HiveData> ParseHive(std::string_view text, std::size_t* linesAfterEnd)
{
    const std::optional<HiveText> parts = HiveBody(text);
    if (!parts) {
        return std::nullopt;
    }
    if (linesAfterEnd != nullptr) {
        *linesAfterEnd = CountLines(parts->appended);
    }
    // The added lines go on from the last key of the body, as they would
    // in a file without the end line between.
    std::string joined;
    if (parts->appended.empty()) {
        text = parts->body;
    } else {
        joined.reserve(parts->body.size() + parts->appended.size());
        joined.append(parts->body).append(parts->appended);
        text = joined;
    }
    HiveData hive;
    Key* key = nullptr;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            std::optional<std::string> path;
            if (line.size() < 2 || line.back() != ']' || !(path = UnescapeKeyPath(line.substr(1, line.size() - 2)))) {
                return std::nullopt;
            }
            key = &hive.Ensure(*path);
        } else if (key == nullptr || !ParseValueLine(line, *key)) {
            return std::nullopt;
        }
    }
    return hive;
}

}  // namespace platform::registry_file
