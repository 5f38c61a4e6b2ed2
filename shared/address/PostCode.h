// The address of a position: road, district and county from the map's
// layers, the postcode (to the full unit postcode where the postcode
// address database allows), the National Grid easting, northing and grid
// reference, and the label of a user place when the position lies within
// one.
//
// One CPostCode holds the result of one lookup, run by the constructor from
// latitude and longitude or by SetPosition. A lookup that fails still
// leaves a complete object whose address says why ("Unknown Location",
// "No Road Maps, Lat=... Long=...", ...). The class also holds the
// process-wide settings of every lookup, the latitude/longitude texts in the
// display mode the user chose, and the postcode server (exact ETRS89/OSGB36
// conversions) that CCoordTransform asks first.
//
// Where the parts come from:
// - roads, districts, map postcodes and counties: the layers named in the
//   map folder's lists "MainMap.roads1".."MainMap.roads6" and
//   "MainMap.counties" (defaults "Roads level1".."Roads level6" and
//   "Counties"), searched around the position with bisected radii;
// - place labels: the map layer "UserPlaces", whose feature identifiers are
//   the map symbol identifiers of the registered user places;
// - full postcodes: the postcode address database (nearest row of the
//   map postcode's sector);
// - easting, northing, grid reference: the postcode server.
//
// Invariants:
// - Settings, the registered map, the user-place collection and the server
//   are used on the user-interface thread only; no lock is taken.
// - Easting and northing are -1 unless the server converted the position.
// - Copies carry every field except the place label and the nearest main
//   road.
// - The map and the user-place collection are not owned.
// - A lookup says "Address Database Not Found" when the postcode address
//   database is missing; its presence is asked of the file system when its
//   name is set and then at most once a second, not at every lookup.
// - A server is in use only once it is fully set up; one that fails part of
//   its set-up is released, and lookups behave as without a server.
// - The start's set-up on its own thread prepares the postcode address
//   database and sets its name before it is over; every lookup, every use
//   of the server and every new name waits for it first, so none sees the
//   file half prepared or the name half written.
#pragma once

#include "shared/postcode/OSTransformation.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class CUserPlaceCollection;

namespace platform {
class MapLayer;
class MapModel;
struct GeoPoint;
struct SearchCircle;
}  // namespace platform

class CPostCode {
public:
    static constexpr int s_Error = -1;
    static constexpr int s_InUK = 1;
    static constexpr int s_OutsideUK = 2;
    static constexpr double s_Unknown = -1111.0;
    static constexpr double s_NotApplicable = -999.0;
    static constexpr char s_cDegree = static_cast<char>(0xB0);
    static constexpr char s_cMinute = 0x27;
    static constexpr char s_cSecond = 0x22;

    static constexpr int s_iRoadLevels = 6;
    static constexpr int s_iMaxDegreeDisplay = 4;
    static const char* const s_strRoadStem;    // "Roads level"
    static const char* const s_strCountyStem;  // "Counties"
    static const char* const s_strUserPlacesLayer;  // "UserPlaces"
    // Radius of the search circle that a layer's bounds must meet for the
    // layer to be searched.
    static constexpr double s_dblSearchCircleMetres = 500.0;

    CPostCode();
    CPostCode(const double& latitude, const double& longitude);
    CPostCode(const CPostCode& other);
    CPostCode& operator=(const CPostCode& other);
    ~CPostCode() = default;

    // Runs the lookup; true when an address was found.
    bool SetPosition(const double& latitude, const double& longitude);

    double GetLatitude() const { return m_dblLatitude; }
    double GetLongitude() const { return m_dblLongitude; }
    int GetEasting() const { return m_iEasting; }
    int GetNorthing() const { return m_iNorthing; }
    std::string GetRoad() const { return m_strRoad; }
    std::string GetDistrict() const { return m_strDistrict; }
    std::string GetCounty() const { return m_strCounty; }
    std::string GetPostCode() const { return m_strPostcode; }
    std::string GetGridRefString() const { return m_strGridRef; }
    std::string GetNearestMainRoad() const { return m_strNearestMainRoad; }

