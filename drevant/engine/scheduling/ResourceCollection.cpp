/*
 * Keeps one shared resource per unit identifier, together with the upload messages waiting for
 * those units. A call that names a unit gets its resource through Find and holds a share of it,
 * while loops over all units work on the snapshot from GetResources, so neither keeps the map lock
 * during the work. A pending message is stored once and each target's resource holds its id;
 * sending and cancelling change both sides under the pending lock. Where both locks are needed,
 * the pending lock is taken first and the map lock inside it. Edits and deletions of a unit first
 * wait for its running call.
 */
#include "drevant/engine/scheduling/ResourceCollection.h"

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/FreeTextMessages.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "shared/util/HashKey.h"

#include <algorithm>
#include <set>
#include <tuple>

// The schema is marked versionable because Serialize itself tells older records from current ones
// by their number.
IMPLEMENT_DYNAMIC(IResourceCollection, CObject)
IMPLEMENT_SERIAL(CResourceCollection, IResourceCollection, CResourceCollection::s_wSchema | VERSIONABLE_SCHEMA)

namespace {

// A record of schema 1 ends after the resources; from schema 2 on the pending upload messages
// follow them.
constexpr std::uint32_t kSchemaWithPendingMessages = 2;
constexpr const char* kEditTitle = "Unit";

}  // namespace

// RemoveAll rather than plain member destruction, so that each resource takes its symbol off the
// map before it goes.
CResourceCollection::~CResourceCollection()
{
    RemoveAll();
}

// Updates the units known to both collections and neither adds nor removes any. With A and B here
// and B and C in the other, B takes the other's state, A stays as it was and C is ignored. The
// pending messages, in contrast, are replaced as a whole.
CResourceCollection& CResourceCollection::operator=(const CResourceCollection& other)
{
    if (this == &other)
        return *this;
    for (const auto& theirs : other.GetResources())
        if (auto mine = Find(theirs->GetId()))
            *mine = *theirs;
    // Goes through a local copy so that the two pending locks are not held at once; two threads
    // assigning two collections to each other could otherwise wait for each other forever.
    CPendingUploadMessageCollection pending;
    {
        std::lock_guard lock(other.m_pendingLock);
        pending = other.m_pending;
    }
    std::lock_guard lock(m_pendingLock);
    m_pending = pending;
    return *this;
}

// ---- membership ----

CResourceCollection::ResourcePtr CResourceCollection::Adopt(std::unique_ptr<CResource> resource)
{
    return AdoptShared(ResourcePtr(std::move(resource)));
}

// Refuses a second resource with the same identifier by returning null; the one already listed
// stays untouched. The sequence number advances only when an entry was added, and GetResources
// uses it to order entries. The resource must not be null, since its identifier is read for the
// key.
CResourceCollection::ResourcePtr CResourceCollection::AdoptShared(ResourcePtr resource)
{
    std::lock_guard lock(m_mapLock);
    const auto [entry, added] = m_resources.try_emplace(resource->GetId(), Entry {resource, m_nextSequence});
    if (!added)
        return nullptr;
    ++m_nextSequence;
    return entry->second.resource;
}

// Takes the resource in every case: the caller's pointer is null afterwards, even when the answer
// is false for a duplicate.
bool CResourceCollection::AddResource(std::unique_ptr<CResource>& resource)
{
    if (!resource)
        return false;
    return Adopt(std::move(resource)) != nullptr;  // a duplicate is deleted
}

// Takes the entry out of the table first, so no later Find returns it, and then does the rest
// without the map lock. Taking the pending lock inside the map lock would reverse the order used
// by SendUploadMessage and could deadlock.
bool CResourceCollection::RemoveResource(const std::string& identifier)
{
    ResourcePtr removed;
    {
        std::lock_guard lock(m_mapLock);
        auto found = m_resources.find(identifier);
        if (found == m_resources.end())
            return false;
        removed = std::move(found->second.resource);
        m_resources.erase(found);
    }
    {
        // The messages are told that this unit no longer waits for them; otherwise they would go
        // on counting on a resource that is no longer listed.
        std::lock_guard lock(m_pendingLock);
        m_pending.NotifyIdsFinishedWith(removed->GetIdsOfPendingUploadMessages());
    }
    // Done here and not left to the destructor, because another thread may still hold a share and
    // would then be the one to destroy the resource.
    removed->DetachFromMap();
    return true;
}

