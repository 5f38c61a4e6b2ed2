/*
 * Carries out the facade's requests on the CDrevant singleton, its document, the global
 * preferences and the log database. The objects it needs are fetched afresh on each call and not
 * cached, and most may be absent, in which case the method does nothing or returns null or false.
 * The Apply methods push current preference values into the engine. The three call methods pass
 * ownership through unique_ptr references: RemoveQueuedCall hands a request out, and
 * QueueCallNotification and HandBackCallRequest take an object in, the former leaving it with the
 * caller on failure.
 */
#include "lumvex/facade/qt/DrevantFacadeBackEnd.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "shared/address/PostCode.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"

namespace lumvex {
namespace {

drevant::CDrevant& BackEnd() { return drevant::CDrevant::GetInstance(); }

// The histories are reached through the concrete document class, hence the cast. It gives null
// both for no document and for a document of another class, so callers need one check.
drevant::COrbelDoc* OrbelDoc() { return dynamic_cast<drevant::COrbelDoc*>(BackEnd().GetDocument()); }

CResourceCollection* Resources()
{
    IOrbelDoc* document = BackEnd().GetDocument();
    return document ? document->GetResourceCollection() : nullptr;
}

}  // namespace

IOrbelDoc* DrevantFacadeBackEnd::Document() { return BackEnd().GetDocument(); }

COrbelPrefs& DrevantFacadeBackEnd::Prefs() { return OrbelPrefs; }

std::string DrevantFacadeBackEnd::ApplicationName() const { return BackEnd().GetApplicationName(); }

void DrevantFacadeBackEnd::SendWindowsMessage(platform::AppMessage message)
{
    BackEnd().SendWindowsMessage(std::move(message));
}

std::string DrevantFacadeBackEnd::GetDatabaseFolder() const { return NOrbelDatabase::GetPersistentDirectory(); }

bool DrevantFacadeBackEnd::ValidateDatabaseLocation(std::string& folder) const
{
    return drevant::CDrevant::ValidateDatabaseLocation(folder);
}

// Logging is halted around the change so that both directories switch while nothing is being
// logged. Without a logging thread the directories are simply set.
void DrevantFacadeBackEnd::MoveLogDirectories(const std::string& folder)
{
    drevant::CLogArbitratorThread* logging = BackEnd().GetLogArbitratorThread();
    if (logging)
        logging->HaltAllLogging();
    NOrbelDatabase::SetBothLogDirectories(folder);
    if (logging)
        logging->ResumeAllLogging();
}

bool DrevantFacadeBackEnd::AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first,
                                             COleDateTime& last)
{
    return NOrbelDatabase::AdoptDatabaseFile(path, unitId, first, last);
}

bool DrevantFacadeBackEnd::AreAnyModemsActive() const
{
    drevant::CModemCollection* modems = BackEnd().GetModemCollection();
    return modems != nullptr && modems->AreAnyModemsActive() != 0;
}

// Passes on the values as they are at this moment; a preference changed later needs another call
// to reach CPostCode.
void DrevantFacadeBackEnd::ApplyAddressLookupPrefs()
{
    CPostCode::SetMapInfoMapPath(OrbelPrefs.MapsFolder());
    CPostCode::SetupDegreeDisplay(OrbelPrefs.DegreesDisplay.load());
    CPostCode::SetupUsePlaceLabels(OrbelPrefs.UseUserPlacesInReports.load());
    CPostCode::SetupUseAddresses(OrbelPrefs.UseAddressesInReports.load());
}

void DrevantFacadeBackEnd::TouchAllResourceLocations()
{
    if (CResourceCollection* resources = Resources())
        resources->TouchAllResourceLocations();
}

void DrevantFacadeBackEnd::ApplyModemPrefs()
{
    if (drevant::CModemCollection* modems = BackEnd().GetModemCollection()) {
        // Only the value 1 selects ASCII; 0 or any other value turns it off.
        modems->SetTransferModeToASCII(OrbelPrefs.UseASCIIProtocol.load() == 1);
        modems->SetLogMessageCacheSize(OrbelPrefs.LogMessageCache.load());
    }
}

