// The facade's back end without an engine: a document and preferences the
// caller owns, and a record of everything the facade asked of the engine,
// the log database and the windows. Used by tests and the demo program.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "lumvex/facade/FacadeBackEnd.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace lumvex {

// The caller sets the script members before the facade runs and reads the record members
// afterwards; both are public and nothing here clears the record. The operations change no script
// member except the database folder, which a log move replaces, and the queued calls, which shrink
// as they are taken.
class RecordedFacadeBackEnd : public IFacadeBackEnd {
public:
    // The document and the preferences are borrowed and must outlive this object. A null document
    // is accepted, and Document() then returns null.
    RecordedFacadeBackEnd(IOrbelDoc* document, COrbelPrefs& prefs) : m_document(document), m_prefs(prefs) {}

    // ---- the script ----
    std::string applicationName = "Kovra";
    std::string databaseFolder = "/data/";
    std::string driversFilename;
    bool validFolder = true;
    bool modemsActive = false;
    // While true, QueueCallNotification answers false, records nothing and leaves the notification
    // with its caller.
    bool notificationQueueFull = false;
    // While false, HandBackCallRequest refuses and the request stays with its caller.
    bool resourceTakesRequestBack = true;
    // Takes the path, then the unit id and the first and last times as outputs to fill in. Left
    // empty, adoptions are recorded but answered with false.
    std::function<bool(const std::string&, std::string&, COleDateTime&, COleDateTime&)> adopt;
    // Filled by the caller, without null entries, since the search reads the resource name of each
    // entry it passes.
    std::deque<std::unique_ptr<CCallRequest>> queuedCalls;  // by resource name
    COnScreenMessageHistory* onScreenHistory = nullptr;

    // ---- the record ----
    std::vector<platform::AppMessage> sent;
    // An argument follows its step's name after one blank: moving the logs to "/x/" adds
    // "HaltAllLogging", "SetBothLogDirectories /x/" and "ResumeAllLogging".
    std::vector<std::string> steps;  // engine and database steps, in order
    std::vector<std::unique_ptr<CCallNotification>> notifications;
    std::vector<std::unique_ptr<CCallRequest>> handedBack;
    std::vector<ReportRequest> reports;
    std::vector<std::unique_ptr<CVehicle>> updatedUnits;
    std::vector<uint32_t> SentIds() const;

    IOrbelDoc* Document() override { return m_document; }
    COrbelPrefs& Prefs() override { return m_prefs; }
    std::string ApplicationName() const override { return applicationName; }
    void SendWindowsMessage(platform::AppMessage message) override { sent.push_back(std::move(message)); }
    std::string GetDatabaseFolder() const override { return databaseFolder; }
    // The string argument is neither read nor written, so a refusal brings the caller no text.
    bool ValidateDatabaseLocation(std::string&) const override { return validFolder; }
    void MoveLogDirectories(const std::string& folder) override;
    bool AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first,
                           COleDateTime& last) override;
    bool AreAnyModemsActive() const override { return modemsActive; }
    void ApplyAddressLookupPrefs() override { steps.push_back("AddressLookup"); }
    void TouchAllResourceLocations() override { steps.push_back("TouchAllResourceLocations"); }
    void ApplyModemPrefs() override { steps.push_back("ModemPrefs"); }
    void ApplyHistorySizes() override { steps.push_back("HistorySizes"); }
    // Points at the member below, so it is not null and stays valid as long as this object.
    const CSmsHistory* SmsHistory() override { return &smsHistory; }
    void NotifyVehicleCollectionChanged(bool reload) override;
    EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) override;
    std::unique_ptr<CCallRequest> RemoveQueuedCall(const std::string& resourceName) override;
    bool QueueCallNotification(std::unique_ptr<CCallNotification>& notification) override;
    bool HandBackCallRequest(std::unique_ptr<CCallRequest>& request) override;
    COnScreenMessageHistory* OnScreenMessageHistory() override { return onScreenHistory; }
    std::string DriversFilename() const override { return driversFilename; }
    void StartReport(const ReportRequest& request) override { reports.push_back(request); }

    CSmsHistory smsHistory;

private:
    IOrbelDoc* m_document;
    COrbelPrefs& m_prefs;
};

}  // namespace lumvex
