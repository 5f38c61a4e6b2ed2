// The document's side files and event names: the readers an open runs
// before (event names) and after (places, phonebook, sets) the document
// file. The writers are part of the document's save (OrbelDoc.cpp).
//
// The user places are read by the first successful read of the process
// only; the other side files and the event names on every open. A failure
// is logged (an error, or a warning for a file not saved yet) and never
// fails the open. New identifiers of what is read here are made under the
// installation number.
#include "drevant/facade/document/OrbelDoc.h"

#include "drevant/facade/document/EventNames.h"
#include "drevant/facade/document/InstallationNumber.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace drevant {

namespace {

std::atomic<bool> s_userPlacesUnread {true};

// The level of a side file's "not read" line: a file that is not there yet
// (a fresh install, nothing saved) is a warning; one that is there and was
// not read is an error. Asked before the read, which moves a damaged file
// aside.
int NotReadLevel(const std::string& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error) || error ? CLog::Error : CLog::Warning;
}

constexpr const char* kVCardWarning = "VCard couldnt be read:\n";

// Opens the file for reading, creating it empty when missing and never
// truncating it; "" on success, else the reason.
std::string CreateIfMissing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

}  // namespace

void COrbelDoc::ForgetUserPlacesRead()
{
    s_userPlacesUnread = true;
}

bool COrbelDoc::ReadInEventInfo()
{
    const std::filesystem::path database = m_host.Files().GetEventInfoFilename();
    CRealTimeEventCollection names;
    bool read = CEventNamesDatabase::BuildIfMissing(database, CEventNamesDatabase::ShippedSqlPath());
    if (read) read = CEventNamesDatabase::Read(database, names);
    m_eventNames.ReplaceWith(names);
    return read;
}

bool COrbelDoc::ReadInUserPlaceCollection()
{
    m_host.SetSplashText("Reading UserPlaces");
    bool read = false;
    if (s_userPlacesUnread) {
        const std::string file = m_host.Files().GetUserPlacesFilename();
        const int notReadLevel = NotReadLevel(file);
        read = m_userPlaces.ReadCollection(file);
        if (read) {
            s_userPlacesUnread = false;
        } else {
            CLog::AddToLog(notReadLevel, "COrbelDoc::ReadInUserPlaceCollection Error on opening %s", file.c_str());
        }
    }
    m_userPlaces.SetHighPart(ObtainInstallationNumber());
    return read;
}

bool COrbelDoc::ReadInMasterPhonebook()
{
    m_host.SetSplashText("Reading MasterPhonebook");
    m_masterPhonebook.SetHighPart(ObtainInstallationNumber());
    m_masterPhonebook.SetLastUpdated(
        CClock::ConvertDWORD2COleDateTime(static_cast<std::uint32_t>(OrbelPrefs.MasterPhonebookUpdate.load())));
    const std::string file = m_host.Files().GetMasterPhonebookFilename();
    const std::string error = CreateIfMissing(file);
    if (!error.empty()) {
        platform::UserServices().MessageBox("", kVCardWarning + error, platform::MessageIcon::Warning,
                                            platform::MessageButtons::Ok);
        return false;
    }
    return m_masterPhonebook.ReadFromVCards(file);
}

bool COrbelDoc::ReadInGeofenceSetCollection()
{
    m_host.SetSplashText("Reading Geofence Set Collection");
    const std::string file = m_host.Files().GetGeofenceSetCollectionFilename();
    const int notReadLevel = NotReadLevel(file);
    const bool read = m_geofenceSets.ReadCollection(file);
    if (!read) CLog::AddToLog(notReadLevel, "COrbelDoc::ReadInGeofenceSetCollection() Error on opening %s", file.c_str());
    m_geofenceSets.SetHighPart(ObtainInstallationNumber());
    return read;
}

bool COrbelDoc::ReadInPhonebookSetCollection()
{
    m_host.SetSplashText("Reading Phonebook Set Collection");
    const std::string file = m_host.Files().GetPhonebookSetCollectionFilename();
    const int notReadLevel = NotReadLevel(file);
    const bool read = m_phonebookSets.ReadCollection(file);
    if (!read) CLog::AddToLog(notReadLevel, "COrbelDoc::ReadInPhonebookSetCollection() Error on opening %s", file.c_str());
    m_phonebookSets.SetHighPart(ObtainInstallationNumber());
    return read;
}

}  // namespace drevant