// Swaps the table out under the map lock and tells the map afterwards, so the lock is not held
// while the map view is called. The resources die when the local table goes, unless a share is
// still held elsewhere.
void CResourceCollection::RemoveAll()
{
    std::map<std::string, Entry> removed;
    {
        std::lock_guard lock(m_mapLock);
        removed.swap(m_resources);
    }
    for (auto& [id, entry] : removed)
        entry.resource->DetachFromMap();
    std::lock_guard lock(m_pendingLock);
    m_pending.DeleteAll();
}

void CResourceCollection::RemoveAllResources()
{
    RemoveAll();
}

int CResourceCollection::GetResourceCount() const
{
    std::lock_guard lock(m_mapLock);
    return static_cast<int>(m_resources.size());
}

// The plain pointer carries no share of the resource: it is valid only as long as the resource
// stays listed or someone else holds it. Code that may run beside a removal needs Find instead.
CResource* CResourceCollection::GetResourceWithName(const std::string& identifier) const
{
    return Find(identifier).get();
}

// The share is copied under the map lock, so the caller's resource stays alive even if it is
// removed right after. Null for an unknown identifier.
CResourceCollection::ResourcePtr CResourceCollection::Find(const std::string& identifier) const
{
    std::lock_guard lock(m_mapLock);
    const auto found = m_resources.find(identifier);
    return found == m_resources.end() ? nullptr : found->second.resource;
}