// Each history is checked separately, so one that is missing does not keep the others from getting
// their new limits.
void DrevantFacadeBackEnd::ApplyHistorySizes()
{
    drevant::COrbelDoc* document = OrbelDoc();
    if (document == nullptr)
        return;
    if (CCallHistory* calls = document->GetCallHistory()) {
        calls->SetMaxRequestLogSize(OrbelPrefs.CallRequestHistorySize.load());
        calls->SetMaxNotificationLogSize(OrbelPrefs.CallNotificationHistorySize.load());
    }
    if (auto* events = document->GetEventHistory())
        events->SetMaxHistorySize(OrbelPrefs.EventHistorySize.load());
    if (auto* sms = document->GetSmsHistory())
        sms->SetMaxHistorySize(OrbelPrefs.SmsHistorySize.load());
}

const CSmsHistory* DrevantFacadeBackEnd::SmsHistory()
{
    drevant::COrbelDoc* document = OrbelDoc();
    return document ? document->GetSmsHistory() : nullptr;
}

// The reload flag plays no part here. The scheduler is told only when there is also a document to
// take the collection from.
void DrevantFacadeBackEnd::NotifyVehicleCollectionChanged(bool /*reload*/)
{
    IOrbelDoc* document = Document();
    drevant::CCallSchedulerThread* scheduler = BackEnd().GetCallSchedulerThread();
    if (scheduler != nullptr && document != nullptr)
        scheduler->NotifyVehicleCollectionChanged(document->GetVehicleCollection());
}

DrevantFacadeBackEnd::EditOutcome DrevantFacadeBackEnd::NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit)
{
    // Through the back end, so the windows get their copy (0x81C0) too.
    return BackEnd().NotifySingleVehicleUpdated(unit, nullptr);
}

std::unique_ptr<CCallRequest> DrevantFacadeBackEnd::RemoveQueuedCall(const std::string& resourceName)
{
    auto* queue = BackEnd().GetCallRequestQueue();
    if (queue == nullptr)
        return nullptr;
    // The queue is searched with a request that carries nothing but the resource name; the one
    // returned is the queued object, now owned by the caller.
    const CCallRequest key(resourceName);
    return queue->RemoveQueuedItem(key);
}

// On true the queue owns the notification and the caller's pointer is empty. On false the caller
// still holds it, which OnCancelQueuedCall relies on to get the request back.
bool DrevantFacadeBackEnd::QueueCallNotification(std::unique_ptr<CCallNotification>& notification)
{
    auto* queue = BackEnd().GetCallNotificationQueue();
    if (queue == nullptr)
        return false;
    // The queue takes a raw pointer, so ownership is given up before the call; keeping it would
    // leave two owners once the item is queued. Only eQueueFull brings the item back, and every
    // other result counts as queued.
    CCallNotification* item = notification.release();
    if (queue->Queue(item) == drevant::eQueueFull) {
        notification.reset(item);
        return false;
    }
    return true;
}

// The resource is found by the name inside the request, so the request must not be null. False
// means there was no such resource or it did not accept the request.
bool DrevantFacadeBackEnd::HandBackCallRequest(std::unique_ptr<CCallRequest>& request)
{
    CResourceCollection* resources = Resources();
    CResource* resource = resources ? resources->GetResourceWithName(request->GetResourceName()) : nullptr;
    return resource != nullptr && resource->ReplaceTransitCallRequestObject(request);
}

COnScreenMessageHistory* DrevantFacadeBackEnd::OnScreenMessageHistory()
{
    drevant::COrbelDoc* document = OrbelDoc();
    return document ? document->GetOnScreenMessageHistory() : nullptr;
}

std::string DrevantFacadeBackEnd::DriversFilename() const { return BackEnd().Files().GetDriversFilename(); }

void DrevantFacadeBackEnd::StartReport(const ReportRequest& request)
{
    // An empty std::function would throw when called, so the missing runner is caught here and the
    // report is logged instead.
    if (!m_reportRunner) {
        CLog::AddToLog(1, "CLumvex: no report runner for report %d", request.reportId);
        return;
    }
    m_reportRunner(request);
}

}  // namespace lumvex
