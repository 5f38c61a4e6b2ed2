/*
 * Carries the document through creation, opening, saving and replacement. Opening loads the event
 * names, gets a DocumentImage from the caller or the file, applies it, and reads the side files
 * only after that has succeeded. Saving writes the side files first, then takes the unit and
 * schedule locks around the main file. A new document and an applied image both pass through
 * PrepareForDocumentChange, which empties the collections in place, while the histories are
 * separate objects that can be swapped, so their windows must be told again.
 */
#include "drevant/facade/document/OrbelDoc.h"

#include "drevant/facade/histories/events/OrbelEventCallbacks.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "shared/address/PostCode.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <exception>
#include <filesystem>

namespace drevant {

namespace {

constexpr const char* kTitleCutCharacters = " #%;/\\";

}  // namespace

COrbelDoc::COrbelDoc(IDocumentHost& host, CRecentFileList* recent)
    : CDocumentFile(recent),
      m_host(host),
      m_callHistory(std::make_unique<CCallHistory>()),
      m_eventHistory(std::make_unique<COrbelEventHistory>()),
      m_smsHistory(std::make_unique<CSmsHistory>()),
      m_driverMessages(std::make_unique<COnScreenMessageHistory>())
{
    // The post code lookup is handed the address of a member, so the destructor has to withdraw it
    // before m_userPlaces is destroyed.
    CPostCode::SetupUserPlaceCollection(&m_userPlaces);
}

COrbelDoc::~COrbelDoc()
{
    CPostCode::SetupUserPlaceCollection(nullptr);
}

void COrbelDoc::GetHomeLocation(double& latitude, double& longitude) const
{
    latitude = m_homeLatitude;
    longitude = m_homeLongitude;
}

void COrbelDoc::SetHomeLocation(double latitude, double longitude)
{
    m_homeLatitude = latitude;
    m_homeLongitude = longitude;
}

void COrbelDoc::SetDefaultHomeLocation()
{
    SetHomeLocation(kDefaultHomeLatitude, kDefaultHomeLongitude);
}

void COrbelDoc::AlertToteNewVehicleCollection()
{
    m_host.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>(1, 0));
}

// The order matters: modems and base units are stopped and the host is warned while the units
// still exist, and only then are units and schedules removed. Turned round, those parts could
// still be using units that are gone.
void COrbelDoc::PrepareForDocumentChange()
{
    m_host.DeactivateAllModems();
    m_host.ShutDownBaseUnitsAndNmea();
    m_host.VehicleCollectionAboutToChange();
    m_vehicles.RemoveAllVehicles();
    m_schedules.RemoveAllSchedules();
    m_host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_NEW_DOCUMENT>());
    m_presetMaps.DeleteAllMapPresets();
    m_driverMessages->ClearHistory();
}

bool COrbelDoc::OnNewDocument(const std::string& firstSavePath)
{
    ClearPathName();
    SetDefaultHomeLocation();
    PrepareForDocumentChange();
    // The scheduler gets the addresses of the members, which stay the same when a later open fills
    // the collections again.
    m_host.InitialiseScheduler(&m_vehicles, &m_schedules);
    if (!firstSavePath.empty()) {
        SetPathName(firstSavePath, false);
        // Its first save writes the side files: read those there are, and
        // give new identifiers the installation number, as an open does.
        ReadInSideFiles();
    }
    AnnounceHistories();
    return true;
}

void COrbelDoc::AnnounceHistories()
{
    m_callHistory->InitialiseUI();
    m_eventHistory->InitialiseUI();
    m_smsHistory->InitialiseUI();
    m_driverMessages->InitialiseUI();
}

void COrbelDoc::ReadInSideFiles()
{
    ReadInUserPlaceCollection();
    ReadInMasterPhonebook();
    ReadInGeofenceSetCollection();
    ReadInPhonebookSetCollection();
}

// The histories are replaced before OnNewDocument because that call clears the driver messages and
// announces all four to their windows; done afterwards, the windows would have been told of
// objects about to be destroyed. With no path given, the document ends up untitled and the side
// files are not read.
void COrbelDoc::ResetToNewDocument()
{
    m_callHistory = std::make_unique<CCallHistory>();
    m_eventHistory = std::make_unique<COrbelEventHistory>();
    m_smsHistory = std::make_unique<CSmsHistory>();
    m_driverMessages = std::make_unique<COnScreenMessageHistory>();
    m_driverPresets = CDriverPresetCollection();
    m_basePresets = CBasePresetCollection();
    OnNewDocument();
    m_resources.AssignVehicleCollection(&m_vehicles);
    AlertToteNewVehicleCollection();
}

