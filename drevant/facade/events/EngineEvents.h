// The event manager as the communications engine sees it: the engine's two
// event interfaces, the one its threads reach through the installed engine
// services and the one the base-unit collections are given, both raising
// their events through NOrbelEventManager.
//
// Besides the events the engine has always raised, two warnings tell the
// operator of what would otherwise pass unseen, each a free-text warning
// (an event class the document archive already knows, so documents stay
// readable by every version):
// - a unit's log file that could not be read and was moved aside: its
//   records are missing from the log database;
// - an SMS given up after every attempt: its number, its unit and its text.
//
// Invariants:
// - Stateless: one object serves every thread at once.
// - Every record handed over is freed, whatever becomes of its events.
#pragma once

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/units/ArbitratorFeed.h"

#include <filesystem>
#include <string>

namespace drevant::events {

class COrbelEngineEvents final : public IEventManager, public IBaseUnitEvents {
public:
    // The texts of the two warnings.
    static std::string DamagedLogFileText(const std::string& unitId, const std::filesystem::path& movedTo);
    static std::string SmsSendFailedText(const std::string& number, const std::string& unitId,
                                         const std::string& text);

    void NotifyEventableMessage(IOrbelDoc* document, CTraceableMessage*& message) override;
    void NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime& utc, bool alert) override;
    void NotifyVehicleInSOS(const COrbelEventData& data, const CGPSFix* fix) override;
    void NotifyBaseModemNotResponding(const std::string& port, const COleDateTime& utc) override;
    void NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) override;
    void NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) override;
    void NotifyDamagedLogFile(const std::string& unitId, const std::filesystem::path& movedTo,
                              const COleDateTime& utc) override;
    void NotifySmsSendFailed(const std::string& number, const std::string& callerId, const std::string& text,
                             const COleDateTime& utc) override;
    // A remote's emergency: the event data is the remote's, raised at the
    // report's time, with the fix the report carries (if any).
    void NotifyVehicleInSOS(const std::string& unit, const COleDateTime& reportTime, const COleDateTime& localTime,
                            const CMessage& report) override;
};

// The one instance the back end installs.
COrbelEngineEvents& EngineEvents();

}  // namespace drevant::events
