// The lookup itself, its settings, its result objects and its texts.
#include "shared/address/PostCode.h"

#include "platform/map/MapModel.h"
#include "shared/grid/CoordTransform.h"
#include "shared/grid/GpsToOSGrid.h"
#include "shared/log/Log.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kNotKnown = "Not Known";
constexpr const char* kUnknownPosition = "Unknown Position";
constexpr const char* kUnknownAddress = "Unknown Address";
constexpr int kGridReferenceDigits = 4;
constexpr int kDegreeFractionDigits = 5;
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;

// Minutes of a degree-minutes text and seconds of a degree-minutes-seconds
// text carry into the next unit when they round up to 60.
constexpr long long kSixty = 60;
constexpr int kMinuteFractionDigits = 4;
constexpr int kSecondFractionDigits = 1;

// Declared apart from its definition because GCC takes the attribute in this position only on a
// declaration. It lets the compiler check the arguments against a literal format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    // Text beyond 255 characters is cut, since vsnprintf stays within the buffer and always
    // terminates it.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

long long PowerOfTen(int digits)
{
    // Built with whole numbers so that the scale is exact; long long holds powers up to 10^18, so
    // digits must not exceed 18.
    long long p = 1;
    for (int i = 0; i < digits; ++i) {
        p *= 10;
    }
    return p;
}

// |value| rounded half up to the fraction digits, as a whole number of
// units of the last digit (saturating for values no text could hold).
long long RoundedUnits(double value, int fractionDigits)
{
    const double scaled = std::floor(std::fabs(value) * static_cast<double>(PowerOfTen(fractionDigits)) + 0.5);
    // The comparison is negated so that NaN enters the branch too, giving 0, while huge values and
    // infinity give the cap. Below the cap a double holds whole numbers exactly, so the cast loses
    // nothing.
    if (!(scaled < 9.0e15)) {
        return std::isnan(scaled) ? 0 : 9000000000000000LL;
    }
    return static_cast<long long>(scaled);
}

// Splits the units at the decimal point and pads both parts with zeros: 74500 units with 2 and 4
// digits are 7 and 4500, written "07.4500". Working on whole units means the fraction cannot round
// up to a full unit here.
std::string FormatUnits(long long units, int integerDigits, int fractionDigits)
{
    const long long scale = PowerOfTen(fractionDigits);
    return Format("%0*lld.%0*lld", integerDigits, units / scale, fractionDigits, units % scale);
}

// The decimal degrees text "N: 51.45450°", as printf's "%c: %0.5f%c" writes
// it (correctly rounded, ties to even), without printf's parsing of the
// format; printf itself for a value too long for the short buffer.
std::string DecimalDegreesText(char letter, double magnitude)
{
    char text[64] = {letter, ':', ' '};
    constexpr int kPrefix = 3;
    // The end given to to_chars leaves one byte of the buffer free for the degree sign written
    // after the number. to_chars adds no terminating null, so the length comes from the pointer it
    // returns.
    const auto written = std::to_chars(text + kPrefix, text + sizeof text - 1, magnitude, std::chars_format::fixed,
                                       kDegreeFractionDigits);
    if (written.ec != std::errc()) {
        return Format("%c: %0.5f%c", letter, magnitude, CPostCode::s_cDegree);
    }
    *written.ptr = CPostCode::s_cDegree;
    return std::string(text, written.ptr + 1);
}

// Whether the postcode address database is there, asked of the file system
// when its name is set and then at most once a second: a lookup makes no
// file system call of its own, and a database built, restored or removed
// while the program runs is seen within the second. Lookups on other
// threads may share the answer; a second check at the same time is harmless.
class DatabasePresence {
public:
    // Forgets only the time of the last check, not its answer; the next call of Present with a
    // name then asks the file system, however recent that check was.
    void Renamed() { m_checkedAt.store(kNever, std::memory_order_relaxed); }

