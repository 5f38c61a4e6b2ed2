// The fleet document's file: two version words, then the collections and
// histories as archived objects and a few plain values, each item read only
// from the minor version on which it appeared (major 1, minors 0 to 16).
// Writing always gives 1.16.
//
// Reading is two steps. ReadImage reads every part the version gates allow
// into a DocumentImage and touches nothing else, so it may run on any
// thread; ApplyImage, on the user-interface thread, then takes a complete
// image in: what it holds for a collection held by value is moved or copied
// in, so pointers to it stay valid, and a history read replaces the
// document's and is announced to its windows. Each unit's resource is the
// one read from the file, given its unit; only a unit with none saved gets
// a new one, so no resource is made twice. A version this program cannot
// read is refused before anything else is read. Every part is always
// written, so a null object where one stands (zeros left by a power cut)
// refuses the file, as do bytes after the last part; a refused file applies
// nothing.
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/document/HomeLocation.h"

#include "comms/sms/GeofenceCrossReference.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <filesystem>
#include <stdexcept>

namespace drevant {

namespace {

// The minor version from which each item is in the file.
enum MinorFrom : std::uint32_t {
    kWindowStatesFrom = 1,
    kResourcesFrom = 2,
    kModemBlockFrom = 3,
    kEventHistoryFrom = 4,
    kSmsHistoryFrom = 5,
    kPresetMapsFrom = 6,
    kPresetTextsFrom = 7,
    kDriverMessagesFrom = 8,
};
constexpr std::uint32_t kWindowStatesUntil = 15;        // last minor with window states
constexpr std::uint32_t kScheduleIntervalsUntil = 13;   // units take their schedule's interval
constexpr std::uint32_t kCrossReferencesFrom = 13;      // geofence cross references, 13 and 14
constexpr std::uint32_t kCrossReferencesUntil = 14;
constexpr int kWindowStateWords = 5;
// How far ahead of this program's format a later release's can be.
constexpr std::uint32_t kPlausibleMajorsAhead = 8;
constexpr std::uint32_t kPlausibleMinorsAhead = 64;

class UnsupportedVersion : public std::runtime_error {
public:
    UnsupportedVersion() : std::runtime_error("unsupported document version") {}
};

// Reads one object of T; the caller owns it (null for a null object).
// Only for an item that older writers may have left null.
template <class T>
std::unique_ptr<T> ReadOne(CArchive& ar)
{
    std::unique_ptr<T> object;
    ar >> object;
    return object;
}

std::string ComName(std::uint32_t port)
{
    return "COM" + std::to_string(port);
}

}  // namespace

void COrbelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreArchive(ar);
        return;
    }
    DocumentImage image;
    ReadImage(ar, image);
    ApplyImage(image);
}

void COrbelDoc::StoreArchive(CArchive& ar)
{
    ar << kMajorVersion << kMinorVersion;
    ar.WriteObject(&m_vehicles);
    ar.WriteObject(&m_schedules);
    ar.WriteObject(m_callHistory.get());
    const std::vector<unsigned> ports = m_host.GetActiveModems();
    ar << static_cast<std::uint32_t>(ports.size());
    for (unsigned port : ports) ar << static_cast<std::uint32_t>(port);
    ar << NOrbelDatabase::GetPersistentDirectory();
    ar << m_homeLatitude << m_homeLongitude;
    ar.WriteObject(&m_resources);
    m_host.PersistModems(ar);
    ar.WriteObject(m_eventHistory.get());
    ar.WriteObject(m_smsHistory.get());
    ar.WriteObject(&m_presetMaps);
    ar.WriteObject(&m_driverPresets);
    ar.WriteObject(&m_basePresets);
    ar.WriteObject(m_driverMessages.get());
}

void COrbelDoc::DiscardSerializedWindowStates(CArchive& ar)
{
    for (;;) {
        std::string name;
        ar >> name;
        if (name == kNoMoreWindowStates) return;
        for (int word = 0; word < kWindowStateWords; ++word) {
            std::uint32_t value = 0;
            ar >> value;
        }
    }
}

