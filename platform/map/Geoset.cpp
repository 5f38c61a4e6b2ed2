#include "platform/map/Geoset.h"

#include "platform/map/MapModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {

namespace {

constexpr const char* kHeader = "!GEOSET";
constexpr const char* kVersion = "!VERSION 5.0";
constexpr const char* kBegin = "begin_metadata";
constexpr const char* kEnd = "end_metadata";

// Keys of the map as a whole that the model reads and writes itself.
constexpr const char* kGeosetRoot = "\\GEOSET";
constexpr const char* kNameKey = "\\GEOSET\\NAME";
constexpr const char* kCentreKey = "\\GEOSET\\CENTER";
constexpr const char* kZoomKey = "\\GEOSET\\ZOOMLEVEL";
constexpr const char* kMapUnitKey = "\\GEOSET\\MAPUNIT";
constexpr const char* kTableRoot = "\\TABLE";
constexpr const char* kMiles = "MILES";
constexpr const char* kKilometres = "KILOMETERS";

std::string Upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool Same(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "key" = "value": the text between the first pair of quotes, then '=',
// then the text between the next pair. False for any other line.
bool ParseEntry(const std::string& line, std::pair<std::string, std::string>& entry)
{
    const size_t keyOpen = line.find('"');
    const size_t keyClose = keyOpen == std::string::npos ? keyOpen : line.find('"', keyOpen + 1);
    if (keyClose == std::string::npos || keyClose == keyOpen + 1) {
        return false;
    }
    const size_t equals = line.find('=', keyClose + 1);
    if (equals == std::string::npos || !Trim(line.substr(keyClose + 1, equals - keyClose - 1)).empty()) {
        return false;
    }
    const size_t valueOpen = line.find('"', equals + 1);
    const size_t valueClose = line.rfind('"');
    if (valueOpen == std::string::npos || valueClose <= valueOpen ||
        !Trim(line.substr(equals + 1, valueOpen - equals - 1)).empty()) {
        return false;
    }
    entry = {line.substr(keyOpen + 1, keyClose - keyOpen - 1), line.substr(valueOpen + 1, valueClose - valueOpen - 1)};
    return true;
}

std::string FormatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

bool ParseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseBool(const std::string& text)
{
    return Same(Trim(text), "TRUE");
}

const char* FormatBool(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// The table keys the model reads into a layer's properties and writes back.
struct TableKey {
    const char* name;
    void (*read)(LayerProperties&, const std::string&);
    std::string (*write)(const LayerProperties&);
};

int ParseInt(const std::string& text)
{
    double value = 0.0;
    return ParseNumber(text, value) && std::abs(value) < 1e6 ? static_cast<int>(value) : 0;
}

double ParseDouble(const std::string& text)
{
    double value = 0.0;
    return ParseNumber(text, value) ? value : 0.0;
}

const TableKey kTableKeys[] = {
    {"ISVISIBLE", [](LayerProperties& p, const std::string& v) { p.visible = ParseBool(v); },
     [](const LayerProperties& p) { return std::string(FormatBool(p.visible)); }},
    {"SELECTABLE", [](LayerProperties& p, const std::string& v) { p.selectable = ParseBool(v); },
     [](const LayerProperties& p) { return std::string(FormatBool(p.selectable)); }},
    {"ZOOM\\ISVISIBLE", [](LayerProperties& p, const std::string& v) { p.zoomLayering = ParseBool(v); },
     [](const LayerProperties& p) { return std::string(FormatBool(p.zoomLayering)); }},
    {"ZOOM\\MIN", [](LayerProperties& p, const std::string& v) { p.zoomMin = ParseDouble(v); },
     [](const LayerProperties& p) { return FormatNumber(p.zoomMin); }},
    {"ZOOM\\MAX", [](LayerProperties& p, const std::string& v) { p.zoomMax = ParseDouble(v); },
     [](const LayerProperties& p) { return FormatNumber(p.zoomMax); }},
    {"AUTOLABEL", [](LayerProperties& p, const std::string& v) { p.autoLabel = ParseBool(v); },
     [](const LayerProperties& p) { return std::string(FormatBool(p.autoLabel)); }},
    {"LABEL\\OFFSET", [](LayerProperties& p, const std::string& v) { p.labelOffset = ParseInt(v); },
     [](const LayerProperties& p) { return std::to_string(p.labelOffset); }},
    {"LABEL\\POSITION", [](LayerProperties& p, const std::string& v) { p.labelPosition = ParseInt(v); },
     [](const LayerProperties& p) { return std::to_string(p.labelPosition); }},
};
constexpr const char* kFileKey = "FILE";

const TableKey* FindTableKey(const std::string& rest)
{
    for (const TableKey& key : kTableKeys) {
        if (Same(rest, key.name)) {
            return &key;
        }
    }
    return nullptr;
}

bool IsModelGeosetKey(const std::string& key)
{
    for (const char* used : {kGeosetRoot, kNameKey, kCentreKey, kZoomKey, kMapUnitKey, kTableRoot}) {
        if (Same(key, used)) {
            return true;
        }
    }
    int table = 0;
    std::string rest;
    // "\TABLE\n" and "\TABLE\n\..." belong to a table.
    return SplitTableKey(key + "\\", table, rest);
}

}  // namespace

bool ParseGeoset(const std::string& text, GeosetText& geoset, std::string& error)
{
    enum class State { Header, Preamble, Metadata, Done };
    State state = State::Header;
    geoset = {};
    std::istringstream lines(text);
    std::string line;
    while (state != State::Done && std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        switch (state) {
        case State::Header:
            if (trimmed.empty()) {
                break;
            }
            if (!Same(trimmed, kHeader)) {
                error = "not a geoset: the first line is not !GEOSET";
                return false;
            }
            state = State::Preamble;
            break;
        case State::Preamble:
            if (Same(trimmed, kBegin)) {
                state = State::Metadata;
            }
            break;
        case State::Metadata:
            if (Same(trimmed, kEnd)) {
                state = State::Done;
            } else if (!trimmed.empty()) {
                std::pair<std::string, std::string> entry;
                if (ParseEntry(trimmed, entry)) {
                    geoset.entries.push_back(std::move(entry));
                } else {
                    ++geoset.skippedLines;
                }
            }
            break;
        case State::Done:
            break;
        }
    }
    if (state == State::Header) {
        error = "not a geoset: empty";
        return false;
    }
    if (state == State::Preamble) {
        error = "not a geoset: no metadata block";
        return false;
    }
    // A block left open at the end of the file keeps what it read.
    return true;
}

std::string FormatGeoset(const GeosetEntries& entries)
{
    std::string text = std::string(kHeader) + "\n" + kVersion + "\n" + kBegin + "\n";
    for (const auto& [key, value] : entries) {
        text += "\"" + key + "\" = \"" + value + "\"\n";
    }
    return text + kEnd + "\n";
}

bool SplitTableKey(const std::string& key, int& table, std::string& rest)
{
    const std::string prefix = std::string(kTableRoot) + "\\";
    if (key.size() <= prefix.size() || !Same(key.substr(0, prefix.size()), prefix)) {
        return false;
    }
    size_t i = prefix.size();
    long number = 0;
    while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])) && number <= kMaxGeosetTables) {
        number = number * 10 + (key[i] - '0');
        ++i;
    }
    if (i == prefix.size() || number < 1 || number > kMaxGeosetTables || i >= key.size() || key[i] != '\\') {
        return false;
    }
    table = static_cast<int>(number);
    rest = key.substr(i + 1);
    return true;
}

