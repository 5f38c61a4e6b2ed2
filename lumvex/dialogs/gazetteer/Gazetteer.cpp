/*
 * Looks up a place from what the user typed and has the map show it with a caption. Go asks for
 * the input, Search picks the lookup that fits its context, and the lookup fills a FoundPlace from
 * which LabelText builds the caption. Input and map relay come from the services passed to the
 * constructor. A lookup reports failure by returning false, and Go then shows a message instead of
 * moving the map.
 */
#include "lumvex/dialogs/gazetteer/Gazetteer.h"

#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/dispatch/UserServices.h"
#include "shared/address/PostCode.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/grid/CoordTransform.h"
#include "shared/log/Log.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "shared/time/FormatText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gazetteer {

namespace {

using NTimeText::Format;

// The largest value the address's unsigned grid fields can hold; a database value is compared with
// it before the cast.
constexpr long long kMaxStored = std::numeric_limits<unsigned>::max();

// A decimal number typed by the user; text that is not one gives 0.
double TypedNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

bool InGridArea(double eastings, double northings)
{
    // The range is tested first, so just values within the grid limits are cast to int. The UK
    // check takes northings before eastings.
    return eastings >= 1.0 && eastings <= kMaxEastings && northings >= 1.0 && northings <= kMaxNorthings &&
           NOrbelMetrics::IsGridReferenceInUK(static_cast<int>(northings), static_cast<int>(eastings));
}

}  // namespace

CGazetteer::CGazetteer(GazetteerServices services) : m_services(std::move(services)) {}

// Returns true in every case, also after a cancel or a failed search. The position goes out in the
// map message, and the two parameters are left untouched.
bool CGazetteer::Go(double& /*latitude*/, double& /*longitude*/)
{
    if (!m_services.askInput) {
        return true;
    }
    const std::optional<SearchInput> input = m_services.askInput();
    if (!input) {
        return true;
    }
    // Hiding involves no search and must be handled here, since Search would turn this context
    // down.
    if (input->context == eHide) {
        SendToMap(platform::MakeMessage<platform::WM_APP_HIDE_GAZETTEER_ADDRESS>());
        return true;
    }
    FoundPlace place;
    if (!Search(*input, place)) {
        Show(kInvalidInput);
        return true;
    }
    // The point takes longitude first, then latitude.
    SendToMap(platform::MakeMessage<platform::WM_APP_SHOW_GAZETTEER_ADDRESS>(
        platform::MapCaption {{place.longitude, place.latitude}, LabelText(input->context, place)}));
    return true;
}

bool CGazetteer::Search(const SearchInput& input, FoundPlace& place)
{
    switch (input.context) {
    case eLocality:
        return DoLocalitySearch(input.locality, place);
    case ePostcode: {
        // The input is const and the clean-up works in place, hence the copy.
        std::string postcode = input.postcode;
        AdjustPostcodeQuery(postcode);
        return DoPostcodeSearch(postcode, place);
    }
    case eLatLong:
        return DoLatLongSearch(input.latitude, input.longitude, place);
    case eEastingsNorthings:
        return DoEastingsNorthingsSearch(input.eastings, input.northings, place);
    case eGridRef:
        return DoGridRefSearch(input.gridRef, place);
    default:
        return false;
    }
}

std::string CGazetteer::LabelText(int context, const FoundPlace& place)
{
    // These pointers borrow from `place`, which must stay unchanged until the text is formatted.
    const char* first = place.firstLine.c_str();
    const char* second = place.secondLine.c_str();
    switch (context) {
    case eLatLong:
        return Format("%s, %s\nLatitude: %s  Longitude: %s", first, second, place.latitudeText.c_str(),
                      place.longitudeText.c_str());
    case eEastingsNorthings:
        return Format("%s, %s\nEast: %d  North: %d", first, second, place.eastings, place.northings);
    case eGridRef:
        return Format("%s, %s\nGrid Reference: %s", first, second, place.gridRefText.c_str());
    // Locality and postcode results have no coordinates to quote, so the caption is the two
    // address lines alone.
    default:
        return Format("%s\n%s", first, second);
    }
}