    std::string GetAddressNoPostCode() const { return FormatAddress(false, false); }
    std::string GetAddressAndPostCode() const { return FormatAddress(true, false); }
    std::string GetAddressAndRoad() const { return FormatAddress(false, true); }
    std::string GetAddressPostCodeAndRoad() const { return FormatAddress(true, true); }

    std::string GetLatString() const { return GetLatString(m_dblLatitude); }
    std::string GetLongString() const { return GetLongString(m_dblLongitude); }
    static std::string GetLatString(double latitude);
    static std::string GetLongString(double longitude);
    static std::string FormatFloat(double value, int integerDigits, int fractionDigits);

    // The report framework's address callback (the context is not used).
    static void GetAddressAndPostCode(void* context, const double& latitude, const double& longitude,
                                      std::string& address, std::string& postcode);

    // Result objects for positions that cannot be looked up.
    static CPostCode OutsideTheWorld(double latitude, double longitude);
    static CPostCode Unknown(double latitude, double longitude);
    static CPostCode NotApplicable(double latitude, double longitude);
    static CPostCode NoAddress(double latitude, double longitude, int easting, int northing);
    static CPostCode NoLayersToSearch(double latitude, double longitude, int easting, int northing);
    static CPostCode DatabaseNotFound(double latitude, double longitude, int easting, int northing);
    static CPostCode NoPostCodeFound(double latitude, double longitude);
    static CPostCode GeoCoderNotInstalled(double latitude, double longitude);

    static bool IsGeocoderActive() { return true; }

    // Settings.
    static void SetupUseAddresses(int use);
    static void SetupUsePlaceLabels(int use);
    static void SetDoPostcodeCalculation(bool doIt);
    static bool SetupDegreeDisplay(int mode);
    static int GetDegreeDisplay() { return s_iDegreeDisplay; }
    static void SetupPostcodeAddressFilename(const std::string& file);
    static void SetAddressDataDirectory(const std::string& folder);
    static void SetMapInfoMapPath(const std::string& folder);
    static void SetupUserPlaceCollection(CUserPlaceCollection* collection);

    // The map: registers it, reads the layer lists and drops the names the
    // map does not have.
    static void SetupSearchableLayers(platform::MapModel* map);
    static void ReadCountyAndRoadFiles();
    static void SeeIfAnyUsefulLayers();
    static bool AnyUsefulLayers() { return s_boAnyUsefulLayers; }
    static const std::list<std::string>& GetRoadList(int level);
    static const std::list<std::string>& GetCountyList() { return s_CountyList; }

    // The postcode server.
    static bool SetupQuestDLL(const std::string& dataFolder);
    // The same set-up on a thread of its own, returning at once (the
    // transformation's set-up takes a while); every use of the server,
    // from any thread, waits until it is over. Its outcome is logged.
    static void StartQuestDLLSetup(const std::string& dataFolder);
    // The whole address lookup's set-up on that thread, as the program
    // starts: the installation's postcode address database prepared (built
    // from the shipped table when missing, rebuilt when damaged) and named
    // as the lookups' database, then the server set up. When the database
    // cannot be prepared the log says why and the lookups are given
    // fallbackFile. Every lookup and every reader of the database waits for
    // it (AwaitServerSetUp).
    static void StartAddressLookupSetUp(const std::string& dataFolder, const std::string& fallbackFile);
    // Waits for the set-up last started on its thread (at once when none
    // was started); what it set is visible to the caller afterwards.
    static void AwaitServerSetUp();
    // Whether no set-up is under way: a use of the server now would not
    // wait. Never waits itself.
    static bool ServerSetUpOver();
    // Runs `then` once the set-up under way is over: on the set-up's thread
    // as it ends, or here at once when none is under way. Each call runs
    // its `then` once. It may use the server, but not start a set-up.
    static void WhenServerSetUp(std::function<void()> then);
    // Makes the thread the next StartQuestDLLSetup runs on, before the
    // program starts loading its large libraries in the background: a
    // thread made while another loads a library waits for that load.
    // The thread begins with the prelude given (work that is known now).
    static void ReserveSetUpThread(std::function<void()> prelude = {});
    // Releases the server, once the set-up under way and what waited for
    // its end (WhenServerSetUp) are over.
    static void RemoveQuestDLL();
    static bool ConvertETRS89LatandLongToOSGB36EandN(double latitude, double longitude, unsigned int* easting,
                                                     unsigned int* northing);
    static bool ConvertOSGB36EandNtoETRS89LatandLong(unsigned int easting, unsigned int northing,
                                                     double* latitude, double* longitude);
    // Whole metres between two grid points (truncated).
    static unsigned DistanceDiff(long long easting1, long long northing1, long long easting2,
                                 long long northing2);

