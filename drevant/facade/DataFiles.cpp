/*
 * Builds full paths under one application directory from file names kept in Windows form, and
 * checks a database folder the operator chose. AddApplicationDirectory joins the two halves of a
 * path: GetApplicationDirectory supplies the base and ConvertedName the tail. The only state is
 * the stored directory; while it is empty the platform's data root takes its place. The folder
 * check is separate and uses none of that state.
 */
#include "drevant/facade/DataFiles.h"

#include "platform/files/WholeFile.h"
#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace drevant {

namespace {

constexpr const char* kAccessExtension = ".mdb";
constexpr const char* kSqliteExtension = ".sqlite";

// The size test keeps the last character, so "/data//" becomes "/data" while "/" survives as the
// root.
std::string WithoutTrailingSeparators(std::string text)
{
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    return text;
}

// "Crystal Reports\EventNames.mdb" -> "Crystal Reports/EventNames.sqlite"
std::string ConvertedName(const std::string& windowsName)
{
    std::string name = windowsName;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string access(kAccessExtension);
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the extension. The match is case-sensitive, so "A.MDB" keeps its ending.
    if (name.size() >= access.size() && name.compare(name.size() - access.size(), access.size(), access) == 0) {
        name.replace(name.size() - access.size(), access.size(), kSqliteExtension);
    }
    return name;
}

bool HasControlCharacter(const std::string& text)
{
    // The cast is needed because iscntrl is undefined for negative values, which a char above 127
    // can have.
    return std::any_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

}  // namespace

const char* const CDataFiles::s_strDiagnosticLogFilename = "Diag.log";
const char* const CDataFiles::s_strGeofenceSetCollectionFilename = "GeofenceSetCollection.dat";
const char* const CDataFiles::s_strPhonebookSetCollectionFilename = "PhonebookSetCollection.dat";
const char* const CDataFiles::s_strUserPlacesFilename = "UserPlaces.dat";
const char* const CDataFiles::s_strMasterPhonebookFilename = "MasterPhonebook.vcf";
const char* const CDataFiles::s_strDriversFilename = "Drivers.txt";
const char* const CDataFiles::s_strDRUSKFilename = "DRUSK.txt";
const char* const CDataFiles::s_strUserGuideFilename = "Documentation\\UserGuide.pdf";
const char* const CDataFiles::s_strEventInfoFilename = "Crystal Reports\\EventNames.mdb";
const char* const CDataFiles::s_strPostcodeAddressFilename = "AddressData\\PostcodeAddress.mdb";
const char* const CDataFiles::s_strMainMapGeoSetFilename = "MainMap.gst";
const char* const CDataFiles::s_strCompanySplashFilename = "Customization\\CompanySplash.bmp";

void CDataFiles::SetApplicationDirectory(const std::string& directory)
{
    m_directory = WithoutTrailingSeparators(directory);
}

std::string CDataFiles::GetApplicationDirectory() const
{
    // Resolved on every call and never cached, so a directory set later applies to the names asked
    // for after it.
    return m_directory.empty() ? WithoutTrailingSeparators(platform::DataRoot().string()) : m_directory;
}

std::string CDataFiles::AddApplicationDirectory(const std::string& windowsName) const
{
    const std::string directory = GetApplicationDirectory();
    // The root already is the separator: emptied here, it gives "/Diag.log" instead of
    // "//Diag.log".
    return (directory == "/" ? std::string() : directory) + "/" + ConvertedName(windowsName);
}

std::string CDataFiles::GetOrbelLogFilename(const std::string& applicationName) const
{
    std::string name = applicationName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // An empty name has no first letter to raise, and ends up as plain ".log".
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return AddApplicationDirectory(name + ".log");
}

bool CDataFiles::ValidateDatabaseLocation(std::string& path)
{
    // The empty test must stay first, since front() on an empty string is undefined.
    if (path.empty() || path.front() != '/' || HasControlCharacter(path)) {
        return false;  // relative, drive ("D:\Logs") and UNC ("\\server\share") forms all land here
    }
    std::error_code error;
    // With the error code passed in, a failed lookup returns false instead of throwing, so it is
    // refused like a missing folder.
    if (!std::filesystem::is_directory(path, error)) {
        return false;
    }
    // Logs are written there: a folder this user cannot write to is no
    // database folder.
    if (const auto why = platform::WhyFolderIsNotWritable(path)) {
        CLog::AddToLog(CLog::Warning, "The database folder %s cannot be used: %s", path.c_str(), why->c_str());
        return false;
    }
    // The path is changed only after every check has passed. Validating an accepted path again
    // adds no second separator.
    if (path.back() != '/') {
        path += '/';
    }
    return true;
}

}  // namespace drevant
