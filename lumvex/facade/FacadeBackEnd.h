// What the user-interface facade needs of the back end, in one interface:
// the document, the preferences, the relay to the windows, the engine's
// queues and threads, and the log database's folder.
//
// The program implements it over CDrevant (DrevantFacadeBackEnd); tests
// give a recorder over a document of their own. Every operation is called
// on the user-interface thread.
#pragma once

#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/facade/reports/ReportRequest.h"
#include "platform/dispatch/Dispatcher.h"

#include <memory>
#include <string>

class CCallNotification;
class CCallRequest;
class COnScreenMessageHistory;
class COrbelPrefs;
class CSmsHistory;
class CVehicle;
class IOrbelDoc;

namespace lumvex {

class IFacadeBackEnd {
public:
    using EditOutcome = CResourceCollection::EditOutcome;

    virtual ~IFacadeBackEnd() = default;

    virtual IOrbelDoc* Document() = 0;
    virtual COrbelPrefs& Prefs() = 0;
    virtual std::string ApplicationName() const = 0;
    // Through the relay; the windows have handled it when this returns.
    virtual void SendWindowsMessage(platform::AppMessage message) = 0;

    // ---- the log database ----
    virtual std::string GetDatabaseFolder() const = 0;
    virtual bool ValidateDatabaseLocation(std::string& folder) const = 0;
    // Halts every log thread, sets both log directories, resumes them.
    virtual void MoveLogDirectories(const std::string& folder) = 0;
    // Moves a log file into the unit database; false when refused (the log
    // database has told the user why).
    virtual bool AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first,
                                   COleDateTime& last) = 0;

    // ---- the engine ----
    virtual bool AreAnyModemsActive() const = 0;
    // The preferences' settings of the engine and the histories: the
    // address lookup, the modems' transfer mode and cache, the history
    // sizes, the resources' locations.
    virtual void ApplyAddressLookupPrefs() = 0;
    virtual void TouchAllResourceLocations() = 0;
    virtual void ApplyModemPrefs() = 0;
    virtual void ApplyHistorySizes() = 0;
    // The SMS history the SMS history window reloads (0x8170's payload).
    virtual const CSmsHistory* SmsHistory() = 0;

    virtual void NotifyVehicleCollectionChanged(bool reload) = 0;
    virtual EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) = 0;

    // The queued call of that resource, taken out of the call-request
    // queue; null when none was queued.
    virtual std::unique_ptr<CCallRequest> RemoveQueuedCall(const std::string& resourceName) = 0;
    // Queues a finished call; false (the caller keeps it) when the queue
    // refused it.
    virtual bool QueueCallNotification(std::unique_ptr<CCallNotification>& notification) = 0;
    // Gives a request back to its resource; false when the resource could
    // not take it.
    virtual bool HandBackCallRequest(std::unique_ptr<CCallRequest>& request) = 0;

    virtual COnScreenMessageHistory* OnScreenMessageHistory() = 0;

    // The drivers list the report centre offers drivers from.
    virtual std::string DriversFilename() const = 0;
    // The report runner; the report has run when this returns.
    virtual void StartReport(const ReportRequest& request) = 0;
};

}  // namespace lumvex