std::string GeosetTablePath(const std::string& value)
{
    std::string path = value;
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    const bool absolute = !path.empty() && path[0] == '/';
    bool climbs = false;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        climbs = climbs || part == "..";
    }
    if (hasDrive || absolute || climbs) {
        const size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? path.substr(hasDrive ? 2 : 0) : path.substr(slash + 1);
    }
    // A name that is only a folder (".", "..", or ending in a separator) names no file.
    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == ".." ? std::string() : path;
}

bool MapModel::LoadGeoset(const std::filesystem::path& file, std::string& error, std::vector<std::string>& errors)
{
    Clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    GeosetText geoset;
    if (!ParseGeoset(content.str(), geoset, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    if (geoset.skippedLines > 0) {
        errors.push_back(file.string() + ": " + std::to_string(geoset.skippedLines) + " lines skipped");
    }

    struct Table {
        std::string file;
        LayerProperties properties;
        GeosetEntries extras;
    };
    std::map<int, Table> tables;
    for (const auto& [key, value] : geoset.entries) {
        int number = 0;
        std::string rest;
        if (SplitTableKey(key, number, rest)) {
            Table& table = tables[number];
            if (Same(rest, kFileKey)) {
                table.file = value;
            } else if (const TableKey* known = FindTableKey(rest)) {
                known->read(table.properties, value);
            } else {
                table.extras.emplace_back(rest, value);
            }
        } else if (Same(key, kNameKey)) {
            m_geosetName = value;
        } else if (Same(key, kCentreKey)) {
            GeoPoint centre;
            const size_t comma = value.find(',');
            if (comma != std::string::npos && ParseNumber(value.substr(0, comma), centre.longitude) &&
                ParseNumber(value.substr(comma + 1), centre.latitude)) {
                m_view.SetCentre(centre);
            }
        } else if (Same(key, kZoomKey)) {
            double zoom = 0.0;
            if (ParseNumber(value, zoom)) {
                m_view.SetZoom(zoom);
            }
        } else if (Same(key, kMapUnitKey)) {
            const double zoom = m_view.Zoom();
            m_view.SetMapUnit(Same(Trim(value), kMiles) ? MapView::kMapUnitMiles : MapView::kMapUnitKilometres);
            m_view.SetZoom(zoom);
        } else if (!IsModelGeosetKey(key)) {
            m_geosetKeys.emplace_back(key, value);
        }
    }
    const std::filesystem::path folder = file.parent_path();
    for (auto& [number, table] : tables) {
        if (table.file.empty()) {
            errors.push_back(file.string() + ": table " + std::to_string(number) + " names no file");
            continue;
        }
        const std::string path = GeosetTablePath(table.file);
        if (path.empty()) {
            errors.push_back(file.string() + ": table " + std::to_string(number) + " names no usable file");
            continue;
        }
        std::string layerError;
        std::unique_ptr<MapLayer> layer = MapLayer::Read(folder / path, layerError);
        if (!layer) {
            errors.push_back(layerError);
            continue;
        }
        layer->m_properties = table.properties;
        layer->m_geosetExtras = std::move(table.extras);
        layer->m_geosetFile = table.file;
        m_layers.push_back(std::move(layer));
    }
    FileLayersChanged();
    return true;
}

bool MapModel::SaveGeoset(const std::filesystem::path& file, const std::string& name, std::string& error) const
{
    GeosetEntries entries{{kGeosetRoot, ""},
                          {kNameKey, name},
                          {kCentreKey, FormatNumber(m_view.Centre().longitude) + "," +
                                           FormatNumber(m_view.Centre().latitude)},
                          {kZoomKey, FormatNumber(m_view.Zoom())},
                          {kMapUnitKey, m_view.MapUnit() == MapView::kMapUnitMiles ? kMiles : kKilometres}};
    entries.insert(entries.end(), m_geosetKeys.begin(), m_geosetKeys.end());
    entries.emplace_back(kTableRoot, "");
    int number = 0;
    const std::filesystem::path folder = file.parent_path();
    for (const auto& layer : m_layers) {
        if (layer->IsProgramLayer()) {
            continue;
        }
        const std::string prefix = std::string(kTableRoot) + "\\" + std::to_string(++number);
        std::string fileText = layer->m_geosetFile;
        if (fileText.empty()) {
            std::error_code code;
            const std::filesystem::path relative = std::filesystem::relative(layer->File(), folder, code);
            fileText = code || relative.empty() ? layer->File().filename().string() : relative.string();
            std::replace(fileText.begin(), fileText.end(), '/', '\\');
        }
        entries.emplace_back(prefix, "");
        entries.emplace_back(prefix + "\\" + kFileKey, fileText);
        for (const TableKey& key : kTableKeys) {
            entries.emplace_back(prefix + "\\" + key.name, key.write(layer->Properties()));
        }
        for (const auto& [rest, value] : layer->m_geosetExtras) {
            entries.emplace_back(prefix + "\\" + rest, value);
        }
    }
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatGeoset(entries);
        out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, file, code);
    if (code) {
        error = file.string() + ": " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

}  // namespace platform
