/*
 * Turns geoset text into the view, layers and spare keys of a MapModel, and turns those back into
 * text. Loading parses the text into entries, gathers the table entries by number, and reads a
 * layer for each table. Saving rebuilds the entries from the model and puts the tables and lines
 * that could not be used back among them. Both directions share m_loadedGeoset: a load fills it
 * with the leftovers and a snapshot of what a save would write, and a later save compares against
 * that snapshot before it touches the file.
 */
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

// Works byte by byte. The cast to unsigned char matters because toupper is undefined for negative
// values, which a plain char holds for bytes above 127 where it is signed.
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
    // A missing opening quote leaves keyClose at npos too, so this one test covers no quote, a
    // single quote and an empty key.
    if (keyClose == std::string::npos || keyClose == keyOpen + 1) {
        return false;
    }
    const size_t equals = line.find('=', keyClose + 1);
    if (equals == std::string::npos || !Trim(line.substr(keyClose + 1, equals - keyClose - 1)).empty()) {
        return false;
    }
    const size_t valueOpen = line.find('"', equals + 1);
    // The value runs to the last quote of the line, so quotes inside it survive: "K" = "a "b" c"
    // yields a "b" c. FormatGeoset writes values without escapes and relies on this. Text after
    // the last quote is dropped.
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

// Reads a leading number and ignores what follows it, so "12 km" gives 12. Text without a number,
// and infinite or overflowing values, return false and leave value as it was.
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

// Any text but TRUE, in whatever case, counts as false, the empty text included.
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
    // The key as it stands below the table number: "ZOOM\MIN" for "\TABLE\12\ZOOM\MIN".
    const char* name;
    void (*read)(LayerProperties&, const std::string&);
    std::string (*write)(const LayerProperties&);
};

// Goes through double, so "2.9" gives 2. Unreadable text and magnitudes of a million or more give
// 0; the bound also keeps the cast within the range of int.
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

// The order here is the order in which a save writes the keys after FILE. A key added here is no
// longer kept among a layer's extras, so its write must give back what its read took in. Every key
// is written for each saved layer, even when the loaded table lacked it.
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

// Compares the whole remainder, so "ZOOM" alone matches nothing although "ZOOM\MIN" does. Null
// sends the entry to the layer's extras.
const TableKey* FindTableKey(const std::string& rest)
{
    for (const TableKey& key : kTableKeys) {
        if (Same(rest, key.name)) {
            return &key;
        }
    }
    return nullptr;
}

// True for the keys EntriesToSave produces by itself; keeping those as spare keys too would write
// them twice. The added backslash lets a bare "\TABLE\3" split into 3 and "". A number past the
// limit does not split, so "\TABLE\5000" is not claimed here and stays a spare key.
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

// Starts from an empty result, and sets the error only when it returns false. Once the block has
// closed, later lines go to the trailer unread, even if they look like a second block.
bool ParseGeoset(const std::string& text, GeosetText& geoset, std::string& error)
{
    enum class State { Header, Preamble, Metadata, Done };
    State state = State::Header;
    geoset = {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Trimming also removes the carriage return that getline leaves, so files with either line
        // ending parse alike.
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
            } else if (!trimmed.empty()) {
                geoset.lines.preamble.push_back(trimmed);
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
                    geoset.lines.skipped.push_back(trimmed);
                }
            }
            break;
        case State::Done:
            if (!trimmed.empty()) {
                geoset.lines.trailer.push_back(trimmed);
            }
            break;
        }
    }
    // The first line that is not blank either leaves this state or returns, so ending here means
    // there was nothing but blank lines.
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

// Skipped metadata lines come out together after the entries, not between the entries where they
// once stood, and blank lines are not restored.
std::string FormatGeoset(const GeosetEntries& entries, const GeosetLines& kept)
{
    std::string text = std::string(kHeader) + "\n";
    const auto addLines = [&text](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            text += line + "\n";
        }
    };
    addLines(kept.preamble.empty() ? std::vector<std::string>{kVersion} : kept.preamble);
    text += std::string(kBegin) + "\n";
    for (const auto& [key, value] : entries) {
        text += "\"" + key + "\" = \"" + value + "\"\n";
    }
    addLines(kept.skipped);
    text += std::string(kEnd) + "\n";
    addLines(kept.trailer);
    return text;
}

