// One reading thread per base unit of the fleet: radio base units
// (CBaseUnitCollection) and TDMA base units (CNMEACollection). The
// collection brings its threads in line with one unit when the fleet
// changes, or rebuilds them all for an empty identifier:
// - a base gets a thread on its port, unless another base's thread already
//   uses that port; a base that moved to another port gets a new thread;
// - a unit that is gone or became a remote loses its thread, and every
//   thread re-reads its remotes;
// - (radio) a base whose echo port changed moves only its echo thread.
// Every change runs under the collection's lock; every thread is stopped
// and waited for before it is deleted. Log-on and log-off events are raised
// when a thread joins or leaves the list.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/units/ArbitratorFeed.h"
#include "drevant/engine/units/BaseUnits.h"
#include "drevant/engine/units/TdmaUnits.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace drevant {

template <class Thread>
class TBaseUnitCollection {
public:
    TBaseUnitCollection(const CVehicleCollection* fleet, CArbitratorQueue& output, IBaseUnitEvents* events)
        : m_fleet(fleet), m_output(output), m_events(events)
    {
    }
    virtual ~TBaseUnitCollection() = default;  // derived destructors shut the threads down
    TBaseUnitCollection(const TBaseUnitCollection&) = delete;
    TBaseUnitCollection& operator=(const TBaseUnitCollection&) = delete;

    void UpdateOrbelUnits(const std::string& unitId)
    {
        std::lock_guard lock(m_lock);
        if (unitId.empty()) {
            InitialiseAllBaseUnitVehicles();
            return;
        }
        const CVehicle* unit = m_fleet != nullptr ? m_fleet->GetVehicleWithId(unitId) : nullptr;
        if (unit == nullptr || IsRemote(*unit)) {
            LogOffBaseUnitVehicle(unitId);
            NotifyAllThreadsAboutVehicleCollection();
        } else if (IsBase(*unit)) {
            UpdateBase(*unit);
        }
    }

    void ShutDownAll()
    {
        std::lock_guard lock(m_lock);
        while (!m_threads.empty()) ShutDownBaseUnitThreadInList(m_threads.begin());
    }

    std::string LookUpBaseOnCOMPort(const std::string& port) const
    {
        std::lock_guard lock(m_lock);
        const auto found = DoesBaseWithComPortExist(port);
        return found != m_threads.end() ? (*found)->GetBaseUnitId() : std::string();
    }

    std::string LookUpComPortUsedByBase(const std::string& baseId) const
    {
        std::lock_guard lock(m_lock);
        const auto found = DoesBaseWithBaseUnitIdExist(baseId);
        return found != m_threads.end() ? (*found)->GetPortName() : std::string();
    }

protected:
    using ThreadList = std::list<std::unique_ptr<Thread>>;

    virtual bool IsBase(const CVehicle& unit) const = 0;
    virtual bool IsRemote(const CVehicle& unit) const = 0;
    virtual std::vector<std::string> BaseIds() const = 0;
    virtual std::vector<std::string> RemoteIds(const std::string& port) const = 0;
    virtual std::unique_ptr<Thread> MakeThread(const std::string& port, const CVehicle& base) = 0;
    // Whether a resumed thread opened its port (the thread is dropped if not).
    virtual bool Started(Thread& thread) = 0;
    // A base whose thread runs on its port: anything further to bring in line.
    virtual void UpdateRunningBase(Thread&, const CVehicle&) {}
    virtual std::string LogOffUnitText(const Thread& thread) const { return thread.GetBaseUnitId(); }

    typename ThreadList::const_iterator DoesBaseWithBaseUnitIdExist(const std::string& baseId) const
    {
        return std::find_if(m_threads.begin(), m_threads.end(),
                            [&](const auto& thread) { return thread->GetBaseUnitId() == baseId; });
    }
    typename ThreadList::const_iterator DoesBaseWithComPortExist(const std::string& port) const
    {
        return std::find_if(m_threads.begin(), m_threads.end(),
                            [&](const auto& thread) { return thread->GetPortName() == port; });
    }

    const CVehicleCollection* m_fleet;
    CArbitratorQueue& m_output;
    IBaseUnitEvents* m_events;
    mutable std::recursive_mutex m_lock;
    ThreadList m_threads;

private:
    void InitialiseAllBaseUnitVehicles()
    {
        ShutDownAll();
        for (const std::string& id : BaseIds()) {
            if (const CVehicle* unit = m_fleet->GetVehicleWithId(id)) UpdateBase(*unit);
        }
    }

