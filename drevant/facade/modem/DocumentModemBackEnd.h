// The modem threads' back end over the document: what a modem thread asks
// while it serves a call or its SMS (uploads, presets, pending in-cab texts,
// temperature set-up, request SMS, the binding of a unit that called in,
// unit look-ups by number, geofence warnings, addresses and the special
// actions' questions), answered on the modem thread's own stack.
//
// Invariants:
// - The document's collections are read only under their own locks
//   (copies, snapshots, WithVehicle); every answer is a value or an owned
//   copy, never a pointer into the document.
// - A unit's upload list is built and copied inside one WithVehicle, so a
//   unit the user changes meanwhile never yields a torn list.
// - The user-interface thread is reached only through IUserQuestions, which
//   bounds every wait; without it the questions answer cancel and no
//   address is found.
// - Without a document (or a collection) the back end answers as one that
//   knows nothing.
#pragma once

#include "drevant/engine/modem/ModemBackEnd.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CResourceCollection;
class IOrbelDoc;

namespace drevant {

class CCallSchedulerThread;

// Answers that need the user-interface thread, each within a bound.
class IUserQuestions {
public:
    virtual ~IUserQuestions() = default;
    virtual int AskFuelFlowMeterType() = 0;  // kFuelMeterCancelled on time-out or cancel
    virtual RegistrationAnswer AskRegistration(const std::string& caption) = 0;
    virtual std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& position) = 0;
};

class CDocumentModemBackEnd final : public IModemBackEnd {
public:
    static constexpr int kFuelMeterCancelled = 15;

    explicit CDocumentModemBackEnd(IOrbelDoc* document) : m_document(document) {}

    // Set once the engine's parts exist (any thread may read them at once).
    void SetScheduler(CCallSchedulerThread* scheduler) { m_scheduler.store(scheduler); }
    void SetResources(CResourceCollection* resources) { m_resources.store(resources); }
    void SetQuestions(IUserQuestions* questions) { m_questions.store(questions); }

    std::optional<UploadBatch> GetPhonebookUpload(const std::string& unitId) override;
    std::optional<UploadBatch> GetGeofenceUpload(const std::string& unitId) override;
    UploadBatch GetDriverPresets() override;
    std::vector<PendingInCabText> GetPendingInCabTexts(const std::string& unitId) override;
    void InCabTextsDelivered(const std::string& unitId, const std::vector<std::string>& ids) override;
    MessagePtr BuildTemperatureConfiguration(const std::string& unitId) override;

    void BindIncomingCall(const std::string& number, CCallNotification& notification) override;
    std::string LookupVehicleFromDataNumber(const std::string& dataNumber) override;
    std::uint32_t DataCommsMethodOfNumber(const std::string& number) override;

    std::unique_ptr<CSmsSubmitPDU> BuildRequestSms(ERequestSms kind, const CCallRequest& request,
                                                   const std::string& unitName,
                                                   const std::string& ownNumber) override;

    bool HasUserPlaces() override;
    std::optional<GeofenceWarningPlace> GetGeofenceWarningPlace(const Cint64& placeId,
                                                                const COleDateTime& utcNow) override;
    std::vector<std::string> GetGeofenceWarningNumbers(const Cint64& phonebookSetId) override;
    std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& position) override;

    int AskFuelFlowMeterType() override;
    RegistrationAnswer AskRegistration(const std::string& caption) override;

private:
    CResourceCollection* Resources() const;

    IOrbelDoc* m_document;
    std::atomic<CCallSchedulerThread*> m_scheduler {nullptr};
    std::atomic<CResourceCollection*> m_resources {nullptr};
    std::atomic<IUserQuestions*> m_questions {nullptr};
};

}  // namespace drevant
