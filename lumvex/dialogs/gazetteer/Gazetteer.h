// The gazetteer: finds a place from what the user typed (a full postcode, a
// latitude and longitude, National Grid eastings and northings, or a grid
// reference), works out its address and hands the main map a marker with an
// address label (0x8197), or takes the marker away (0x81A4).
//
// The searches and the label texts live here without a window; the dialog
// that asks for the input is a function the caller supplies, so tests run
// the whole of Go with a scripted answer.
//
// Invariants:
// - Typed text is Windows-1252 bytes (the dialog converts at the Qt
//   boundary); a postcode reaches the database only as bound values.
// - A search that fails writes nothing to the place; every failure shows an
//   OK box with the application's caption, then "Invalid input data format".
// - Cancel sends nothing; "&Hide" sends only 0x81A4.
// - Nothing is remembered between uses.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "shared/address/PostCode.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace gazetteer {

// The search sections of the dialog (its radio group), and the hide answer.
enum E_SearchOption : int {
    eLocality = 0,
    ePostcode = 1,
    eLatLong = 2,
    eEastingsNorthings = 3,
    eGridRef = 4,
    eHide = 99,
};

// What the dialog gives back: the chosen section and the texts typed.
struct SearchInput {
    int context = -1;
    std::string locality;
    std::string postcode;
    std::string latitude;
    std::string longitude;
    std::string eastings;
    std::string northings;
    std::string gridRef;
};

// A place found: its position, its two address lines and the extra texts
// the label of its search shows.
struct FoundPlace {
    double latitude = 0.0;
    double longitude = 0.0;
    std::string firstLine;
    std::string secondLine;
    std::string latitudeText;
    std::string longitudeText;
    std::string gridRefText;
    int eastings = 0;
    int northings = 0;
};

// One address row of a full postcode, as the last of its rows gives it.
struct PostcodeAddress {
    std::string road;
    std::string district;
    std::string county;
    unsigned eastings = 0;
    unsigned northings = 0;
};

struct GazetteerServices {
    platform::IDispatcher* relay = nullptr;  // the main map is reached here
    std::string caption;                     // of every message box
    std::filesystem::path database;          // the postcode address database
    // Shows the dialog; nullopt when it was cancelled.
    std::function<std::optional<SearchInput>()> askInput;
};

inline constexpr const char* kInvalidInput = "Invalid input data format";
inline constexpr const char* kPostcodeNotValid = "Postcode %s not valid";
inline constexpr const char* kPostcodeNotFound = "Postcode %s %s not found";
inline constexpr const char* kConversionError = "E and N to Lat and Long Conversion Error";
inline constexpr size_t kMinPostcode = 5;
inline constexpr size_t kMaxPostcode = 7;
inline constexpr size_t kInwardCode = 3;
// The National Grid's area, as the grid check counts it.
inline constexpr double kMaxEastings = 799999.0;
inline constexpr double kMaxNorthings = 1299999.0;
inline constexpr size_t kMaxErrorText = 255;

class CGazetteer {
public:
    explicit CGazetteer(GazetteerServices services);

    // Asks, searches and tells the map; always true. The arguments are
    // neither read nor written: the result goes to the map by message.
    bool Go(double& latitude, double& longitude);

    // Every blank and "*" removed, the rest upper case.
    static void AdjustPostcodeQuery(std::string& postcode);

    bool DoLocalitySearch(const std::string& locality, FoundPlace& place);
    bool DoPostcodeSearch(const std::string& postcode, FoundPlace& place);
    bool DoLatLongSearch(const std::string& latitude, const std::string& longitude, FoundPlace& place);
    bool DoEastingsNorthingsSearch(const std::string& eastings, const std::string& northings, FoundPlace& place);
    bool DoGridRefSearch(const std::string& gridRef, FoundPlace& place);
    bool GetAddressFromDatabaseUsingPostcode(const std::string& front, const std::string& back,
                                             PostcodeAddress& address);

    // The label the map shows for a place found by a search.
    static std::string LabelText(int context, const FoundPlace& place);

private:
    bool Search(const SearchInput& input, FoundPlace& place);
    // The address lines and texts of a position, from the address lookup.
    static CPostCode Describe(double latitude, double longitude, FoundPlace& place);
    void Show(const std::string& text) const;
    intptr_t SendToMap(platform::AppMessage message) const;

    GazetteerServices m_services;
};

}  // namespace gazetteer