    bool Present(const std::string& file)
    {
        // No name counts as no database, and the stored answer and its time stay untouched.
        if (file.empty()) {
            return false;
        }
        const long long now = Now();
        // Acquire pairs with the release store below: a thread that sees the new time also sees
        // the answer stored before it.
        const long long checked = m_checkedAt.load(std::memory_order_acquire);
        if (checked == kNever || now - checked >= kRecheckAfter) {
            std::error_code code;
            // The overload with an error code does not throw; a check that fails, for example on a
            // folder that cannot be read, counts as absent. The answer must be stored before the
            // time, or another thread could take an old answer for a fresh one.
            m_present.store(std::filesystem::exists(file, code), std::memory_order_relaxed);
            m_checkedAt.store(now, std::memory_order_release);
        }
        return m_present.load(std::memory_order_relaxed);
    }

private:
    static constexpr long long kNever = -1;
    static constexpr long long kRecheckAfter =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::seconds(1)).count();

    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<long long> m_checkedAt {kNever};
    std::atomic<bool> m_present {false};
};

DatabasePresence& PostcodeDatabase()
{
    // A function-local static is built on the first call, and the language makes that first call
    // safe when several threads arrive together.
    static DatabasePresence presence;
    return presence;
}

// The latitude or longitude text in the current display mode.
std::string PositionText(double value, char positive, char negative, int mode, const char* caller)
{
    // Zero takes the positive letter, so the equator reads N and the zero meridian E. The sign
    // lives on in this letter alone, as the numbers below are formatted from magnitudes.
    const char letter = value >= 0 ? positive : negative;
    switch (mode) {
    case 0:
    case 3:
    case 4:
        return DecimalDegreesText(letter, std::fabs(value));
    case 1: {
        double d = 0, m = 0;
        NGpsToOSGrid::degtohm(value, d, m);
        long long degrees = RoundedUnits(d, 0);
        long long minutes = RoundedUnits(m, kMinuteFractionDigits);
        // Rounding comes before the carry, because it can itself produce 60: 59.99996 minutes
        // become 600000 units, which turn into 0 minutes and one more degree instead of "60.0000".
        if (minutes >= kSixty * PowerOfTen(kMinuteFractionDigits)) {
            minutes -= kSixty * PowerOfTen(kMinuteFractionDigits);
            ++degrees;
        }
        return Format("%c: %02lld%c%s%c", letter, degrees, CPostCode::s_cDegree,
                      FormatUnits(minutes, 2, kMinuteFractionDigits).c_str(), CPostCode::s_cMinute);
    }
    case 2: {
        double d = 0, m = 0, s = 0;
        NGpsToOSGrid::degtohms(value, d, m, s);
        long long degrees = RoundedUnits(d, 0);
        long long minutes = RoundedUnits(m, 0);
        long long seconds = RoundedUnits(s, kSecondFractionDigits);
        // Seconds carry before minutes, since the carry can bring the minutes to 60 as well: 51
        // degrees, 59 minutes and 59.96 seconds round to 600 tenths, then to 60 minutes, and end
        // as 52 degrees, 00 minutes and 00.0 seconds.
        if (seconds >= kSixty * PowerOfTen(kSecondFractionDigits)) {
            seconds -= kSixty * PowerOfTen(kSecondFractionDigits);
            ++minutes;
        }
        if (minutes >= kSixty) {
            minutes -= kSixty;
            ++degrees;
        }
        return Format("%c: %02lld%c%02lld%c%s%c", letter, degrees, CPostCode::s_cDegree, minutes,
                      CPostCode::s_cMinute, FormatUnits(seconds, 2, kSecondFractionDigits).c_str(),
                      CPostCode::s_cSecond);
    }
    default:
        // A mode without a case gives an empty text and a log entry naming the calling function.
        CLog::AddToLog(CLog::Error, "CPostCode::%s() Invalid iDegreeDisplay=%d", caller, mode);
        return {};
    }
}

}  // namespace

const char* const CPostCode::s_strRoadStem = "Roads level";
const char* const CPostCode::s_strCountyStem = "Counties";
const char* const CPostCode::s_strUserPlacesLayer = "UserPlaces";

// These settings are static and so shared by all lookups; changing one affects later lookups and
// position texts of objects that already exist.
bool CPostCode::s_boUseAddresses = true;
bool CPostCode::s_boUsePlaceLabels = true;
bool CPostCode::s_boDoPostcodeCalculation = true;
int CPostCode::s_iDegreeDisplay = 0;
std::string CPostCode::s_strPostcodeAddressFilename;
std::string CPostCode::s_strAddressDataDirectory = ".";
std::string CPostCode::s_strMapInfoMapsPath;
CUserPlaceCollection* CPostCode::s_pUserPlaceCollection = nullptr;

CPostCode::CPostCode() = default;

