// The names of the system's data files under the application directory (the
// data root), the application log's name, and the check of a database
// folder the operator chose.
//
// The files keep their Windows names ("Crystal Reports\EventNames.mdb");
// a name is placed under the directory with "/" between its folders, and
// the two Access databases take the ".sqlite" extension of their SQLite
// replacements.
//
// Invariants: every full name is the directory, "/", then the converted
// name; the directory never ends in a separator.
#pragma once

#include <string>

namespace drevant {

class CDataFiles {
public:
    static const char* const s_strDiagnosticLogFilename;
    static const char* const s_strGeofenceSetCollectionFilename;
    static const char* const s_strPhonebookSetCollectionFilename;
    static const char* const s_strUserPlacesFilename;
    static const char* const s_strMasterPhonebookFilename;
    static const char* const s_strDriversFilename;
    static const char* const s_strDRUSKFilename;
    static const char* const s_strUserGuideFilename;
    static const char* const s_strEventInfoFilename;
    static const char* const s_strPostcodeAddressFilename;
    static const char* const s_strMainMapGeoSetFilename;
    static const char* const s_strCompanySplashFilename;

    // Trailing separators are dropped; "" means the data root.
    void SetApplicationDirectory(const std::string& directory);
    std::string GetApplicationDirectory() const;
    // The directory, "/", and the name with its folders converted.
    std::string AddApplicationDirectory(const std::string& windowsName) const;

    // The application log: the name in lower case with a capital first
    // letter, ".log" ("ABC" logs to "Abc.log").
    std::string GetOrbelLogFilename(const std::string& applicationName) const;

    std::string GetDiagnosticLogFilename() const { return AddApplicationDirectory(s_strDiagnosticLogFilename); }
    std::string GetGeofenceSetCollectionFilename() const
    {
        return AddApplicationDirectory(s_strGeofenceSetCollectionFilename);
    }
    std::string GetPhonebookSetCollectionFilename() const
    {
        return AddApplicationDirectory(s_strPhonebookSetCollectionFilename);
    }
    std::string GetUserPlacesFilename() const { return AddApplicationDirectory(s_strUserPlacesFilename); }
    std::string GetMasterPhonebookFilename() const { return AddApplicationDirectory(s_strMasterPhonebookFilename); }
    std::string GetDriversFilename() const { return AddApplicationDirectory(s_strDriversFilename); }
    std::string GetDRUSKFilename() const { return AddApplicationDirectory(s_strDRUSKFilename); }
    std::string GetUserGuideFilename() const { return AddApplicationDirectory(s_strUserGuideFilename); }
    std::string GetEventInfoFilename() const { return AddApplicationDirectory(s_strEventInfoFilename); }
    std::string GetPostcodeAddressFilename() const { return AddApplicationDirectory(s_strPostcodeAddressFilename); }
    // The bare name: the map view finds it in its maps folder.
    std::string GetMainMapGeoSetFilename() const { return s_strMainMapGeoSetFilename; }
    std::string GetCompanySplashFilename() const { return AddApplicationDirectory(s_strCompanySplashFilename); }

    // An absolute path naming an existing folder this user can write to is
    // accepted, "/" appended; relative, drive, UNC, control-character paths
    // and folders that cannot be written (logged) are refused, unchanged.
    static bool ValidateDatabaseLocation(std::string& path);

private:
    std::string m_directory;
};

}  // namespace drevant
