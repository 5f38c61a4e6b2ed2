/*
 * Connects a document to the running back end by forwarding each call to the facade or to an
 * engine part obtained from it. Engine parts are looked up anew on every call and tested for null,
 * so no pointer is kept here that could outlive its part. Modem storage is the exception to
 * skipping a missing part, since the archive needs its block either way.
 */
#include "drevant/facade/document/DocumentHost.h"

#include "drevant/facade/Drevant.h"

namespace drevant {

IDocumentHost::~IDocumentHost() = default;

void CDetachedDocumentHost::PersistModems(CArchive& ar)
{
    // A null collection still writes a block, so whatever is stored after it keeps its place.
    CModemCollection::PersistModems(ar, nullptr);
}

void CDrevantDocumentHost::SetSplashText(const std::string& text)
{
    m_facade.SetSplashText(text);
}

void CDrevantDocumentHost::RepositionSplashOnTop()
{
    m_facade.RepositionSplashOnTop();
}

void CDrevantDocumentHost::SendWindowsMessage(platform::AppMessage message)
{
    m_facade.SendWindowsMessage(std::move(message));
}

bool CDrevantDocumentHost::SendToMainWindow(platform::AppMessage message)
{
    // On false the message has not been sent or queued, so the caller must handle its absence.
    platform::IDispatcher* mainWindow = platform::MainWindowDispatcher();
    if (mainWindow == nullptr) return false;
    mainWindow->Send(std::move(message));
    return true;
}

void CDrevantDocumentHost::SetTitle(const std::string& title)
{
    // SetAppTitle is given no text, so the new front has to be in the facade before it runs.
    m_facade.SetTitleFront(title);
    m_facade.SetAppTitle();
}

const CDataFiles& CDrevantDocumentHost::Files() const
{
    return m_facade.Files();
}

void CDrevantDocumentHost::DeactivateAllModems()
{
    if (CModemCollection* modems = m_facade.GetModemCollection()) modems->DeactivateAllModems();
}

void CDrevantDocumentHost::ShutDownBaseUnitsAndNmea()
{
    // The two collections are tested separately: either may be missing and the other is still shut
    // down.
    if (CBaseUnitCollection* baseUnits = m_facade.GetBaseUnitCollection()) baseUnits->ShutDownAll();
    if (CNMEACollection* nmea = m_facade.GetNMEAUnitCollection()) nmea->ShutDownAll();
}

void CDrevantDocumentHost::VehicleCollectionAboutToChange()
{
    if (CLogArbitratorThread* arbitrator = m_facade.GetLogArbitratorThread()) {
        arbitrator->VehicleCollectionAboutToChange();
    }
}

void CDrevantDocumentHost::InitialiseScheduler(CVehicleCollection* vehicles, CLogScheduleCollection* schedules)
{
    if (CCallSchedulerThread* scheduler = m_facade.GetCallSchedulerThread()) {
        scheduler->InitialiseScheduler(vehicles, schedules);
    }
}

bool CDrevantDocumentHost::HasModemCollection() const
{
    // Tells a missing collection from one with no active modem; GetActiveModems returns an empty
    // list for both.
    return m_facade.GetModemCollection() != nullptr;
}

void CDrevantDocumentHost::ActivateModem(const std::string& com, const CBaseModemInfo& settings)
{
    if (CModemCollection* modems = m_facade.GetModemCollection()) modems->ActivateModem(com, settings);
}

std::vector<unsigned> CDrevantDocumentHost::GetActiveModems() const
{
    std::vector<unsigned> ports;
    if (CModemCollection* modems = m_facade.GetModemCollection()) modems->GetActiveModems(ports);
    return ports;
}

void CDrevantDocumentHost::PersistModems(CArchive& ar)
{
    // Null is passed on rather than skipped, as the block must be written even without a
    // collection.
    CModemCollection::PersistModems(ar, m_facade.GetModemCollection());
}

void CDrevantDocumentHost::LoadModemSettings(std::vector<std::unique_ptr<CBaseModemInfo>> settings)
{
    // Without a collection the settings are destroyed when this returns.
    if (CModemCollection* modems = m_facade.GetModemCollection()) modems->LoadSettings(std::move(settings));
}

void CDrevantDocumentHost::HaltAllLogging()
{
    // Nothing here counts halts, so the caller pairs this with ResumeAllLogging.
    if (CLogArbitratorThread* arbitrator = m_facade.GetLogArbitratorThread()) arbitrator->HaltAllLogging();
}

void CDrevantDocumentHost::ResumeAllLogging()
{
    if (CLogArbitratorThread* arbitrator = m_facade.GetLogArbitratorThread()) arbitrator->ResumeAllLogging();
}

}  // namespace drevant