CPostCode::CPostCode(const double& latitude, const double& longitude)
{
    // Runs the whole lookup. The success flag is dropped here, so a failure shows only in the
    // address text.
    SetPosition(latitude, longitude);
}

CPostCode::CPostCode(const CPostCode& other)
{
    *this = other;
}

CPostCode& CPostCode::operator=(const CPostCode& other)
{
    if (this != &other) {
        m_dblLatitude = other.m_dblLatitude;
        m_dblLongitude = other.m_dblLongitude;
        m_iEasting = other.m_iEasting;
        m_iNorthing = other.m_iNorthing;
        m_strDistrict = other.m_strDistrict;
        m_strRoad = other.m_strRoad;
        m_strCounty = other.m_strCounty;
        m_strPostcode = other.m_strPostcode;
        m_strMapPostcode = other.m_strMapPostcode;
        m_strAddress = other.m_strAddress;
        m_strGridRef = other.m_strGridRef;
    }
    return *this;
}

void CPostCode::Clear()
{
    // Minus one marks a position without grid coordinates; it stays in place when the conversion
    // to the national grid fails. Latitude and longitude are left alone, as SetPosition stores
    // them just before calling this.
    m_iEasting = -1;
    m_iNorthing = -1;
    m_strRoad.clear();
    m_strDistrict.clear();
    m_strCounty.clear();
    m_strPostcode.clear();
    m_strMapPostcode.clear();
    m_strGridRef.clear();
    m_strNearestMainRoad.clear();
    m_strPlaceLabel.clear();
    m_strAddress = kNotKnown;
}

// Works in stages: range check and grid conversion, then the database check, then the map search.
// A stage that fails replaces this object with a result whose address text tells the reason, and
// the function returns false.
bool CPostCode::SetPosition(const double& latitude, const double& longitude)
{
    m_dblLatitude = latitude;
    m_dblLongitude = longitude;
    Clear();

    const int locationValue = SetupLocationValues();
    if (locationValue == s_Error) {
        // The special values are looked at only after the range check has failed, so they are
        // recognised only when they lie outside the valid degrees. Unknown is tested first and
        // wins when the other coordinate is not applicable.
        if (latitude == s_Unknown || longitude == s_Unknown) {
            *this = Unknown(latitude, longitude);
        } else if (latitude != s_NotApplicable && longitude != s_NotApplicable) {
            *this = OutsideTheWorld(latitude, longitude);
        } else {
            *this = NotApplicable(latitude, longitude);
        }
        return false;
    }

    AwaitServerSetUp();  // the database is prepared and named by the set-up
    // This check precedes SetupAddressValues, so a missing database ends the lookup even when
    // addresses are switched off. The easting and northing already found are passed on to the
    // result.
    if (!PostcodeDatabase().Present(s_strPostcodeAddressFilename)) {
        *this = DatabaseNotFound(latitude, longitude, m_iEasting, m_iNorthing);
        return false;
    }

    if (SetupAddressValues(locationValue)) {
        return true;
    }
    if (!s_boAnyUsefulLayers) {
        *this = NoLayersToSearch(latitude, longitude, m_iEasting, m_iNorthing);
    } else {
        *this = NoAddress(latitude, longitude, m_iEasting, m_iNorthing);
    }
    return false;
}

// Sorts the position into three outcomes: an error for impossible degrees, outside the UK when the
// grid conversion fails, and in the UK with grid values set. Only the error stops SetPosition; a
// place outside the UK is still searched on the map.
int CPostCode::SetupLocationValues()
{
    // Written so that NaN counts as out of range.
    if (!(m_dblLongitude <= kMaxLongitude && m_dblLongitude >= -kMaxLongitude && m_dblLatitude <= kMaxLatitude &&
          m_dblLatitude >= -kMaxLatitude)) {
        return s_Error;
    }
    unsigned easting = 0;
    unsigned northing = 0;
    // The converter delivers unsigned values while the members are int, so values above the
    // largest int are refused before the casts.
    if (!ConvertETRS89LatandLongToOSGB36EandN(m_dblLatitude, m_dblLongitude, &easting, &northing) ||
        easting > 2147483647u || northing > 2147483647u) {
        return s_OutsideUK;
    }
    m_iEasting = static_cast<int>(easting);
    m_iNorthing = static_cast<int>(northing);
    std::string reference;
    // A failed grid reference leaves the text empty, but the position still counts as in the UK.
    if (CCoordTransform::EastingNorthing_To_GridRef(easting, northing, kGridReferenceDigits, reference)) {
        m_strGridRef = reference;
    }
    return s_InUK;
}

