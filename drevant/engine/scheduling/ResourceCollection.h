// One resource per unit of the document's unit collection, keyed by the
// unit's unique id, and the upload messages pending for them.
//
// Threads. The user interface adds and removes resources; the scheduler and
// the modem threads walk and read them at the same time. So resources are
// shared: a walk (GetResources) or a lookup for another thread (Find) keeps
// the resources it got alive even when the user interface removes them
// meanwhile. The map lock guards only the map and is held for lookups and
// copies; the pending lock guards the pending upload messages and the
// resources' pending ids while they change together, and archiving.
//
// Order. Resources are walked (scheduling passes, archive) in the order of
// the framework's 17-bucket hash map: by bucket (the text hash modulo 17),
// and within a bucket the newest first, so archives keep their byte order.
//
// Invariants:
// - At most one resource per identifier; adding a duplicate deletes it.
// - A pending upload message is counted once per resource that lists its
//   id; a message no resource lists is deleted at the next clean-up.
//
// Archive record (class "CResourceCollection", schema 2, reads 1 and 2):
// DWORD count, the resources as objects in walk order, then (schema 2) the
// pending upload messages as one object.
#pragma once

#include "comms/messages/Message.h"
#include "comms/sms/PendingUploads.h"
#include "drevant/engine/scheduling/Resource.h"
#include "platform/archive/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CLogSchedule;
class CVehicle;
class CVehicleCollection;

class IResourceCollection : public CObject {
    DECLARE_DYNAMIC(IResourceCollection)

public:
    virtual CResource* GetResourceWithName(const std::string& identifier) const = 0;
    virtual bool NotifySingleVehicleDeleted(const std::string& identifier) = 0;
    virtual void NotifyVehicleCollectionChanged(CVehicleCollection* vehicles) = 0;
};

class CResourceCollection : public IResourceCollection {
    DECLARE_SERIAL(CResourceCollection)

public:
    using ResourcePtr = std::shared_ptr<CResource>;
    // How a unit edit or deletion ended.
    enum class EditOutcome { Done, UnknownUnit, CallStillInProgress };

    static constexpr std::uint16_t s_wSchema = 2;
    static constexpr std::uint32_t s_nHashBuckets = 17;
    static constexpr const char* s_szCallInProgressText =
        "The unit has a call in progress and was left unchanged. Try again when the call has ended.";

    CResourceCollection() = default;
    CResourceCollection(const CResourceCollection&) = delete;
    // Assigns each resource of other to this one's resource of the same id;
    // then copies the pending upload messages.
    CResourceCollection& operator=(const CResourceCollection& other);
    ~CResourceCollection() override;

    // ---- membership ----
    bool AddResource(std::unique_ptr<CResource>& resource);
    bool RemoveResource(const std::string& identifier);
    void RemoveAllResources();
    int GetResourceCount() const;
    CResource* GetResourceWithName(const std::string& identifier) const override;
    ResourcePtr Find(const std::string& identifier) const;
    // Every resource, in walk order.
    std::vector<ResourcePtr> GetResources() const;

    // ---- following the unit collection ----
    // A resource for each unit, with its request and map symbol, in the
    // units' order. A unit with a resource in saved (the resources read
    // from a document) is given that resource itself, every field read
    // kept; only a unit without one gets a new resource. Saved's pending
    // upload messages are copied; saved is left with no resources, those
    // of no unit deleted.
    void AssignVehicleCollection(CVehicleCollection* vehicles, CResourceCollection* saved = nullptr);
    void NotifyVehicleCollectionChanged(CVehicleCollection* vehicles) override;
    // Adopts the edited unit once no call is in progress; the collection
    // then takes the unit. When the user gives up waiting, nothing changes,
    // the user is told, and the unit stays with the caller.
    EditOutcome NotifySingleVehicleUpdate(std::unique_ptr<CVehicle>& vehicle);
    EditOutcome NotifySingleVehicleDeletion(const std::string& identifier);
    bool NotifySingleVehicleDeleted(const std::string& identifier) override
    {
        return NotifySingleVehicleDeletion(identifier) == EditOutcome::Done;
    }
    void NotifyScheduleDeleted(const std::string& scheduleName);
    void NotifyScheduleChanged(const CLogSchedule& schedule);
    CVehicleCollection* GetVehicleCollection() const { return m_vehicles; }