// Brings typed text to the form the lookup splits: "ab1 2*cd" becomes "AB12CD".
void CGazetteer::AdjustPostcodeQuery(std::string& postcode)
{
    std::erase_if(postcode, [](char c) { return c == ' ' || c == '*'; });
    std::transform(postcode.begin(), postcode.end(), postcode.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
}

bool CGazetteer::DoLocalitySearch(const std::string& /*locality*/, FoundPlace& /*place*/)
{
    return false;  // there is no locality database
}

bool CGazetteer::DoPostcodeSearch(const std::string& postcode, FoundPlace& place)
{
    // Must come before the split, whose unsigned subtraction would wrap round for a text shorter
    // than the inward code.
    if (postcode.size() < kMinPostcode || postcode.size() > kMaxPostcode) {
        Show(Format(kPostcodeNotValid, postcode.c_str()));
        return false;
    }
    // The inward code is cut from the end because the front part varies in length: with three
    // characters, "AB12CD" gives "AB1" and "2CD".
    std::string front = postcode.substr(0, postcode.size() - kInwardCode);
    std::string back = postcode.substr(postcode.size() - kInwardCode);
    AdjustPostcodeQuery(front);
    AdjustPostcodeQuery(back);
    PostcodeAddress address;
    if (!GetAddressFromDatabaseUsingPostcode(front, back, address)) {
        Show(Format(kPostcodeNotFound, front.c_str(), back.c_str()));
        return false;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    // `place` is written after this last possible failure, so a failed postcode search leaves it
    // as it was.
    if (!CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(address.eastings, address.northings, &latitude,
                                                        &longitude)) {
        Show(kConversionError);
        return false;
    }
    place.latitude = latitude;
    place.longitude = longitude;
    place.secondLine = front + " " + back;
    place.firstLine = address.road + ", " + address.district + ", " + address.county;
    return true;
}

// The callback overwrites the address for each row, so the last row read supplies the texts.
// Returns true once at least one row has arrived, even if reading then failed; a database that
// does not open is logged and gives false, just like an unknown postcode.
bool CGazetteer::GetAddressFromDatabaseUsingPostcode(const std::string& front, const std::string& back,
                                                     PostcodeAddress& address)
{
    CPostCode::AwaitServerSetUp();  // a first start builds the database in the set-up
    CPostcodeAddressDatabase database;
    std::string error;
    long rows = 0;
    const bool read =
        database.Open(m_services.database, error) &&
        database.ReadPostcode(front, back,
                              [&](const CPostcodeAddressDatabase::PostcodeRow& row) {
                                  // A negative grid position leaves the previous row's.
                                  if (row.easting >= 0 && row.easting <= kMaxStored) {
                                      address.eastings = static_cast<unsigned>(row.easting);
                                  }
                                  if (row.northing >= 0 && row.northing <= kMaxStored) {
                                      address.northings = static_cast<unsigned>(row.northing);
                                  }
                                  address.road = row.road;
                                  address.district = row.district;
                                  address.county = row.county;
                                  ++rows;
                              },
                              error);
    if (!read) {
        // The shortened error text is a temporary that lives until the call ends, so its pointer
        // stays valid for the logging.
        CLog::AddToLog(CLog::Error, "CGazetteer::GetAddressFromDatabaseUsingPostcode() Database Exception: %s",
                       error.substr(0, kMaxErrorText).c_str());
    }
    return rows > 0;
}

bool CGazetteer::DoLatLongSearch(const std::string& latitudeText, const std::string& longitudeText,
                                 FoundPlace& place)
{
    double latitude = 0.0;
    double longitude = 0.0;
    // The parsers return 0 for success, and both texts must parse before anything is written to
    // `place`.
    if (NOrbelMetrics::ParseLatitude(latitudeText, latitude) != 0 ||
        NOrbelMetrics::ParseLongitude(longitudeText, longitude) != 0) {
        return false;
    }
    Describe(latitude, longitude, place);
    return true;
}

bool CGazetteer::DoEastingsNorthingsSearch(const std::string& eastingsText, const std::string& northingsText,
                                           FoundPlace& place)
{
    const double eastings = TypedNumber(eastingsText);
    const double northings = TypedNumber(northingsText);
    if (!InGridArea(eastings, northings)) {
        return false;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    // Fractions are cut off, so 400123.9 is looked up as 400123, the same figure the caption later
    // shows.
    if (!CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(static_cast<unsigned>(eastings),
                                                        static_cast<unsigned>(northings), &latitude, &longitude)) {
        return false;
    }
    Describe(latitude, longitude, place);
    // Describe leaves the grid numbers alone, so they are filled in here for the caption.
    place.eastings = static_cast<int>(eastings);
    place.northings = static_cast<int>(northings);
    return true;
}

bool CGazetteer::DoGridRefSearch(const std::string& gridRef, FoundPlace& place)
{
    double latitude = 0.0;
    double longitude = 0.0;
    if (!CCoordTransform::GridRef_To_LatLong(gridRef, latitude, longitude)) {
        return false;
    }
    // The caption's grid reference is derived from the converted position, not copied from what
    // the user typed.
    place.gridRefText = Describe(latitude, longitude, place).GetGridRefString();
    return true;
}

// Fills the fields the coordinate searches share, and returns the address object so that a caller
// can take more from it, as the grid reference search does.
CPostCode CGazetteer::Describe(double latitude, double longitude, FoundPlace& place)
{
    CPostCode address(latitude, longitude);
    place.latitude = latitude;
    place.longitude = longitude;
    place.firstLine = address.GetAddressNoPostCode();
    place.secondLine = address.GetPostCode();
    place.latitudeText = address.GetLatString();
    place.longitudeText = address.GetLongString();
    return address;
}

void CGazetteer::Show(const std::string& text) const
{
    platform::UserServices().MessageBox(m_services.caption, text, platform::MessageIcon::Information,
                                        platform::MessageButtons::Ok);
}

intptr_t CGazetteer::SendToMap(platform::AppMessage message) const
{
    // Without a relay the message is dropped and the result is 0.
    return m_services.relay != nullptr ? m_services.relay->Send(std::move(message)) : 0;
}

}  // namespace gazetteer