    void UpdateBase(const CVehicle& unit)
    {
        const std::string port = unit.GetBaseUnitPortId();
        const auto existing = DoesBaseWithBaseUnitIdExist(unit.GetUniqueId());
        if (existing != m_threads.end()) {
            if ((*existing)->GetPortName() == port) {
                UpdateRunningBase(**existing, unit);
                return;
            }
            ShutDownBaseUnitThreadInList(existing);
        } else if (DoesBaseWithComPortExist(port) != m_threads.end()) {
            return;  // another base already reads this port
        }
        CreateNewBaseUnitThread(port, unit);
    }

    void CreateNewBaseUnitThread(const std::string& port, const CVehicle& unit)
    {
        if (port.find("COM") == std::string::npos) return;
        platform::UserServices().BeginWait("Start Up Background Task: Starting Up Base Unit: " + port);
        std::unique_ptr<Thread> thread = MakeThread(port, unit);
        thread->ResumeThread();
        if (Started(*thread)) {
            Thread& joined = *thread;
            m_threads.push_back(std::move(thread));
            joined.RefreshRemoteUnits(RemoteIds(port));
            joined.AllowToRun();
            if (m_events != nullptr) {
                m_events->NotifyLogOnBaseUnit(CClock::GetUTCCurrentDateTime(), port, unit.GetUniqueId());
            }
        } else {
            thread->Join();
        }
        platform::UserServices().EndWait();
    }

    void ShutDownBaseUnitThreadInList(typename ThreadList::const_iterator position)
    {
        Thread& thread = **position;
        const std::string port = thread.GetPortName();
        const std::string unit = LogOffUnitText(thread);
        platform::UserServices().BeginWait("Shut Down Background Tasks: Shutting Down Base Unit: " + port);
        thread.TerminateThread();
        thread.Join();
        m_threads.erase(position);
        platform::UserServices().EndWait();
        if (m_events != nullptr) m_events->NotifyLogOffBaseUnit(CClock::GetUTCCurrentDateTime(), port, unit);
    }

    void LogOffBaseUnitVehicle(const std::string& unitId)
    {
        const auto found = DoesBaseWithBaseUnitIdExist(unitId);
        if (found != m_threads.end()) ShutDownBaseUnitThreadInList(found);
    }

    void NotifyAllThreadsAboutVehicleCollection()
    {
        for (auto& thread : m_threads) thread->RefreshRemoteUnits(RemoteIds(thread->GetPortName()));
    }
};

class CBaseUnitCollection : public TBaseUnitCollection<COrbelBaseUnitThread> {
public:
    using TBaseUnitCollection::TBaseUnitCollection;
    ~CBaseUnitCollection() override { ShutDownAll(); }

    std::string LookUpBaseOnEchoCOMPort(const std::string& port) const;

protected:
    bool IsBase(const CVehicle& unit) const override { return unit.IsAnFMBaseUnit(); }
    bool IsRemote(const CVehicle& unit) const override { return unit.IsAnFMRemoteUnit(); }
    std::vector<std::string> BaseIds() const override;
    std::vector<std::string> RemoteIds(const std::string& port) const override;
    std::unique_ptr<COrbelBaseUnitThread> MakeThread(const std::string& port, const CVehicle& base) override;
    bool Started(COrbelBaseUnitThread& thread) override { return thread.WaitForStart(); }
    void UpdateRunningBase(COrbelBaseUnitThread& thread, const CVehicle& base) override;
};

class CNMEACollection : public TBaseUnitCollection<COrbelNMEAThread> {
public:
    using TBaseUnitCollection::TBaseUnitCollection;
    ~CNMEACollection() override { ShutDownAll(); }

protected:
    bool IsBase(const CVehicle& unit) const override { return unit.IsATDMABaseUnit(); }
    bool IsRemote(const CVehicle& unit) const override { return unit.IsATDMARemoteUnit(); }
    std::vector<std::string> BaseIds() const override;
    std::vector<std::string> RemoteIds(const std::string& port) const override;
    std::unique_ptr<COrbelNMEAThread> MakeThread(const std::string& port, const CVehicle& base) override;
    // The thread is listed at once; one that cannot open its port ends and
    // stays listed until the collection removes it.
    bool Started(COrbelNMEAThread&) override { return true; }
    std::string LogOffUnitText(const COrbelNMEAThread&) const override { return "NMEA"; }
};

}  // namespace drevant