void COrbelDoc::ApplyLogDirectory(const std::string& folder)
{
    std::string usable = folder;
    if (!CDataFiles::ValidateDatabaseLocation(usable)) {
        CLog::AddToLog(CLog::Error,
                       "COrbelDoc: the log folder %s of the document is not usable here; the log database stays in %s",
                       folder.c_str(), NOrbelDatabase::GetPersistentDirectory().c_str());
        return;
    }
    if (usable == NOrbelDatabase::GetPersistentDirectory() && usable == NOrbelDatabase::GetWorkingDirectory()) return;
    m_host.HaltAllLogging();
    NOrbelDatabase::SetBothLogDirectories(usable);
    m_host.ResumeAllLogging();
}

std::string COrbelDoc::UnsupportedReason(std::uint32_t major, std::uint32_t minor)
{
    const std::string format = std::to_string(major) + "." + std::to_string(minor);
    const std::string readable = "this program reads formats " + std::to_string(kMajorVersion) + ".0 to " +
                                 std::to_string(kMajorVersion) + "." + std::to_string(kMinorVersion) + ".";
    // Version words far beyond any release are no version at all: random
    // bytes, or a file of some other program.
    const bool plausible =
        major <= kMajorVersion + kPlausibleMajorsAhead && minor <= kMinorVersion + kPlausibleMinorsAhead;
    if (!plausible) return "The file is not a document of this program; " + readable;
    const bool newer = major > kMajorVersion || (major == kMajorVersion && minor > kMinorVersion);
    return newer ? "The document was written by a newer version of the program (format " + format + "); " + readable
                 : "The document's format " + format + " is not one this program knows; " + readable;
}

void COrbelDoc::ReadImage(CArchive& ar, DocumentImage& image)
{
    ar >> image.major >> image.minor;
    if (image.major != kMajorVersion || image.minor > kMinorVersion) {
        image.unsupported = true;
        throw UnsupportedVersion();
    }
    const std::uint32_t minor = image.minor;
    // The writer always writes each part, so a null object is damage (refused).
    image.vehicles = ReadPresentObject<CVehicleCollection>(ar);
    image.schedules = ReadPresentObject<CLogScheduleCollection>(ar);
    image.callHistory = ReadPresentObject<CCallHistory>(ar);
    std::uint32_t portCount = 0;
    ar >> portCount;
    for (std::uint32_t index = 0; index < portCount; ++index) {
        std::uint32_t port = 0;
        ar >> port;
        image.activePorts.push_back(port);
    }
    ar >> image.logFolder;
    ar >> image.homeLatitude >> image.homeLongitude;
    if (minor >= kWindowStatesFrom && minor <= kWindowStatesUntil) DiscardSerializedWindowStates(ar);
    if (minor >= kResourcesFrom) image.resources = ReadPresentObject<CResourceCollection>(ar);
    if (minor >= kModemBlockFrom) image.modems = CModemCollection::ReadModemBlock(ar);
    if (minor >= kEventHistoryFrom) image.eventHistory = ReadPresentObject<COrbelEventHistory>(ar);
    if (minor >= kSmsHistoryFrom) image.smsHistory = ReadPresentObject<CSmsHistory>(ar);
    if (minor >= kPresetMapsFrom) image.presetMaps = ReadPresentObject<CPresetMapCollection>(ar);
    if (minor >= kPresetTextsFrom) {
        image.driverPresets = ReadPresentObject<CDriverPresetCollection>(ar);
        image.basePresets = ReadPresentObject<CBasePresetCollection>(ar);
    }
    if (minor >= kDriverMessagesFrom) image.driverMessages = ReadPresentObject<COnScreenMessageHistory>(ar);
    if (minor >= kCrossReferencesFrom && minor <= kCrossReferencesUntil) {
        static_cast<void>(ReadOne<CGeofenceCrossReferenceCollection>(ar));
    }
}