// On false, table and rest keep their old values. Leading zeros are accepted, so "\TABLE\007\FILE"
// gives 7 and "FILE".
bool SplitTableKey(const std::string& key, int& table, std::string& rest)
{
    const std::string prefix = std::string(kTableRoot) + "\\";
    if (key.size() <= prefix.size() || !Same(key.substr(0, prefix.size()), prefix)) {
        return false;
    }
    size_t i = prefix.size();
    long number = 0;
    // Stopping as soon as the number passes the limit keeps a long run of digits from overflowing:
    // the largest value reached is 4096 * 10 + 9 = 40969.
    while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])) && number <= kMaxGeosetTables) {
        number = number * 10 + (key[i] - '0');
        ++i;
    }
    // Refuses a missing number, one outside the range, and a key that does not go on with a
    // backslash. The part after that backslash may be empty, which IsModelGeosetKey relies on.
    if (i == prefix.size() || number < 1 || number > kMaxGeosetTables || i >= key.size() || key[i] != '\\') {
        return false;
    }
    table = static_cast<int>(number);
    rest = key.substr(i + 1);
    return true;
}

// A table's FILE key, whatever its number ("\TABLE\<n>\FILE").
static bool IsTableFileKey(const std::string& key)
{
    const std::string prefix = std::string(kTableRoot) + "\\";
    const std::string suffix = std::string("\\") + kFileKey;
    // The length test leaves room for at least one character between the two parts, so they cannot
    // overlap. "\TABLE\5000\FILE" passes, and the middle is not checked to be a number.
    return key.size() > prefix.size() + suffix.size() && Same(key.substr(0, prefix.size()), prefix) &&
           Same(key.substr(key.size() - suffix.size()), suffix);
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
        // Compares whole parts, so a name such as "a..b.tab" does not count as climbing.
        climbs = climbs || part == "..";
    }
    // "C:\maps\roads.tab" and "..\maps\roads.tab" both become "roads.tab", and "C:roads.tab" loses
    // its first two characters. A plain "city\roads.tab" skips this step and stays
    // "city/roads.tab".
    if (hasDrive || absolute || climbs) {
        const size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? path.substr(hasDrive ? 2 : 0) : path.substr(slash + 1);
    }
    // A name that is only a folder (".", "..", or ending in a separator) names no file.
    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == ".." ? std::string() : path;
}

namespace {

// Opens and parses the file, saying why it failed.
GeosetFault ReadGeoset(const std::filesystem::path& file, GeosetText& geoset, std::string& error)
{
    std::error_code code;
    // Existence is tested before opening, because a failed open alone would not tell a missing
    // file from an unreadable one.
    if (!std::filesystem::exists(file, code)) {
        error = file.string() + ": not found";
        return GeosetFault::Missing;
    }
    std::ifstream in(file, std::ios::binary);
    // A directory can open as a stream on some systems, so the kind of file is checked as well.
    if (!std::filesystem::is_regular_file(file, code) || !in) {
        error = file.string() + ": cannot be opened";
        return GeosetFault::Unreadable;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (!ParseGeoset(content.str(), geoset, error)) {
        error = file.string() + ": " + error;
        return GeosetFault::Damaged;
    }
    return GeosetFault::None;
}

// Asks the file system first, so two spellings or a link to one file count as the same. When it
// cannot answer, for example because neither file exists, the normalised paths are compared as
// text.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code code;
    const bool equivalent = std::filesystem::equivalent(a, b, code);
    return code ? a.lexically_normal() == b.lexically_normal() : equivalent;
}

// Writes the bare "\TABLE\n" line and then the entries below it. A later load drops the bare line
// as one of the model's own keys.
void AppendTable(GeosetEntries& entries, int number, const GeosetEntries& table)
{
    const std::string prefix = std::string(kTableRoot) + "\\" + std::to_string(number);
    entries.emplace_back(prefix, "");
    for (const auto& [rest, value] : table) {
        entries.emplace_back(prefix + "\\" + rest, value);
    }
}

}  // namespace

