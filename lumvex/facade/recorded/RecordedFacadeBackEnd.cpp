/*
 * Turns the facade's requests into entries in public lists and answers them from values the caller
 * set beforehand. Engine and database steps share one list of texts, so their order across
 * different operations can be compared, while objects handed over are kept in lists of their own.
 * The queue and hand-back operations move from the caller's pointer only when they accept it, so
 * after a false answer the caller still owns the object.
 */
#include "lumvex/facade/recorded/RecordedFacadeBackEnd.h"

#include "comms/fleet/Vehicle.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"

namespace lumvex {

std::vector<uint32_t> RecordedFacadeBackEnd::SentIds() const
{
    std::vector<uint32_t> ids;
    for (const platform::AppMessage& message : sent)
        ids.push_back(message.id);
    return ids;
}

void RecordedFacadeBackEnd::MoveLogDirectories(const std::string& folder)
{
    steps.push_back("HaltAllLogging");
    steps.push_back("SetBothLogDirectories " + folder);
    steps.push_back("ResumeAllLogging");
    databaseFolder = folder;
}

bool RecordedFacadeBackEnd::AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first,
                                              COleDateTime& last)
{
    steps.push_back("AdoptDatabaseFile " + path);
    // Without a script the adoption fails, and the unit id and both times keep the values the
    // caller passed in.
    return adopt ? adopt(path, unitId, first, last) : false;
}

void RecordedFacadeBackEnd::NotifyVehicleCollectionChanged(bool reload)
{
    steps.push_back(std::string("NotifyVehicleCollectionChanged ") + (reload ? "true" : "false"));
}

RecordedFacadeBackEnd::EditOutcome RecordedFacadeBackEnd::NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit)
{
    // The id has to be read before the move below empties the pointer; the unit must not be null.
    steps.push_back("NotifySingleVehicleUpdated " + unit->GetUniqueId());
    updatedUnits.push_back(std::move(unit));
    return EditOutcome::Done;
}

std::unique_ptr<CCallRequest> RecordedFacadeBackEnd::RemoveQueuedCall(const std::string& resourceName)
{
    for (auto it = queuedCalls.begin(); it != queuedCalls.end(); ++it) {
        if ((*it)->GetResourceName() == resourceName) {
            // The request is moved out before erase destroys its slot and invalidates the
            // iterator, and the immediate return keeps the loop from using it again. A second
            // request with the same resource name stays queued.
            std::unique_ptr<CCallRequest> request = std::move(*it);
            queuedCalls.erase(it);
            return request;
        }
    }
    return nullptr;
}

bool RecordedFacadeBackEnd::QueueCallNotification(std::unique_ptr<CCallNotification>& notification)
{
    if (notificationQueueFull)
        return false;
    notifications.push_back(std::move(notification));
    return true;
}

bool RecordedFacadeBackEnd::HandBackCallRequest(std::unique_ptr<CCallRequest>& request)
{
    if (!resourceTakesRequestBack)
        return false;
    handedBack.push_back(std::move(request));
    return true;
}

}  // namespace lumvex