bool CPostCode::SetupAddressValues(int locationValue)
{
    if (!s_boUseAddresses) {
        // With addresses off, the coordinates themselves become the address and no map is touched,
        // so this succeeds without a registered map.
        m_strAddress = "Lat: " + GetLatString() + "   Long: " + GetLongString();
        return true;
    }
    // Without a registered map nothing can be searched: the lookup fails as
    // when no layer is usable.
    bool succeeded = s_pctrlMapX != nullptr;
    // The point takes longitude first, then latitude, the reverse of this class's own parameters.
    const platform::GeoPoint point{m_dblLongitude, m_dblLatitude};
    const platform::SearchCircle circle{point, s_dblSearchCircleMetres};

    bool placeFound = false;
    if (succeeded) {
        if (s_boUsePlaceLabels) {
            // A user's place supplies only the address text. The road and county searches still
            // run after it, so the other fields are filled as well.
            placeFound = GetUserPlace(point);
        }
        if (GetRoadAddress(point, circle)) {
            // The full postcode is worked out only for a position with UK grid values and with the
            // calculation switched on; otherwise the postcode found on the map is taken as it is.
            if (s_boDoPostcodeCalculation && locationValue == s_InUK) {
                SetupFullPostcode();
            } else {
                m_strPostcode = m_strMapPostcode;
            }
        }
        GetCountyAddress(point, circle);
    }

    if (placeFound) {
        m_strAddress = m_strPlaceLabel;
    } else {
        // Joins the parts found, from the narrowest to the widest: road "High Street", district
        // "Reading" and county "Berkshire" give "High Street, Reading, Berkshire". An empty road
        // or district drops out together with its comma.
        m_strAddress.clear();
        if (!m_strRoad.empty()) {
            m_strAddress += m_strRoad + ", ";
        }
        if (!m_strDistrict.empty()) {
            m_strAddress += m_strDistrict + ", ";
        }
        m_strAddress += m_strCounty;
    }
    if (m_strAddress.empty()) {
        // SetPosition replaces this text with its own failure message when it receives false.
        m_strAddress = kUnknownPosition;
        return false;
    }
    return succeeded;
}

// Puts the optional parts around the address: main road "A4", address "High Street" and postcode
// "RG1 1AA" give "(A4) High Street, RG1 1AA". Parts that are empty are left out even when asked
// for.
std::string CPostCode::FormatAddress(bool withPostcode, bool withRoad) const
{
    std::string text;
    if (withRoad && !m_strNearestMainRoad.empty()) {
        text = "(" + m_strNearestMainRoad + ") ";
    }
    text += m_strAddress;
    if (withPostcode && !m_strPostcode.empty()) {
        text += ", " + m_strPostcode;
    }
    return text.empty() ? std::string(kUnknownAddress) : text;
}

std::string CPostCode::GetLatString(double latitude)
{
    return PositionText(latitude, 'N', 'S', s_iDegreeDisplay, "GetLatString");
}

std::string CPostCode::GetLongString(double longitude)
{
    return PositionText(longitude, 'E', 'W', s_iDegreeDisplay, "GetLongString");
}

// Works on the magnitude, so the sign is not part of the text: -3.14159 with 2 and 2 digits
// becomes 314 units and then "03.14".
std::string CPostCode::FormatFloat(double value, int integerDigits, int fractionDigits)
{
    return FormatUnits(RoundedUnits(value, fractionDigits), integerDigits, fractionDigits);
}

void CPostCode::GetAddressAndPostCode(void* /*context*/, const double& latitude, const double& longitude,
                                      std::string& address, std::string& postcode)
{
    // Each call makes a complete lookup. No success flag is returned, so on failure the address
    // receives the explaining text.
    const CPostCode lookup(latitude, longitude);
    address = lookup.GetAddressNoPostCode();
    postcode = lookup.GetPostCode();
}

CPostCode CPostCode::ResultObject(double latitude, double longitude, int easting, int northing,
                                  const std::string& address)
{
    // Starts from the default constructor on purpose: the one taking coordinates runs SetPosition,
    // which would come back here for a position that fails, without end.
    CPostCode result;
    result.m_dblLatitude = latitude;
    result.m_dblLongitude = longitude;
    result.m_iEasting = easting;
    result.m_iNorthing = northing;
    result.m_strAddress = address;
    return result;
}

