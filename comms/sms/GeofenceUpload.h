// The geofence headers prepared for one unit's next call.
//
// When a call to a unit with geofence upload enabled is taken on, the unit's
// geofence set is turned into one header per place of the set used as a
// geofence, each under the short id the unit's cross reference gives the
// place; the session sends the list when the unit's geofences are older than
// the list's last updated time. The user interface also gathers a selection
// of headers owned by another list (AddGeofenceEntry) to send one geofence
// to a Benefon phone.
//
// Invariants:
// - The list is built from copies taken under the collections' own locks
//   (the set's snapshot, a copy of each place) and handed over whole: a
//   reader sees the old list or the new one, never a part.
// - Messages the list built (or was given while marked built) are its own
//   and deleted with it; others are only borrowed. Pointers handed out stay
//   valid until the next build or deletion.
// - Each thread has its own walk position (GotoStart/GetNext).
// - The last updated time is the latest of the place collection's, the
//   set's and the unit's geofence-set change time, all in UTC (the unit
//   keeps its change time in local time; it is turned into UTC here).
#pragma once

#include "comms/messages/UploadGeofence.h"
#include "comms/sms/UploadList.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/places/PerThreadCursor.h"

#include <cstdint>
#include <vector>

class CGeofenceCrossReference;
class CSet;
struct CSetSnapshot;
class CUserPlace;
class CUserPlaceCollection;
class CVehicle;

class IUploadableGeofences {
public:
    virtual ~IUploadableGeofences() = default;
    virtual bool IsUploadRequired(const COleDateTime& unitStamp) const = 0;
    virtual void CreateGeofenceMessagesCollection() = 0;
    virtual std::vector<CGsmUploadGeofenceHeader*> GetGeofenceMessagesCollection() const = 0;
};

// Deletes a header the list owns; leaves a borrowed one alone.
struct SGeofenceEntryDeleter {
    bool owned = true;
    void operator()(CGsmUploadGeofenceHeader* message) const
    {
        if (owned) delete message;
    }
};

class CGeofenceUpload : public IUploadableGeofences,
                        public TUploadList<CGsmUploadGeofenceHeader, SGeofenceEntryDeleter> {
public:
    CGeofenceUpload() : TUploadList(0) {}
    ~CGeofenceUpload() override = default;
    CGeofenceUpload(const CGeofenceUpload&) = delete;
    CGeofenceUpload& operator=(const CGeofenceUpload&) = delete;

    bool IsUploadRequired(const COleDateTime& unitStamp) const override;
    // Deletes the messages it owns, and marks an empty list built.
    void CreateGeofenceMessagesCollection() override;
    std::vector<CGsmUploadGeofenceHeader*> GetGeofenceMessagesCollection() const override;
    // Builds the list for the unit from its geofence set.
    void CreateGeofenceMessagesCollection(CVehicle* unit, const CUserPlaceCollection* places, const CSet* set);
    void CreateGeofenceMessagesCollection(CVehicle* unit, const CUserPlaceCollection* places,
                                          const CSetSnapshot* set);

    // The header for one place under a short id, with the flags, threshold,
    // window and weekdays the place gives.
    static CGsmUploadGeofenceHeader BuildHeader(const CUserPlace& place, std::uint8_t shortId);

    // Only when the list is marked built: deletes every message, empties the
    // list and clears the mark.
    void DeleteGeofenceMessages();
    // Appends the message (taken over only when the list is marked built)
    // and stamps the list with the current UTC time.
    bool AddGeofenceEntry(CGsmUploadGeofenceHeader* message);
    CGsmUploadGeofenceHeader* GetGeofenceEntry(int index) const;
    void GotoStart();
    CGsmUploadGeofenceHeader* GetNext();

private:
    CPerThreadCursor<std::size_t> m_cursor;
};
