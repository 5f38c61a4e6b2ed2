/*
 * Loads and saves the main map's geoset through the map model, and turns each outcome into log
 * lines and, where the user should hear of it, a text. A load that succeeds can still answer a
 * text naming the tables left out; one that fails answers the text for the model's fault, and for
 * a damaged file the file is moved as well. The save asks the model for its last geoset fault too,
 * so a load's outcome decides how a failed save is told.
 */
#include "lumvex/views/map/geoset/MainMapGeoset.h"

#include "platform/map/Geoset.h"
#include "platform/map/MapModel.h"
#include "shared/log/Log.h"
#include "shared/places/UserDataFile.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace mainmap {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLoadCaller = "CMainMapView::OnMapLoadproperties()";
constexpr const char* kSaveCaller = "CMainMapView::OnMapSaveproperties()";

// Each value takes the first "%s" still in the text, so the values go in by order. A format with a
// single place ends the loop when the second value, empty by default, comes round.
std::string Format(const char* format, const std::string& first, const std::string& second = {})
{
    std::string text = format;
    for (const std::string* value : {&first, &second}) {
        const size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *value);
    }
    return text;
}

std::string TellFault(platform::GeosetFault fault, const std::string& file)
{
    switch (fault) {
    case platform::GeosetFault::Missing: return Format(kGeosetNotFound, file);
    case platform::GeosetFault::Unreadable: return Format(kGeosetUnreadable, file);
    case platform::GeosetFault::Damaged: {
        // Wording this fault also moves the file, so the call is more than formatting. An empty
        // path back means the file stayed where it was, which picks the text that says so.
        const fs::path aside = MoveDamagedFileAside(file, kLoadCaller);
        return aside.empty() ? Format(kGeosetDamagedKept, file) : Format(kGeosetSetAside, file, aside.string());
    }
    case platform::GeosetFault::None: break;
    }
    return {};
}

// The tables a loaded geoset could not load, for the user; nothing when
// every table loaded.
std::optional<std::string> TellTablesNotLoaded(const std::vector<std::string>& errors, const std::string& file)
{
    if (errors.empty()) return std::nullopt;
    std::string text = Format(kTablesNotLoaded, file);
    // With 13 errors the first 10 get a line each and the tail reads "and 3 more"; with exactly 10
    // there is no tail.
    for (std::size_t i = 0; i < errors.size() && i < kTablesNamed; ++i) text += "\n    " + errors[i];
    if (errors.size() > kTablesNamed) text += "\n    and " + std::to_string(errors.size() - kTablesNamed) + " more";
    return text;
}

}  // namespace

std::optional<std::string> LoadMainMapGeoset(platform::MapModel& map, const std::string& file)
{
    std::string error;
    std::vector<std::string> errors;
    const bool loaded = map.LoadGeoset(file, error, errors);
    // Logged before the result is looked at, so the tables of a failed load are in the log too.
    for (std::size_t i = 0; i < errors.size() && i < platform::kGeosetProblemsLogged; ++i) {
        CLog::AddToLog(CLog::Warning, "%s %s", kLoadCaller, errors[i].c_str());
    }
    if (errors.size() > platform::kGeosetProblemsLogged) {
        CLog::AddToLog(CLog::Warning, "%s and %zu more map tables or lines of %s not loaded", kLoadCaller,
                       errors.size() - platform::kGeosetProblemsLogged, file.c_str());
    }
    if (loaded) return TellTablesNotLoaded(errors, file);
    // No maps yet is what a fresh install has: a warning (the user is told
    // as well). A geoset that is there and cannot be used is an error.
    const bool missing = map.LastGeosetFault() == platform::GeosetFault::Missing;
    CLog::AddToLog(missing ? CLog::Warning : CLog::Error, "%s %s", kLoadCaller, error.c_str());
    return TellFault(map.LastGeosetFault(), file);
}

GeosetSaved SaveMainMapGeoset(const platform::MapModel& map, const std::string& file, const std::string& name)
{
    std::error_code code;
    // With the error code passed in, a folder that cannot be queried counts as absent instead of
    // throwing. A bare file name has an empty parent path and ends here as well.
    if (!fs::is_directory(fs::path(file).parent_path(), code)) {
        CLog::AddToLog(CLog::Info, "%s No maps folder for %s: the map is not saved", kSaveCaller, file.c_str());
        return {};
    }
    std::string error;
    if (map.SaveGeoset(file, name, error)) return {true, std::nullopt};
    // Silent only while the file that failed to load is still there. Once it has been set aside
    // nothing exists under the name, so a failed save falls through and is told to the user.
    if (map.LastGeosetFault() != platform::GeosetFault::None && fs::exists(file, code)) {
        CLog::AddToLog(CLog::Warning, "%s %s", kSaveCaller, error.c_str());  // told at the load
        return {};
    }
    return {false, error};
}

}  // namespace mainmap