bool COrbelDoc::OnOpenDocument(const std::string& path, std::optional<DocumentImage> prepared)
{
    CLog::AddToLog(CLog::Info, "COrbelDoc::OnOpenDocument lpszPathName=%s", path.c_str());
    m_host.SetSplashText("Reading Event Info");
    // Has to come before ApplyImage, which looks up the names of restored events in m_eventNames
    // through the callbacks set below.
    ReadInEventInfo();

    DocumentImage image;
    platform::ArchiveFileResult result;
    if (prepared) {
        image = std::move(*prepared);
    } else {
        // Reading fills only the local image, so a damaged file is found out before the current
        // document has been touched.
        result = ReadArchiveFile(path, [&image](CArchive& ar) { ReadImage(ar, image); });
    }
    if (result) {
        const COrbelEventCallbacks callbacks(&m_eventNames);
        // Points at a local object, so it is valid only while ApplyImage runs. The catch below
        // lets control reach the line that clears it after a failure as well.
        m_openCallbacks = &callbacks;
        try {
            ApplyImage(image);
        } catch (const std::exception& error) {
            // ApplyImage may already have emptied or partly filled the collections. A status other
            // than fileError makes the failure branch below reset to a new document.
            result.status = platform::ArchiveFileResult::Status::otherError;
            result.message = error.what();
            CLog::AddToLog(CLog::Error, "COrbelDoc: %s could not be taken in: %s", path.c_str(), error.what());
        }
        m_openCallbacks = nullptr;
    }
    if (!result) {
        CLog::AddToLog(CLog::Error, "COrbelDoc::OnOpenDocument Error on opening %s", path.c_str());
        if (image.unsupported) {
            ShowUnsupportedVersion(image);
        } else {
            ShowOpenFailure(path, result);
        }
        // Once the file's bytes were read, a failure leaves a new document.
        if (result.status != platform::ArchiveFileResult::Status::fileError) ResetToNewDocument();
        return false;
    }
    // Set only now, so a document that failed to load never takes this path and a later save
    // cannot overwrite the file with it.
    SetPathName(path);

    ReadInSideFiles();
    m_host.SetSplashText("Done");
    return true;
}

// Each failure is logged and the next file is still tried. Nothing is returned, so a side file
// that cannot be written does not stop the document's own save.
void COrbelDoc::SaveSideFiles()
{
    const CDataFiles& files = m_host.Files();
    const std::string places = files.GetUserPlacesFilename();
    if (!m_userPlaces.SaveCollection(places)) {
        CLog::AddToLog(CLog::Error, "COrbelDoc::OnSaveDocument Error on opening %s", places.c_str());
    }
    for (const auto& [sets, name] : {std::pair<const CSetCollection*, std::string> {&m_geofenceSets,
                                                                                     files.GetGeofenceSetCollectionFilename()},
                                     {&m_phonebookSets, files.GetPhonebookSetCollectionFilename()}}) {
        if (!sets->SaveCollection(name)) {
            CLog::AddToLog(CLog::Error, "COrbelDoc::OnSaveDocument() Error on opening %s", name.c_str());
        }
    }
    if (!m_vehicles.SaveFleetTreeToFile(NOrbelDatabase::GetPersistentDirectory())) {
        CLog::AddToLog(CLog::Error, "COrbelDoc::OnSaveDocument Error creating Fleet tree file");
    }
}

bool COrbelDoc::OnSaveDocument(const std::string& path)
{
    m_lastSaveError.clear();
    // Runs before the locks are asked for, so the side files are written even when an open editor
    // then refuses the save.
    SaveSideFiles();
    if (m_saveMapProperties) m_host.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_SAVE_MAP_PROPERTIES>());

    if (!m_vehicles.RequestExclusiveOwnership()) {
        m_lastSaveError = kEditorOpenText;
        CLog::AddToLog(CLog::Error, "COrbelDoc::OnSaveDocument %s not saved: the units are being edited", path.c_str());
        return false;
    }
    if (!m_schedules.RequestExclusiveOwnership()) {
        // The units were already taken, so they are given back here; otherwise they would stay
        // locked after a refused save.
        m_vehicles.RelinquishExclusiveOwnership();
        m_lastSaveError = kEditorOpenText;
        CLog::AddToLog(CLog::Error, "COrbelDoc::OnSaveDocument %s not saved: the schedules are being edited",
                       path.c_str());
        return false;
    }
    const bool saved = WriteArchiveFile(path);
    m_schedules.RelinquishExclusiveOwnership();
    m_vehicles.RelinquishExclusiveOwnership();
    return saved;
}

// Keeps the title up to the first cut character: "North Fleet" and "North/South" both propose
// "North" plus the extension. A title without one is kept whole.
std::string COrbelDoc::ProposedFileName() const
{
    std::string name = GetTitle();
    const std::size_t cut = name.find_first_of(kTitleCutCharacters);
    if (cut != std::string::npos) name.resize(cut);
    return name + kExtension;
}

bool COrbelDoc::DoSave(const std::string& path, bool replace)
{
    std::string newName = path;
    if (newName.empty()) {
        newName = GetPathName();
        // Only a save proposes a name for an untitled document. For a copy the name stays empty,
        // which counts as relative, so the dialog starts from the application directory.
        if (newName.empty() && replace) newName = ProposedFileName();
        if (std::filesystem::path(newName).is_relative()) {
            newName = (std::filesystem::path(m_host.Files().GetApplicationDirectory()) / newName).string();
        }
        const std::string filter = std::string(kFilterName) + "|*" + kExtension + "||";
        const auto chosen =
            platform::UserServices().SaveFileDialog(replace ? kSaveAsTitle : kSaveCopyAsTitle, newName, filter);
        // Cancelling the dialog returns false with no message, before anything is written.
        if (!chosen) return false;
        newName = *chosen;
    }
    if (!OnSaveDocument(newName)) {
        // Of the ways OnSaveDocument fails, only the two editor refusals set this text, so the box
        // appears for those.
        if (!m_lastSaveError.empty()) {
            platform::UserServices().MessageBox("", m_lastSaveError, platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
        }
        return false;
    }
    // A saved copy leaves the document on its old path, so the next plain save still goes there.
    if (replace) SetPathName(newName);
    return true;
}

void COrbelDoc::SetTitle(const std::string& title)
{
    m_host.SetTitle(title);
    CDocumentFile::SetTitle(title);
}

}  // namespace drevant