CPostCode CPostCode::ResultObjectWithPosition(double latitude, double longitude, int easting, int northing,
                                              const char* format)
{
    // The format must hold exactly two %s, latitude first; being a variable, it escapes the
    // compiler's check of literal formats.
    const std::string text = Format(format, GetLatString(latitude).c_str(), GetLongString(longitude).c_str());
    return ResultObject(latitude, longitude, easting, northing, text);
}

CPostCode CPostCode::OutsideTheWorld(double latitude, double longitude)
{
    return ResultObject(latitude, longitude, -1, -1, "Invalid Position Information");
}

CPostCode CPostCode::Unknown(double latitude, double longitude)
{
    return ResultObject(latitude, longitude, -1, -1, "Unknown Location");
}

CPostCode CPostCode::NotApplicable(double latitude, double longitude)
{
    return ResultObject(latitude, longitude, -1, -1, "Not Applicable");
}

CPostCode CPostCode::NoAddress(double latitude, double longitude, int easting, int northing)
{
    return ResultObjectWithPosition(latitude, longitude, easting, northing, "No Address Found, Lat=%s Long=%s");
}

CPostCode CPostCode::NoLayersToSearch(double latitude, double longitude, int easting, int northing)
{
    return ResultObjectWithPosition(latitude, longitude, easting, northing, "No Road Maps, Lat=%s Long=%s");
}

CPostCode CPostCode::DatabaseNotFound(double latitude, double longitude, int easting, int northing)
{
    return ResultObjectWithPosition(latitude, longitude, easting, northing,
                                    "Address Database Not Found, Lat=%s Long=%s");
}

CPostCode CPostCode::NoPostCodeFound(double latitude, double longitude)
{
    return ResultObject(latitude, longitude, -1, -1, "No Exact Postcode Found");
}

CPostCode CPostCode::GeoCoderNotInstalled(double latitude, double longitude)
{
    return ResultObject(latitude, longitude, -1, -1, "No Address - geocoder not installed");
}

void CPostCode::SetupUseAddresses(int use)
{
    s_boUseAddresses = use != 0;
}

void CPostCode::SetupUsePlaceLabels(int use)
{
    s_boUsePlaceLabels = use != 0;
}

void CPostCode::SetDoPostcodeCalculation(bool doIt)
{
    s_boDoPostcodeCalculation = doIt;
}

bool CPostCode::SetupDegreeDisplay(int mode)
{
    // A rejected mode leaves the earlier one in force.
    if (mode < 0 || mode > s_iMaxDegreeDisplay) {
        CLog::AddToLog(CLog::Error, "CPostCode::SetupDegreeDisplay() Out of Range iDegree=%d", mode);
        return false;
    }
    s_iDegreeDisplay = mode;
    return true;
}

void CPostCode::SetupPostcodeAddressFilename(const std::string& file)
{
    AwaitServerSetUp();  // a set-up under way names the database too: this name comes after it
    SetPostcodeAddressFilename(file);
}

void CPostCode::SetPostcodeAddressFilename(const std::string& file)
{
    s_strPostcodeAddressFilename = file;
    // Comes after the new name is stored. The other way round, a lookup in between could check the
    // old file and have its answer stand for the new name for up to a second.
    PostcodeDatabase().Renamed();
}

void CPostCode::SetAddressDataDirectory(const std::string& folder)
{
    s_strAddressDataDirectory = folder;
}

void CPostCode::SetMapInfoMapPath(const std::string& folder)
{
    s_strMapInfoMapsPath = folder;
}

void CPostCode::SetupUserPlaceCollection(CUserPlaceCollection* collection)
{
    s_pUserPlaceCollection = collection;
}

// Changes ASCII letters only, and only a space begins a new word: "HIGH STREET" becomes "High
// Street", but "STOKE-ON-TRENT" becomes "Stoke-on-trent".
std::string CPostCode::CapitaliseString(const std::string& text)
{
    std::string result = text;
    bool startOfWord = true;
    for (char& c : result) {
        // Every capital is lowered first, and the first letter of a word is then raised again, so
        // the result does not depend on the case of the input.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (startOfWord && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        startOfWord = c == ' ';
    }
    return result;
}
