/*
 * Hands the engine's notifications on to NOrbelEventManager, mostly with their arguments
 * unchanged. Damaged log files and abandoned SMS messages have no call of their own there, so
 * their text is composed here and raised as a free-text warning that carries the caller's time. An
 * SOS can arrive with a ready fix or with a raw report, and the second form is reduced to the
 * first. The calls depend on no order among themselves.
 */
#include "drevant/facade/events/EngineEvents.h"

#include "comms/fleet/OrbelEventData.h"
#include "comms/fleet/StationEvents.h"
#include "comms/messages/PositionedMessage.h"
#include "drevant/facade/events/OrbelEventManager.h"

namespace drevant::events {

namespace {

// A free-text warning made at `utc`, its further information shown at once.
void RaiseWarning(const std::string& text, const COleDateTime& utc)
{
    COrbelFreeTextWarningEvent event(text, utc);
    // The flag has to be set before ProcessEvent, which wraps the event into its message during
    // the call.
    event.SetMoreInfoInitiallyDisplayed();
    NOrbelEventManager::ProcessEvent(event);
}

}  // namespace

// For unit 12 and the path old/12.log the text begins "The log file of unit 12 could not be read
// and was moved to old/12.log".
std::string COrbelEngineEvents::DamagedLogFileText(const std::string& unitId, const std::filesystem::path& movedTo)
{
    return "The log file of unit " + unitId + " could not be read and was moved to " + movedTo.string() +
           ": its records are missing from the log database.";
}

// The message's own text comes last, so its length or punctuation cannot blur the number and the
// unit.
std::string COrbelEngineEvents::SmsSendFailedText(const std::string& number, const std::string& unitId,
                                                  const std::string& text)
{
    return "The SMS to " + number + " for " + unitId + " could not be sent and was given up: " + text;
}

// The pointer is passed by reference and comes back null in every case. The caller gives up the
// message here and must neither use nor delete it afterwards.
void COrbelEngineEvents::NotifyEventableMessage(IOrbelDoc* document, CTraceableMessage*& message)
{
    NOrbelEventManager::NotifyEventableMessage(document, message);
}

void COrbelEngineEvents::NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime& utc, bool alert)
{
    NOrbelEventManager::NotifyVehicleOutOfContact(unitId, utc, alert);
}

void COrbelEngineEvents::NotifyVehicleInSOS(const COrbelEventData& data, const CGPSFix* fix)
{
    // The manager's overload with a position takes a reference, so a null fix has to go to the
    // overload without one.
    if (fix != nullptr)
        NOrbelEventManager::NotifyVehicleInSOS(data, *fix);
    else
        NOrbelEventManager::NotifyVehicleInSOS(data);
}

void COrbelEngineEvents::NotifyBaseModemNotResponding(const std::string& port, const COleDateTime& utc)
{
    NOrbelEventManager::NotifyBaseModemNotResponding(port, utc);
}

void COrbelEngineEvents::NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port,
                                             const std::string& unit)
{
    NOrbelEventManager::NotifyLogOnBaseUnit(utc, port, unit);
}

void COrbelEngineEvents::NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port,
                                              const std::string& unit)
{
    NOrbelEventManager::NotifyLogOffBaseUnit(utc, port, unit);
}

void COrbelEngineEvents::NotifyDamagedLogFile(const std::string& unitId, const std::filesystem::path& movedTo,
                                              const COleDateTime& utc)
{
    RaiseWarning(DamagedLogFileText(unitId, movedTo), utc);
}

// The caller id takes the place of the unit in the warning's text.
void COrbelEngineEvents::NotifySmsSendFailed(const std::string& number, const std::string& callerId,
                                             const std::string& text, const COleDateTime& utc)
{
    RaiseWarning(SmsSendFailedText(number, callerId, text), utc);
}

void COrbelEngineEvents::NotifyVehicleInSOS(const std::string& unit, const COleDateTime& reportTime,
                                            const COleDateTime& localTime, const CMessage& report)
{
    const COrbelEventData data(unit, reportTime, localTime);
    // The cast gives null when the report is not a CGPSFix, and the SOS is then raised without a
    // position instead of being dropped. The pointer argument selects the two-argument overload
    // above.
    NotifyVehicleInSOS(data, dynamic_cast<const CGPSFix*>(&report));
}

COrbelEngineEvents& EngineEvents()
{
    // Built on the first call; the language makes that safe when several threads arrive together.
    static COrbelEngineEvents s_events;
    return s_events;
}

}  // namespace drevant::events
