// COrbelDoc: the fleet document. It holds the units, their schedules and
// scheduling resources, the call, event, SMS and driver-message histories,
// the driver and base-station preset texts, the preset map views and the
// home position in the document file; the user places, geofence and
// phonebook sets and master phonebook in side files shared by every
// document of the installation; and the real-time event names read from
// the event-names database on every open.
//
// The file (major 1, minors 0 to 16) is written by Serialize and read in
// two steps, ReadImage (any thread) then ApplyImage (OrbelDocArchive.cpp);
// the side files and event names by the readers of DocumentSideFiles.cpp.
//
// Invariants:
// - The collections held by value keep their address for the life of the
//   document: reading copies into them. The four histories are replaced by
//   a read; whoever keeps a history pointer takes it again afterwards. No
//   history pointer is ever null.
// - A failed open never leaves a partial document under the file's path:
//   once reading has started, a failure resets to a new untitled document;
//   a file that cannot be opened at all leaves the document as it was.
// - A save either writes the whole file through a temporary file or
//   reports failure; it never deletes or half-writes the target.
// - Runs on the user-interface thread; the only locks taken are the unit
//   and schedule editors' try-locks, units first, never waited for.
#pragma once

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/RealTimeEventCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/DriverPresets.h"
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/DocumentFile.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/DocumentImage.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace drevant {

class COrbelDoc final : public IOrbelDoc, public CDocumentFile {
public:
    static constexpr std::uint32_t kMajorVersion = 1;
    static constexpr std::uint32_t kMinorVersion = 16;
    static constexpr double kDefaultHomeLatitude = 50.84614059444081;
    static constexpr double kDefaultHomeLongitude = -1.793214036452172;
    static constexpr const char* kExtension = ".xxx";
    static constexpr const char* kFilterName = "KOVRA Document (*.xxx)";
    static constexpr const char* kSaveAsTitle = "Save As";
    static constexpr const char* kSaveCopyAsTitle = "Save Copy As";
    static constexpr const char* kUnsupportedText = "File format not supported";
    static constexpr const char* kUnsupportedCaption = "File Error";
    static constexpr const char* kEditorOpenText =
        "The document was not saved: a unit or schedule editor is open. Close the editor and save again.";
    static constexpr const char* kNoMoreWindowStates = "NoMoreWindowStates";

    // host: the back end around the document; recent: the recently-used
    // list (may be null). Neither is owned.
    COrbelDoc(IDocumentHost& host, CRecentFileList* recent);
    ~COrbelDoc() override;

    // ---- contents ----
    CVehicleCollection* GetVehicleCollection() override { return &m_vehicles; }
    CResourceCollection* GetResourceCollection() override { return &m_resources; }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &m_userPlaces; }
    CMasterPhonebook* GetMasterPhonebook() override { return &m_masterPhonebook; }
    CGeofenceSetCollection* GetGeofenceSetCollection() override { return &m_geofenceSets; }
    CPhonebookSetCollection* GetPhonebookSetCollection() override { return &m_phonebookSets; }
    CLogScheduleCollection* GetLogScheduleCollection() override { return &m_schedules; }
    CPresetMapCollection* GetPresetMapCollection() override { return &m_presetMaps; }
    CRealTimeEventCollection* GetRealTimeEventCollection() override { return &m_eventNames; }
    CBasePresetCollection* GetBasePresetCollection() override { return &m_basePresets; }
    CDriverPresetCollection* GetDriverPresetCollection() override { return &m_driverPresets; }
    CCallHistory* GetCallHistory() const { return m_callHistory.get(); }
    COrbelEventHistory* GetEventHistory() const { return m_eventHistory.get(); }
    CSmsHistory* GetSmsHistory() const { return m_smsHistory.get(); }
    COnScreenMessageHistory* GetOnScreenMessageHistory() const { return m_driverMessages.get(); }

    void GetHomeLocation(double& latitude, double& longitude) const;
    void SetHomeLocation(double latitude, double longitude);
    void SetDefaultHomeLocation();
    // Cleared by the hourly automatic save, so that it does not ask the map
    // to store its view (0x8181).
    void SetSaveMapProperties(bool save) { m_saveMapProperties = save; }
    // 0x8181 through the relay: the tote refreshes from the new resources.
    void AlertToteNewVehicleCollection();
    // Stops what depends on the unit list and empties the units,
    // schedules, preset maps and driver messages.
    void PrepareForDocumentChange();

    // ---- opening and saving ----
    // An empty document; firstSavePath, when given, is the path its first
    // save writes (not added to the recently-used list), and the side files
    // are read as an open reads them.
    bool OnNewDocument(const std::string& firstSavePath = {});
    // Event names, the file, then the side files. On success the path is
    // the document's; on failure see the invariants. prepared, when given,
    // is the file already read (by CDocumentPreRead) and is applied instead
    // of reading it again.
    bool OnOpenDocument(const std::string& path, std::optional<DocumentImage> prepared = std::nullopt);
    // Side files, fleet tree file, 0x8181 when set, then the file unless an
    // editor holds the units or schedules (then false, logged; the reason
    // is GetLastSaveError).
    bool OnSaveDocument(const std::string& path);
    // Save (replace) or save a copy: an empty path asks for one. A failure
    // is told to the user; the target is never deleted.
    bool DoSave(const std::string& path, bool replace = true);
    // The name a save of an untitled document proposes.
    std::string ProposedFileName() const;
    const std::string& GetLastSaveError() const { return m_lastSaveError; }
    void SetTitle(const std::string& title) override;

    void Serialize(CArchive& ar) override;
    static void DiscardSerializedWindowStates(CArchive& ar);
    // Reads a whole document file into image, touching nothing else (any
    // thread). Throws on damage; an unreadable version sets
    // image.unsupported and throws.
    static void ReadImage(CArchive& ar, DocumentImage& image);

    // ---- side files and event names ----
    bool ReadInEventInfo();
    // The places, the master phonebook and both set collections.
    void ReadInSideFiles();
    bool ReadInUserPlaceCollection();
    bool ReadInMasterPhonebook();
    bool ReadInGeofenceSetCollection();
    bool ReadInPhonebookSetCollection();
    // The user places are read by the first successful read of a process;
    // this makes the next open read them again (a new process, for tests).
    static void ForgetUserPlacesRead();

private:
    void StoreArchive(CArchive& ar);
    // Why a document of that format version does not open, for the user.
    static std::string UnsupportedReason(std::uint32_t major, std::uint32_t minor);
    static void ShowUnsupportedVersion(const DocumentImage& image);
    // Takes a complete image in (see OrbelDocArchive.cpp); may throw, as a
    // read may.
    void ApplyImage(DocumentImage& image);
    void ApplyLogDirectory(const std::string& folder);
    // Back to what OnNewDocument gives, with fresh histories and presets
    // and no path.
    void ResetToNewDocument();
    // Tells the windows of every history, as reading a document does, so
    // that a new document's history windows work from its first moment.
    void AnnounceHistories();
    void SaveSideFiles();

    IDocumentHost& m_host;
    double m_homeLatitude = kDefaultHomeLatitude;
    double m_homeLongitude = kDefaultHomeLongitude;
    CVehicleCollection m_vehicles;
    CResourceCollection m_resources;
    CLogScheduleCollection m_schedules;
    CPresetMapCollection m_presetMaps {CPresetMapCollection::s_nDocumentMaximum};
    CBasePresetCollection m_basePresets;
    CDriverPresetCollection m_driverPresets;
    std::unique_ptr<CCallHistory> m_callHistory;
    std::unique_ptr<COrbelEventHistory> m_eventHistory;
    std::unique_ptr<CSmsHistory> m_smsHistory;
    std::unique_ptr<COnScreenMessageHistory> m_driverMessages;
    CGeofenceSetCollection m_geofenceSets;
    CPhonebookSetCollection m_phonebookSets;
    CUserPlaceCollection m_userPlaces;
    CMasterPhonebook m_masterPhonebook;
    CRealTimeEventCollection m_eventNames;
    bool m_saveMapProperties = true;

    // While an open runs: the event-name lookup for restored events.
    const IEventCallbacks* m_openCallbacks = nullptr;
    std::string m_lastSaveError;
};

}  // namespace drevant