void COrbelDoc::ShowUnsupportedVersion(const DocumentImage& image)
{
    platform::UserServices().MessageBox(kUnsupportedCaption,
                                        std::string(kUnsupportedText) + "\n\n" +
                                            UnsupportedReason(image.major, image.minor),
                                        platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

void COrbelDoc::ApplyImage(DocumentImage& image)
{
    m_host.SetSplashText("Opening Document");
    PrepareForDocumentChange();

    m_host.SetSplashText("Loading Vehicle Details");
    m_vehicles.TakeItems(*image.vehicles);
    m_host.SetSplashText("Loading Schedule Details");
    m_schedules.TakeItems(*image.schedules);
    if (image.minor <= kScheduleIntervalsUntil) m_vehicles.InitialiseUnitLoggingIntervalsFromSchedule(m_schedules);

    m_host.SetSplashText("Loading Call Histories");
    m_callHistory = std::move(image.callHistory);
    m_callHistory->InitialiseUI();
    m_callHistory->SetMaxRequestLogSize(OrbelPrefs.CallRequestHistorySize);
    m_callHistory->SetMaxNotificationLogSize(OrbelPrefs.CallNotificationHistorySize);

    if (image.minor < kModemBlockFrom && m_host.HasModemCollection()) {
        for (std::uint32_t port : image.activePorts) m_host.ActivateModem(ComName(port), CBaseModemInfo());
    }
    ApplyLogDirectory(image.logFolder);

    m_host.SetSplashText("Setting Map Home Position");
    m_homeLatitude = image.homeLatitude;
    m_homeLongitude = image.homeLongitude;
    m_host.SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_HOME_LOCATION>(HomeLocation {m_homeLatitude, m_homeLongitude}));

    m_host.SetSplashText("Setting Window Positions & Sizes");
    m_host.RepositionSplashOnTop();
    platform::UserServices().PumpMessages();

    m_host.SetSplashText("Initialising Call Scheduler");
    m_host.InitialiseScheduler(&m_vehicles, &m_schedules);

    m_host.SetSplashText("Loading Vehicle Resources");
    // Each unit takes its resource as read; its map symbol is made once.
    m_resources.AssignVehicleCollection(&m_vehicles, image.resources.get());
    AlertToteNewVehicleCollection();

    m_host.SetSplashText("Loading Modem Info");
    if (image.modems) m_host.LoadModemSettings(std::move(*image.modems));

    m_host.SetSplashText("Loading Event History");
    if (image.eventHistory) {
        m_eventHistory = std::move(image.eventHistory);
        for (int index = 0; index < m_eventHistory->GetCount(); ++index) {
            m_eventHistory->GetEvent(index)->Actualise(m_openCallbacks);
        }
        m_eventHistory->SetMaxHistorySize(OrbelPrefs.EventHistorySize);
        m_eventHistory->InitialiseUI();
    }

    m_host.SetSplashText("Loading Sms History");
    if (image.smsHistory) {
        m_smsHistory = std::move(image.smsHistory);
        m_smsHistory->SetMaxHistorySize(OrbelPrefs.SmsHistorySize);
        m_host.SendWindowsMessage(
            platform::MakeMessage<platform::WM_APP_SMS_HISTORY_INITIALISED>(m_smsHistory.get()));
    }

    m_host.SetSplashText("Loading Preset Maps");
    if (image.presetMaps) m_presetMaps = *image.presetMaps;

    m_host.SetSplashText("Loading Preset Messages");
    if (image.driverPresets) m_driverPresets = *image.driverPresets;
    if (image.basePresets) m_basePresets = *image.basePresets;

    m_host.SetSplashText("Loading Driver Message History");
    if (image.driverMessages) {
        m_driverMessages = std::move(image.driverMessages);
        m_driverMessages->InitialiseUI();
    }
}

}  // namespace drevant
