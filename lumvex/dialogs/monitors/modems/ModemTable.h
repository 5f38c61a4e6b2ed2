// What the modem status window needs of the modem collection, as one small
// interface: the production adapter forwards to CModemCollection; tests give
// a table of their own. Rows are the collection's port-table rows.
#pragma once

#include "drevant/engine/modem/ModemPayloads.h"
#include "drevant/engine/modem/ModemSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drevant {
class CModemCollection;
class CModemThread;
}  // namespace drevant

namespace monitors {

// What the "State" text of a modem thread needs to know of it: the thread
// sends a copy with each state it reports.
using ModemStateContext = drevant::ModemStateContext;

class IModemTable {
public:
    virtual ~IModemTable() = default;
    virtual std::vector<unsigned> Ports() const = 0;      // by row
    virtual bool HasModem(int row) const = 0;              // a modem thread runs on the row's port
    // The row's port is to be active but waits for its device to return.
    virtual bool AwaitsDevice(int row) const = 0;
    // The number of the thread on the row's port (ModemStateContext::thread),
    // one no thread has while a thread is starting there, 0 when none.
    virtual std::uint64_t ThreadNumberOf(int row) const = 0;
    virtual bool Activate(int row) = 0;
    // True when a modem was taken off; may take long, pumping messages.
    virtual bool Deactivate(int row) = 0;
    virtual drevant::CBaseModemInfo SettingsOf(int row) const = 0;
    virtual int ActiveCount() const = 0;
    virtual int OutgoingActiveCount() const = 0;
    virtual std::string TransferType() const = 0;
    virtual std::string PortName(int row) const = 0;
    virtual int RowOfPort(int port) const = 0;
    virtual void NotifyModemProblem(const std::string& com, bool raiseEvent) = 0;
    // The port's thread ended because its device was not there.
    virtual void NotifyDeviceGone(const std::string& com) = 0;
    virtual bool IsModemActive(const std::string& com) const = 0;
    // The running modem's settings and whether it is on a land line.
    virtual bool RunningSettings(const std::string& com, drevant::CBaseModemInfo& settings, bool& landLine) const = 0;
    // The settings of a port without a running modem: those it would start
    // with.
    virtual drevant::CBaseModemInfo PortSettings(const std::string& com) const = 0;
    // Keeps edited settings of a port without a running modem for its next
    // start.
    virtual void StoreProperties(const std::string& com, const drevant::CBaseModemInfo& settings) = 0;
    // Checks edited settings against the other modems (telling the user of
    // a clash); false when refused.
    virtual bool CheckForGoodProperties(const std::string& com, const drevant::CBaseModemInfo& settings) const = 0;
    // Gives the settings to the port's modem if it still runs, then tells
    // every modem the call-back channels.
    virtual void ApplyProperties(const std::string& com, const drevant::CBaseModemInfo& settings) = 0;
};

// The adapter over the back end's collection (not owned).
class CCollectionModemTable final : public IModemTable {
public:
    explicit CCollectionModemTable(drevant::CModemCollection& collection) : m_collection(collection) {}

    std::vector<unsigned> Ports() const override;
    bool HasModem(int row) const override;
    bool AwaitsDevice(int row) const override;
    std::uint64_t ThreadNumberOf(int row) const override;
    bool Activate(int row) override;
    bool Deactivate(int row) override;
    drevant::CBaseModemInfo SettingsOf(int row) const override;
    int ActiveCount() const override;
    int OutgoingActiveCount() const override;
    std::string TransferType() const override;
    std::string PortName(int row) const override;
    int RowOfPort(int port) const override;
    void NotifyModemProblem(const std::string& com, bool raiseEvent) override;
    void NotifyDeviceGone(const std::string& com) override;
    drevant::CBaseModemInfo PortSettings(const std::string& com) const override;
    void StoreProperties(const std::string& com, const drevant::CBaseModemInfo& settings) override;
    bool IsModemActive(const std::string& com) const override;
    bool RunningSettings(const std::string& com, drevant::CBaseModemInfo& settings, bool& landLine) const override;
    bool CheckForGoodProperties(const std::string& com, const drevant::CBaseModemInfo& settings) const override;
    void ApplyProperties(const std::string& com, const drevant::CBaseModemInfo& settings) override;

private:
    drevant::CModemCollection& m_collection;
};

}  // namespace monitors