// False, with error set, means the geoset itself could not be read. Problems with single tables or
// lines go to errors, and the load still succeeds with the rest.
bool MapModel::LoadGeoset(const std::filesystem::path& file, std::string& error, std::vector<std::string>& errors)
{
    Clear();
    // Recorded before the read, so that after a failed load SaveGeoset still recognises the file
    // and refuses to overwrite it.
    m_loadedGeoset.file = file;
    GeosetText geoset;
    m_loadedGeoset.fault = ReadGeoset(file, geoset, error);
    if (m_loadedGeoset.fault != GeosetFault::None) {
        return false;
    }
    if (geoset.skippedLines > 0) {
        errors.push_back(file.string() + ": " + std::to_string(geoset.skippedLines) + " lines skipped");
    }
    m_loadedGeoset.lines = geoset.lines;

    struct Table {
        std::string file;
        LayerProperties properties;
        GeosetEntries extras;
        // Holds the table's entries complete and in order, FILE included, for writing back if the
        // layer cannot be read. The extras hold just those that neither FILE nor the known keys
        // cover.
        GeosetEntries asRead;
    };
    // The map sorts by table number, so layers follow the numbers and not the order of the lines.
    // Entries of one table may be scattered through the file.
    std::map<int, Table> tables;
    size_t tablesPastLimit = 0;
    for (const auto& [key, value] : geoset.entries) {
        int number = 0;
        std::string rest;
        // Counts FILE keys and not every entry, so a table past the limit with many entries counts
        // once.
        if (!SplitTableKey(key, number, rest) && IsTableFileKey(key)) {
            ++tablesPastLimit;
        }
        if (SplitTableKey(key, number, rest)) {
            Table& table = tables[number];
            table.asRead.emplace_back(rest, value);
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
            // Both halves must parse before the centre is set, so a half-readable pair leaves the
            // view's centre alone.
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
            // The zoom is read before the unit changes and set again after it, so the number from
            // the file stands whichever of the two keys comes first. Any unit other than miles is
            // taken as kilometres.
            const double zoom = m_view.Zoom();
            m_view.SetMapUnit(Same(Trim(value), kMiles) ? MapView::kMapUnitMiles : MapView::kMapUnitKilometres);
            m_view.SetZoom(zoom);
        } else if (!IsModelGeosetKey(key)) {
            // Entries of tables past the limit land here as well, and so go back under their own
            // numbers.
            m_geosetKeys.emplace_back(key, value);
        }
    }
    if (tablesPastLimit > 0) {
        errors.push_back(file.string() + ": " + std::to_string(tablesPastLimit) + " tables past table " +
                         std::to_string(kMaxGeosetTables) + " are not loaded (kept in the file as they are)");
    }
    const std::filesystem::path folder = file.parent_path();
    std::string previousLayer;  // the layer a table that is not loaded follows
    for (auto& [number, table] : tables) {
        std::string layerError;
        const std::string path = GeosetTablePath(table.file);
        std::unique_ptr<MapLayer> layer;
        if (table.file.empty()) {
            layerError = file.string() + ": table " + std::to_string(number) + " names no file";
        } else if (path.empty()) {
            layerError = file.string() + ": table " + std::to_string(number) + " names no usable file";
        } else {
            layer = MapLayer::Read(folder / path, layerError);
        }
        if (!layer) {
            errors.push_back(layerError);
            // previousLayer is not moved on, so several failed tables in a row share one anchor
            // and return in their old order.
            m_loadedGeoset.tables.push_back({previousLayer, std::move(table.asRead)});
            continue;
        }
        layer->m_properties = table.properties;
        layer->m_geosetExtras = std::move(table.extras);
        // Keeps the path as the geoset spelt it, so that a save repeats that text instead of
        // working out a new one.
        layer->m_geosetFile = table.file;
        previousLayer = layer->Name();
        m_layers.push_back(std::move(layer));
    }
    // Taken once the view, spare keys, layers and kept tables are all in place; an earlier
    // snapshot would make an untouched map look changed.
    m_loadedGeoset.asLoaded = EntriesToSave(folder, m_geosetName);
    FileLayersChanged();
    return true;
}