    // ---- forwarded to the named resource ----
    bool UpdateResourceLocation(const std::string& identifier, const CVehiclePos& position);
    bool GetResourceLocation(const std::string& identifier, CVehiclePos& position) const;
    bool UpdateLatestCallInfo(const std::string& identifier, const COleDateTime& time,
                              NPhoneGlobals::E_OutboundCallCompletionType completion, std::uint8_t tries);
    bool GetLatestCallInfo(const std::string& identifier, COleDateTime& time,
                           NPhoneGlobals::E_OutboundCallCompletionType& completion, std::uint8_t& tries) const;
    COleDateTime GetNextLogEntryTime(const std::string& identifier) const;
    std::uint32_t GetPendingConfigurationChanges(const std::string& identifier);
    bool FlagNewConfigurationChanges(const std::string& identifier, std::uint32_t mask);

    // ---- map and status ----
    void RefreshAllResourceLocations();
    void TouchAllResourceLocations();
    std::vector<drevant::CVehicleTag> GetAllResourceLocations() const;
    drevant::CSelectedVehicleDetails GetResourceSelectionDetails(const std::string& identifier) const;
    bool AreThereAnyUnreadInCabMsgs() const;
    bool ReplaceTransitoryCallRequestObject(std::unique_ptr<CCallRequest>& request);

    // ---- pending upload messages ----
    void SendUploadMessage(std::unique_ptr<CPendingUploadMessage>& message, const std::vector<std::string>& targets);
    // Copies of the messages pending for the unit, in its order; false when
    // the unit is unknown.
    bool GetPendingUploadMessagesForResource(const std::string& identifier, std::vector<MessagePtr>& messages) const;
    // The same with each copy's message id (what NotifyUploadMessagesSentForResource takes).
    bool GetPendingUploadMessagesWithIds(const std::string& identifier,
                                         std::vector<std::pair<std::string, MessagePtr>>& messages) const;
    // False when a target had a call in progress (it keeps the message).
    bool CancelSendForPendingMessage(const std::string& messageId, const std::vector<std::string>& targets);
    bool NotifyUploadMessagesSentForResource(const std::string& identifier, const std::vector<std::string>& messageIds);
    bool DoesResourceHavePendingMessages(const std::string& identifier) const;
    // Per pending in-cab text: caption, message id, then the target units.
    std::vector<std::vector<std::string>> GetListOfPendingMessagesAndTargets() const;
    std::string GetAllPendingMessagesDebugString() const;
    std::string GetPendingMessageRefsDebugString() const;

    // ---- periodic in-cab extraction ----
    void NotifyTankroPeriodicExtractionComplete(const COleDateTime& time,
                                                const std::map<std::string, COleDateTime>& lastMessageTimes);
    COleDateTime GetLastMsgTimeTankroExtracted(const std::string& identifier) const;
    void RevertTankroExtractionToOldestData();

    void Serialize(CArchive& ar) override;

private:
    struct Entry {
        ResourcePtr resource;
        std::uint64_t sequence;  // insertion order
    };

    // Null, deleting nothing else, when the id is taken.
    ResourcePtr Adopt(std::unique_ptr<CResource> resource);
    ResourcePtr AdoptShared(ResourcePtr resource);
    void RemoveAll();

    mutable std::mutex m_mapLock;
    std::map<std::string, Entry> m_resources;
    std::uint64_t m_nextSequence = 0;
    mutable std::recursive_mutex m_pendingLock;
    CPendingUploadMessageCollection m_pending;
    CVehicleCollection* m_vehicles = nullptr;
};

// A delivered in-cab text as the windows are told of it (message 0x8204).
namespace drevant {
struct InCabDelivery {
    std::shared_ptr<const CMessage> message;
    std::string identifier;
};
}  // namespace drevant