    // Lower case, then upper case for the first character and every one
    // after a blank.
    static std::string CapitaliseString(const std::string& text);

private:
    // What a road search of one layer found.
    struct RoadFind {
        std::string road;
        std::string district;
        std::string mapPostcode;
    };

    void Clear();
    int SetupLocationValues();
    bool SetupAddressValues(int locationValue);
    std::string FormatAddress(bool withPostcode, bool withRoad) const;
    static CPostCode ResultObject(double latitude, double longitude, int easting, int northing,
                                  const std::string& address);
    static CPostCode ResultObjectWithPosition(double latitude, double longitude, int easting, int northing,
                                              const char* format);

    bool GetUserPlace(const platform::GeoPoint& point);
    bool GetRoadAddress(const platform::GeoPoint& point, const platform::SearchCircle& circle);
    bool GetCountyAddress(const platform::GeoPoint& point, const platform::SearchCircle& circle);
    bool SearchLayerForUserPlace(const platform::GeoPoint& point, const platform::MapLayer& layer, double radius);
    static bool SearchLayerForRoad(const platform::GeoPoint& point, platform::MapLayer& layer, double radius,
                                   RoadFind& find);
    // The road search of one layer without the capitalising, writing the
    // road, district and map postcode of this object; the lookup does not
    // use it.
    bool SetRoadAndDistrictFromLayer(const platform::GeoPoint& point, platform::MapLayer& layer, double radius);
    // The first feature within the radius that has a name, with its district
    // and map postcode; a feature whose layer lacks either column is logged
    // under the caller's name and passed over.
    static bool FindRoadInLayer(const platform::GeoPoint& point, platform::MapLayer& layer, double radius,
                                bool capitalise, const char* caller, RoadFind& find);
    void TakeRoad(const RoadFind& find);
    bool SearchLayerForCounty(const platform::GeoPoint& point, const platform::MapLayer& layer, double radius);
    // The layer to search, or null (logged) when the map has none of that name.
    static platform::MapLayer* SearchableLayer(const std::string& name, const platform::SearchCircle& circle,
                                               const char* caller);

    void SetupFullPostcode();
    std::string GetPostcodeFromDatabase(const std::string& outwardCode, char sectorCharacter) const;

    double m_dblLatitude = 0.0;
    double m_dblLongitude = 0.0;
    int m_iEasting = -1;
    int m_iNorthing = -1;
    std::string m_strPlaceLabel;
    std::string m_strDistrict;
    std::string m_strRoad;
    std::string m_strCounty;
    std::string m_strPostcode;
    std::string m_strMapPostcode;
    std::string m_strAddress;
    std::string m_strGridRef;
    std::string m_strNearestMainRoad;

    static bool s_boUseAddresses;
    static bool s_boUsePlaceLabels;
    static bool s_boDoPostcodeCalculation;
    static int s_iDegreeDisplay;
    static std::string s_strPostcodeAddressFilename;
    static std::string s_strAddressDataDirectory;
    static std::string s_strMapInfoMapsPath;
    static CUserPlaceCollection* s_pUserPlaceCollection;
    static platform::MapModel* s_pctrlMapX;
    static std::list<std::string> s_RoadList[s_iRoadLevels + 1];
    static std::list<std::string> s_CountyList;
    static bool s_boAnyUsefulLayers;

    static bool SetUpServer(const std::string& dataFolder);
    static void StartSetUp(std::function<bool()> setUp);
    static void PrepareAddressDatabase(const std::string& fallbackFile);
    static void SetPostcodeAddressFilename(const std::string& file);

    static std::unique_ptr<IOSTransformation> s_pOSTrans;
    static long s_datum;
    static double s_dblOrthoHeight;
    static double s_dblEllipsoidalHeight;
};