// Returns a snapshot, so callers may add or remove resources while they loop. The order is by hash
// bucket and, within a bucket, latest added first: complementing the sequence reverses it, so of
// the sequences 4 and 7 in one bucket, 7 comes first because ~7 is smaller than ~4.
std::vector<CResourceCollection::ResourcePtr> CResourceCollection::GetResources() const
{
    std::vector<std::tuple<std::uint32_t, std::uint64_t, ResourcePtr>> ordered;
    {
        std::lock_guard lock(m_mapLock);
        ordered.reserve(m_resources.size());
        for (const auto& [id, entry] : m_resources)
            ordered.emplace_back(HashKey(id) % s_nHashBuckets, ~entry.sequence, entry.resource);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<ResourcePtr> resources;
    resources.reserve(ordered.size());
    for (auto& item : ordered)
        resources.push_back(std::move(std::get<2>(item)));
    return resources;
}

// ---- following the unit collection ----

void CResourceCollection::AssignVehicleCollection(CVehicleCollection* vehicles, CResourceCollection* saved)
{
    m_vehicles = vehicles;
    RemoveAll();
    std::map<std::string, Entry> read;
    if (saved != nullptr) {
        std::lock_guard lock(saved->m_mapLock);
        read.swap(saved->m_resources);
    }
    if (vehicles != nullptr) {
        CVehicleCollection::POSITION position;
        for (CVehicle* unit = vehicles->GetFirstVehicle(position); unit != nullptr;
             unit = vehicles->GetNextVehicle(position)) {
            // A unit without a saved resource gets a new one. A matching one is given its unit
            // before it is listed, so other threads do not find it without a call request.
            const auto found = read.find(unit->GetUniqueId());
            if (found == read.end()) {
                Adopt(std::make_unique<CResource>(*unit));
                continue;
            }
            found->second.resource->TakeVehicle(*unit);
            AdoptShared(std::move(found->second.resource));
            read.erase(found);
        }
    }
    if (saved != nullptr) {
        CPendingUploadMessageCollection pending;
        {
            std::lock_guard lock(saved->m_pendingLock);
            pending = saved->m_pending;
        }
        std::lock_guard lock(m_pendingLock);
        m_pending = pending;
    }
}  // the read resources of no unit go with read

// A different collection object means a full rebuild, which drops the state of all resources. For
// the same object the table is only brought into line: resources of units still present keep their
// state, new units get one, and those of vanished units are removed.
void CResourceCollection::NotifyVehicleCollectionChanged(CVehicleCollection* vehicles)
{
    if (vehicles != m_vehicles) {
        AssignVehicleCollection(vehicles);
        return;
    }
    if (vehicles == nullptr)
        return;
    std::set<std::string> unitIds;
    CVehicleCollection::POSITION position;
    for (CVehicle* unit = vehicles->GetFirstVehicle(position); unit != nullptr;
         unit = vehicles->GetNextVehicle(position)) {
        unitIds.insert(unit->GetUniqueId());
        if (!Find(unit->GetUniqueId())) {
            auto resource = std::make_unique<CResource>(*unit);
            AddResource(resource);
        }
    }
    // Removing inside the loop is possible because it runs over a snapshot and not over the table.
    for (const auto& resource : GetResources())
        if (unitIds.count(resource->GetId()) == 0)
            RemoveResource(resource->GetId());
    std::lock_guard lock(m_pendingLock);
    m_pending.CleanUpRedundantMessages();
}

// Applies an edit to a unit once its call has ended. When the wait is abandoned neither the
// resource nor the unit collection has been changed, so the edit can be tried again.
CResourceCollection::EditOutcome CResourceCollection::NotifySingleVehicleUpdate(std::unique_ptr<CVehicle>& vehicle)
{
    ResourcePtr resource = vehicle ? Find(vehicle->GetUniqueId()) : nullptr;
    if (!resource)
        return EditOutcome::UnknownUnit;
    {
        // Held from the wait through the adoption: without it the scheduler could take the request
        // out again just after the wait ended, and the new settings would not reach it. The
        // scheduler only tries this lock and skips the unit meanwhile.
        std::lock_guard transit(resource->TransitLock());
        if (resource->WaitForAnyCallToComplete() == CResource::WaitOutcome::Abandoned) {
            CLog::AddToLog(CLog::Warning, "Unit %s left unchanged: its call is still in progress",
                           resource->GetId().c_str());
            platform::UserServices().MessageBox(kEditTitle, s_szCallInProgressText, platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
            return EditOutcome::CallStillInProgress;
        }
        resource->AdoptVehicleData(*vehicle);
    }
    resource->CustomiseVehicleAttributes(*vehicle);
    // Comes last because it is handed the owning pointer itself; the resource has finished reading
    // the unit by then.
    if (m_vehicles != nullptr)
        m_vehicles->UpdateVehicle(vehicle);
    return EditOutcome::Done;
}

// Works like an edit: the unit goes only after its call has ended, and an abandoned wait leaves
// everything in place. The local share keeps the resource, and with it the transit lock, alive
// until the end of the method.
CResourceCollection::EditOutcome CResourceCollection::NotifySingleVehicleDeletion(const std::string& identifier)
{
    ResourcePtr resource = Find(identifier);
    if (!resource)
        return EditOutcome::UnknownUnit;
    {
        std::lock_guard transit(resource->TransitLock());
        if (resource->WaitForAnyCallToComplete() == CResource::WaitOutcome::Abandoned) {
            CLog::AddToLog(CLog::Warning, "Unit %s not deleted: its call is still in progress", identifier.c_str());
            platform::UserServices().MessageBox(kEditTitle, s_szCallInProgressText, platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
            return EditOutcome::CallStillInProgress;
        }
        if (m_vehicles != nullptr)
            m_vehicles->RemoveVehicle(identifier);
        resource->ScrubVehicleData();
    }
    RemoveResource(identifier);
    std::lock_guard lock(m_pendingLock);
    m_pending.CleanUpRedundantMessages();
    return EditOutcome::Done;
}

// Each affected resource is changed first and its view sent afterwards, so the status board gets
// the new state. The view is made without a schedule and therefore carries an empty schedule name.
void CResourceCollection::NotifyScheduleDeleted(const std::string& scheduleName)
{
    if (m_vehicles == nullptr)
        return;
    std::vector<std::string> ids;
    const int count = m_vehicles->GetVehiclesInThisSchedule(scheduleName, ids);
    for (int i = 0; i < count; ++i)
        if (auto resource = Find(ids[i])) {
            resource->NotifyScheduleDeleted();
            drevant::SendWindowsMessage(
                platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(resource->GetScheduleView(nullptr)));
        }
}

// The next call time is worked out again from the changed schedule before the view is made, since
// the view shows that time.
void CResourceCollection::NotifyScheduleChanged(const CLogSchedule& schedule)
{
    if (m_vehicles == nullptr)
        return;
    std::vector<std::string> ids;
    const int count = m_vehicles->GetVehiclesInThisSchedule(schedule.GetScheduleName(), ids);
    for (int i = 0; i < count; ++i)
        if (auto resource = Find(ids[i])) {
            resource->ResetNextCallTime(&schedule);
            drevant::SendWindowsMessage(
                platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(resource->GetScheduleView(&schedule)));
        }
}

// ---- forwarded ----

bool CResourceCollection::UpdateResourceLocation(const std::string& identifier, const CVehiclePos& position)
{
    auto resource = Find(identifier);
    return resource && resource->UpdateLatestPosition(position);
}

bool CResourceCollection::GetResourceLocation(const std::string& identifier, CVehiclePos& position) const
{
    auto resource = Find(identifier);
    return resource && resource->GetLatestPosition(position);
}

bool CResourceCollection::UpdateLatestCallInfo(const std::string& identifier, const COleDateTime& time,
                                               NPhoneGlobals::E_OutboundCallCompletionType completion,
                                               std::uint8_t tries)
{
    auto resource = Find(identifier);
    if (resource)
        resource->UpdateLatestCallInfo(time, completion, tries);
    return resource != nullptr;
}

// For an unknown unit the answer is false and the three output arguments keep whatever the caller
// had put in them.
bool CResourceCollection::GetLatestCallInfo(const std::string& identifier, COleDateTime& time,
                                            NPhoneGlobals::E_OutboundCallCompletionType& completion,
                                            std::uint8_t& tries) const
{
    auto resource = Find(identifier);
    if (resource)
        resource->GetLatestCallInfo(time, completion, tries);
    return resource != nullptr;
}

// An unknown unit gives an invalid time, so the result has to be checked before it is used in a
// calculation.
COleDateTime CResourceCollection::GetNextLogEntryTime(const std::string& identifier) const
{
    if (auto resource = Find(identifier))
        return resource->GetNextLogEntryTime();
    return drevant::InvalidDateTime();
}

std::uint32_t CResourceCollection::GetPendingConfigurationChanges(const std::string& identifier)
{
    auto resource = Find(identifier);
    return resource ? resource->GetPendingConfigurationChanges() : CResource::eNoConfigurationChanges;
}

bool CResourceCollection::FlagNewConfigurationChanges(const std::string& identifier, std::uint32_t mask)
{
    auto resource = Find(identifier);
    if (resource)
        resource->FlagNewConfigurationChanges(mask);
    return resource != nullptr;
}

// ---- map and status ----

void CResourceCollection::RefreshAllResourceLocations()
{
    if (m_vehicles == nullptr)
        return;
    for (const auto& resource : GetResources())
        if (const CVehicle* unit = m_vehicles->GetVehicleWithId(resource->GetId()))
            resource->RefreshLatestPosition(*unit);
}

void CResourceCollection::TouchAllResourceLocations()
{
    if (m_vehicles == nullptr)
        return;
    for (const auto& resource : GetResources())
        if (const CVehicle* unit = m_vehicles->GetVehicleWithId(resource->GetId()))
            resource->TouchLatestPosition(*unit);
}

// Every resource gets a tag, including one without a known position: the answer of
// GetLatestPosition is not kept, so readers must check the position itself. The symbol and label
// ids are left at 0.
std::vector<drevant::CVehicleTag> CResourceCollection::GetAllResourceLocations() const
{
    std::vector<drevant::CVehicleTag> tags;
    for (const auto& resource : GetResources()) {
        drevant::CVehicleTag tag {resource->GetId(), CVehiclePos(), 0, 0};
        resource->GetLatestPosition(*tag.position);
        tags.push_back(std::move(tag));
    }
    return tags;
}

drevant::CSelectedVehicleDetails CResourceCollection::GetResourceSelectionDetails(const std::string& identifier) const
{
    if (auto resource = Find(identifier))
        return resource->GetDataForSelectedVehicle();
    return {};
}

bool CResourceCollection::AreThereAnyUnreadInCabMsgs() const
{
    const auto resources = GetResources();
    return std::any_of(resources.begin(), resources.end(),
                       [](const ResourcePtr& resource) { return resource->GetUnreadInCabMsgCount() > 0; });
}

// Whenever this returns false the caller still owns the request, be it for an unknown unit or
// because the resource already holds one. A null request also gives false.
bool CResourceCollection::ReplaceTransitoryCallRequestObject(std::unique_ptr<CCallRequest>& request)
{
    auto resource = request ? Find(request->GetResourceName()) : nullptr;
    return resource && resource->ReplaceTransitCallRequestObject(request);
}

// ---- pending upload messages ----

void CResourceCollection::SendUploadMessage(std::unique_ptr<CPendingUploadMessage>& message,
                                            const std::vector<std::string>& targets)
{
    std::unique_ptr<CPendingUploadMessage> taken = std::move(message);
    if (!taken || targets.empty())
        return;
    // Held until the message itself is stored: the ids are handed to the resources first, and a
    // reader under this lock must not meet an id whose message is not there yet.
    std::lock_guard lock(m_pendingLock);
    for (const auto& target : targets)
        if (auto resource = Find(target))
            resource->AddPendingUploadMessageId(taken->ObtainIdForResource());
    m_pending.AddPendingMessage(taken);
}

bool CResourceCollection::GetPendingUploadMessagesForResource(const std::string& identifier,
                                                              std::vector<MessagePtr>& messages) const
{
    messages.clear();
    std::vector<std::pair<std::string, MessagePtr>> withIds;
    if (!GetPendingUploadMessagesWithIds(identifier, withIds))
        return false;
    for (auto& entry : withIds)
        messages.push_back(std::move(entry.second));
    return true;
}

// False only for an unknown unit; a unit with nothing waiting gives true and an empty list. The
// messages are clones, so the caller can use them without the pending lock while the originals are
// sent or cancelled. Ids without a stored message are left out.
bool CResourceCollection::GetPendingUploadMessagesWithIds(
    const std::string& identifier, std::vector<std::pair<std::string, MessagePtr>>& messages) const
{
    messages.clear();
    auto resource = Find(identifier);
    if (!resource)
        return false;
    std::lock_guard lock(m_pendingLock);
    for (const auto& id : resource->GetIdsOfPendingUploadMessages())
        if (const CPendingUploadMessage* pending = m_pending.GetUploadMessage(id))
            if (MessagePtr copy = pending->ObtainCloneOfMessage())
                messages.emplace_back(id, std::move(copy));
    return true;
}

// False when at least one target was in a call and so kept the message, which may already be on
// its way. With A idle, B in a call and C unknown, A is cancelled, B keeps the id, C is skipped
// and the answer is false.
bool CResourceCollection::CancelSendForPendingMessage(const std::string& messageId,
                                                      const std::vector<std::string>& targets)
{
    bool allCancelled = true;
    std::lock_guard lock(m_pendingLock);
    for (const auto& target : targets) {
        auto resource = Find(target);
        if (!resource)
            continue;
        if (resource->IsCallInProgress()) {
            allCancelled = false;
            continue;
        }
        // The message is released only for a resource that confirms it gave up the id, so
        // repeating a cancellation does not release it twice.
        if (resource->NotifyUploadMessageProcessed(messageId))
            m_pending.NotifyIdFinishedWith(messageId);
    }
    return allCancelled;
}

// Releases the sent messages for this unit and reports each delivered in-cab text. A text sent to
// two units is reported twice, each time as a separate copy stamped with the time of that unit's
// delivery.
bool CResourceCollection::NotifyUploadMessagesSentForResource(const std::string& identifier,
                                                              const std::vector<std::string>& messageIds)
{
    auto resource = Find(identifier);
    if (!resource)
        return false;
    std::vector<drevant::InCabDelivery> deliveries;
    {
        std::lock_guard lock(m_pendingLock);
        for (const auto& id : messageIds) {
            const CPendingUploadMessage* pending = m_pending.GetUploadMessage(id);
            if (pending == nullptr)
                continue;
            if (dynamic_cast<const CGsmUploadInCabFreeText*>(pending->PeekMessage()) != nullptr) {
                // The copy is made before the id is released, as the stored message may be gone
                // afterwards. Only the copy gets the UTC delivery time; the stored message may
                // still wait for other units and keeps its own.
                MessagePtr copy = pending->ObtainCloneOfMessage();
                const COleDateTime now = CClock::GetUTCCurrentDateTime();
                static_cast<CGsmUploadInCabFreeText*>(copy.get())
                    ->SetTimeStamp(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                                   now.GetSecond());
                deliveries.push_back({std::shared_ptr<const CMessage>(std::move(copy)), identifier});
            }
            if (resource->NotifyUploadMessageProcessed(id))
                m_pending.NotifyIdFinishedWith(id);
        }
        m_pending.CleanUpRedundantMessages();
    }
    // Posted after the pending lock is released, so the handling of a delivery does not depend on
    // this thread holding it.
    for (auto& delivery : deliveries)
        drevant::PostWindowsMessage(platform::MakeMessage<platform::WM_APP_IN_CAB_TEXT_DELIVERED>(std::move(delivery)));
    return true;
}

bool CResourceCollection::DoesResourceHavePendingMessages(const std::string& identifier) const
{
    auto resource = Find(identifier);
    return resource && !resource->GetIdsOfPendingUploadMessages().empty();
}

// Turns the ids held by each resource round into the targets of each id. A row holds local time
// and text, then the message id, then one entry per target: a text for U1 and U2 gives four
// strings. Only in-cab free texts are listed.
std::vector<std::vector<std::string>> CResourceCollection::GetListOfPendingMessagesAndTargets() const
{
    std::map<std::string, std::vector<std::string>> targetsOfMessage;
    for (const auto& resource : GetResources())
        for (const auto& id : resource->GetIdsOfPendingUploadMessages())
            targetsOfMessage[id].push_back(resource->GetId());
    std::vector<std::vector<std::string>> list;
    std::lock_guard lock(m_pendingLock);
    for (const auto& [id, targets] : targetsOfMessage) {
        // The ids were collected before the pending lock was taken, so a message may have gone
        // since; its row is then left out.
        const CPendingUploadMessage* pending = m_pending.GetUploadMessage(id);
        const auto* text = pending ? dynamic_cast<const CGsmUploadInCabFreeText*>(pending->PeekMessage()) : nullptr;
        if (text == nullptr)
            continue;
        std::vector<std::string> row {
            CClock::ConvertSmartlyFromUTCToLocal(text->GetTimeStamp()).Format("%x %X") + " " + text->GetText(), id};
        row.insert(row.end(), targets.begin(), targets.end());
        list.push_back(std::move(row));
    }
    return list;
}

std::string CResourceCollection::GetAllPendingMessagesDebugString() const
{
    std::lock_guard lock(m_pendingLock);
    return m_pending.GetDebugString();
}

// One line per unit with waiting messages, such as a tab, "U1: 5, 7, " and a line break; units
// without any are left out, and with none at all the text says so.
std::string CResourceCollection::GetPendingMessageRefsDebugString() const
{
    std::string body;
    for (const auto& resource : GetResources()) {
        const auto ids = resource->GetIdsOfPendingUploadMessages();
        if (ids.empty())
            continue;
        body += "\t" + resource->GetId() + ": ";
        for (const auto& id : ids)
            body += id + ", ";
        body += "\n";
    }
    return "PendingMessagesInResources:" + (body.empty() ? std::string(" *** EMPTY ***\n") : "\n" + body) +
           "End: Resource Pendings\n\n";
}

// ---- periodic in-cab extraction ----

void CResourceCollection::NotifyTankroPeriodicExtractionComplete(
    const COleDateTime& time, const std::map<std::string, COleDateTime>& lastMessageTimes)
{
    for (const auto& [identifier, lastMessage] : lastMessageTimes)
        if (auto resource = Find(identifier))
            resource->NotifyTankroExtractActioned(time, lastMessage);
}

COleDateTime CResourceCollection::GetLastMsgTimeTankroExtracted(const std::string& identifier) const
{
    if (auto resource = Find(identifier))
        return resource->GetTankroLastExtracted();
    return drevant::InvalidDateTime();
}

void CResourceCollection::RevertTankroExtractionToOldestData()
{
    for (const auto& resource : GetResources())
        resource->ReinitialiseLastExtractedTankroMessage();
}

// ---- archive ----

void CResourceCollection::Serialize(CArchive& ar)
{
    std::lock_guard lock(m_pendingLock);
    if (ar.IsStoring()) {
        const auto resources = GetResources();
        ar << static_cast<std::uint32_t>(resources.size());
        for (const auto& resource : resources)
            ar.WriteObject(resource.get());
        ar.WriteObject(&m_pending);
        return;
    }
    // Taken before any resource is read, because the objects inside the record have schemas of
    // their own. Without a schema the record is read as a current one.
    std::uint32_t schema = ar.GetObjectSchema();
    if (schema == CArchive::kNoObjectSchema)
        schema = s_wSchema;
    RemoveAll();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CResource> resource;
        ar >> resource;
        // An empty object is passed over, and of two resources with the same identifier the first
        // one read is kept.
        if (resource)
            AddResource(resource);
    }
    if (schema >= kSchemaWithPendingMessages) {
        std::unique_ptr<CPendingUploadMessageCollection> pending;
        ar >> pending;
        if (pending)
            m_pending = *pending;
    }
}