// Builds the list in a fixed order: map keys, spare keys, then tables numbered afresh from 1, so
// loaded tables 2 and 5 become 1 and 2. The same model, folder and name must give the same list,
// because SaveGeoset detects changes by comparing two of them.
GeosetEntries MapModel::EntriesToSave(const std::filesystem::path& folder, const std::string& name) const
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
    // Marks the kept tables already placed, so that two layers with the same name do not write one
    // twice.
    std::vector<bool> keptWritten(m_loadedGeoset.tables.size(), false);
    // The tables that were not loaded go back after the layer they followed.
    const auto appendKeptAfter = [&](const std::string* layerName) {
        for (size_t i = 0; i < m_loadedGeoset.tables.size(); ++i) {
            const LoadedGeoset::KeptTable& kept = m_loadedGeoset.tables[i];
            // A null name matches every kept table still waiting, whatever layer it followed.
            if (!keptWritten[i] && (layerName == nullptr || Same(kept.after, *layerName))) {
                AppendTable(entries, ++number, kept.entries);
                keptWritten[i] = true;
            }
        }
    };
    // An empty name is the anchor of the tables that came before the first loaded layer.
    const std::string top;
    appendKeptAfter(&top);
    for (const auto& layer : m_layers) {
        if (layer->IsProgramLayer()) {
            continue;
        }
        std::string fileText = layer->m_geosetFile;
        // A layer that did not come from a geoset gets a path relative to the target folder:
        // /maps/city/roads.tab saved into /maps becomes "city\roads.tab". If no relative path can
        // be formed, the bare file name is used.
        if (fileText.empty()) {
            std::error_code code;
            const std::filesystem::path relative = std::filesystem::relative(layer->File(), folder, code);
            fileText = code || relative.empty() ? layer->File().filename().string() : relative.string();
            std::replace(fileText.begin(), fileText.end(), '/', '\\');
        }
        GeosetEntries table{{kFileKey, fileText}};
        for (const TableKey& key : kTableKeys) {
            table.emplace_back(key.name, key.write(layer->Properties()));
        }
        table.insert(table.end(), layer->m_geosetExtras.begin(), layer->m_geosetExtras.end());
        AppendTable(entries, ++number, table);
        appendKeptAfter(&layer->Name());
    }
    appendKeptAfter(nullptr);  // those whose layer is gone
    return entries;
}

bool MapModel::SaveGeoset(const std::filesystem::path& file, const std::string& name, std::string& error) const
{
    const std::filesystem::path folder = file.parent_path();
    const bool loadedFile = !m_loadedGeoset.file.empty() && SameFile(file, m_loadedGeoset.file);
    std::error_code code;
    const bool exists = std::filesystem::exists(file, code);
    if (loadedFile && exists) {
        // Also refuses when the file was missing at load time and has appeared since, as its
        // content was not read. While it is still missing, the save goes ahead and creates it.
        if (m_loadedGeoset.fault != GeosetFault::None) {
            error = file.string() + ": was not loaded, so it is kept as it is";
            return false;
        }
        if (EntriesToSave(folder, m_geosetName) == m_loadedGeoset.asLoaded) {
            return true;  // the file holds this map already
        }
    }
    const GeosetEntries entries = EntriesToSave(folder, name);
    // Written beside the target, so the rename stays on one file system and replaces the old
    // geoset in one step. A write that fails halfway leaves the old file whole.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatGeoset(entries, m_loadedGeoset.lines);
        // Flushing here brings write errors such as a full disk into the stream state before it is
        // tested. The stream closes at the end of the block, ahead of the rename.
        out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::filesystem::rename(temporary, file, code);
    if (code) {
        error = file.string() + ": " + code.message();
        // The message must be built before this call, which overwrites code with its own result.
        std::filesystem::remove(temporary, code);
        return false;
    }
    // The file now matches the model, so a further save without changes writes nothing. Saving to
    // another file leaves the record of the loaded one as it was.
    if (loadedFile) {
        m_loadedGeoset.fault = GeosetFault::None;
        m_loadedGeoset.asLoaded = EntriesToSave(folder, m_geosetName);
    }
    return true;
}

}  // namespace platform
