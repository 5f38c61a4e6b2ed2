// The facade's back end in the running program: CDrevant, its document
// (COrbelDoc), the global preferences, the engine's queues and threads and
// the log database.
//
// The report runner is a function the program sets; while it is not set,
// a report request is logged and nothing runs.
#pragma once

#include "lumvex/facade/FacadeBackEnd.h"

#include <functional>

namespace lumvex {

class DrevantFacadeBackEnd : public IFacadeBackEnd {
public:
    using ReportRunner = std::function<void(const ReportRequest&)>;

    void SetReportRunner(ReportRunner runner) { m_reportRunner = std::move(runner); }

    IOrbelDoc* Document() override;
    COrbelPrefs& Prefs() override;
    std::string ApplicationName() const override;
    void SendWindowsMessage(platform::AppMessage message) override;
    std::string GetDatabaseFolder() const override;
    bool ValidateDatabaseLocation(std::string& folder) const override;
    void MoveLogDirectories(const std::string& folder) override;
    bool AdoptDatabaseFile(const std::string& path, std::string& unitId, COleDateTime& first,
                           COleDateTime& last) override;
    bool AreAnyModemsActive() const override;
    void ApplyAddressLookupPrefs() override;
    void TouchAllResourceLocations() override;
    void ApplyModemPrefs() override;
    void ApplyHistorySizes() override;
    const CSmsHistory* SmsHistory() override;
    void NotifyVehicleCollectionChanged(bool reload) override;
    EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) override;
    std::unique_ptr<CCallRequest> RemoveQueuedCall(const std::string& resourceName) override;
    bool QueueCallNotification(std::unique_ptr<CCallNotification>& notification) override;
    bool HandBackCallRequest(std::unique_ptr<CCallRequest>& request) override;
    COnScreenMessageHistory* OnScreenMessageHistory() override;
    std::string DriversFilename() const override;
    void StartReport(const ReportRequest& request) override;

private:
    ReportRunner m_reportRunner;
};

}  // namespace lumvex
