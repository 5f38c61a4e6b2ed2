/*
 * Translates the model's rows and port names into calls on the modem collection, which holds all
 * the state. Some queries first look the row up in the collection's port list to get a port
 * number; the other row calls hand the row on as it is, so both must count rows in the same order.
 * Calls by port name are passed on, or turned into a port number with PortNumberOf.
 */
#include "lumvex/dialogs/monitors/modems/ModemTable.h"

#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/ModemThread.h"

namespace monitors {

std::vector<unsigned> CCollectionModemTable::Ports() const { return m_collection.GetPorts(); }

bool CCollectionModemTable::HasModem(int row) const
{
    // With ports 3 and 7, row 1 asks for the modem on port 7, while row 2 or -1 gives false; the
    // range is tested first, so the list is not read outside its bounds.
    const auto& ports = m_collection.GetPorts();
    return row >= 0 && static_cast<std::size_t>(row) < ports.size() &&
           m_collection.GetModem(static_cast<int>(ports[static_cast<std::size_t>(row)])) != nullptr;
}

bool CCollectionModemTable::AwaitsDevice(int row) const
{
    const auto& ports = m_collection.GetPorts();
    return row >= 0 && static_cast<std::size_t>(row) < ports.size() &&
           m_collection.IsAwaitingDevice(static_cast<int>(ports[static_cast<std::size_t>(row)]));
}

std::uint64_t CCollectionModemTable::ThreadNumberOf(int row) const
{
    const auto& ports = m_collection.GetPorts();
    if (row < 0 || static_cast<std::size_t>(row) >= ports.size()) return 0;
    return m_collection.GetModemThreadNumber(static_cast<int>(ports[static_cast<std::size_t>(row)]));
}

bool CCollectionModemTable::Activate(int row) { return m_collection.ActivateModem(row); }
bool CCollectionModemTable::Deactivate(int row) { return m_collection.DeactivateModem(row); }
drevant::CBaseModemInfo CCollectionModemTable::SettingsOf(int row) const { return m_collection.GetModemInfo(row); }
// TakeOff compares this with 1 to find the last modem, so it needs a number here, not a yes or no.
int CCollectionModemTable::ActiveCount() const { return m_collection.AreAnyModemsActive(); }
int CCollectionModemTable::OutgoingActiveCount() const { return m_collection.AreAnyOutgoingModemsActive(); }
std::string CCollectionModemTable::TransferType() const { return m_collection.GetTransferType(); }
std::string CCollectionModemTable::PortName(int row) const { return m_collection.GetCommForRow(row); }
int CCollectionModemTable::RowOfPort(int port) const { return m_collection.GetCommRowIndex(port); }

void CCollectionModemTable::NotifyModemProblem(const std::string& com, bool raiseEvent)
{
    m_collection.NotifyModemProblem(com, raiseEvent);
}

void CCollectionModemTable::NotifyDeviceGone(const std::string& com) { m_collection.NotifyDeviceGone(com); }

drevant::CBaseModemInfo CCollectionModemTable::PortSettings(const std::string& com) const
{
    return m_collection.GetPortSettings(drevant::CModemCollection::PortNumberOf(com));
}

void CCollectionModemTable::StoreProperties(const std::string& com, const drevant::CBaseModemInfo& settings)
{
    drevant::CBaseModemInfo kept = settings;
    // The port number comes from the name, so the record is stored for the port that was opened,
    // whatever number the settings carry.
    kept.port = drevant::CModemCollection::PortNumberOf(com);
    m_collection.StorePortSettings(kept);
}

bool CCollectionModemTable::IsModemActive(const std::string& com) const { return m_collection.IsModemActive(com); }

bool CCollectionModemTable::RunningSettings(const std::string& com, drevant::CBaseModemInfo& settings,
                                            bool& landLine) const
{
    // Without a modem both outputs stay untouched, and the model falls back on the port's own
    // settings.
    const drevant::CModemThread* thread = m_collection.GetModem(com);
    if (thread == nullptr)
        return false;
    settings = thread->GetModemInfo();
    landLine = thread->IsModemConnectedToLandLine() != 0;
    return true;
}

bool CCollectionModemTable::CheckForGoodProperties(const std::string& com,
                                                   const drevant::CBaseModemInfo& settings) const
{
    return m_collection.CheckForGoodProperties(m_collection.GetModem(com), settings);
}

void CCollectionModemTable::ApplyProperties(const std::string& com, const drevant::CBaseModemInfo& settings)
{
    if (drevant::CModemThread* thread = m_collection.GetModem(com))
        thread->SetModemInfo(settings);
    // Comes after SetModemInfo and so runs with the new settings handed over; it runs even when no
    // thread was found.
    m_collection.InformModemsAboutCallBackChannels();
}

}  // namespace monitors
