// A small office for end-to-end runs: GSM modem threads, each on a simulator
// process of its own, serving one fleet through the real call scheduler,
// resources, log threads, log arbitrator and outgoing SMS queue, with the
// weekly files on a private store.
//
// The test thread plays the scheduler thread's part: it runs the passes and
// takes every call notification itself, so that it sees each call end and a
// round needs no fixed wait (every wait is on a condition, bounded). The
// simulators share one unit-state file, so a unit called through either
// modem resends only what no call confirmed, as one real unit would.
#pragma once

#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/facade/Drevant.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/OutgoingSms.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/FleetFixture.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/tests/serial/SerialTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drevant::test {

inline constexpr double kEndToEndWaitScale = 0.05;
inline constexpr const char* kAccessCode = "CODE";
inline constexpr std::chrono::seconds kModemStartLimit {20};
inline constexpr std::chrono::seconds kCallsLimit {60};
inline constexpr int kMaxPassesPerRound = 8;
static_assert(kMaxPassesPerRound * (kRetryWaitMinutes + 1) < 23 * 60, "a round's passes must end before the next day's call");
// A quick line: no pacing, a short escape guard.
inline constexpr const char* kQuickLine = "pace off\nescape-guard 10\n";

// The back end the modem threads ask: no uploads; units known by their
// numbers; an incoming call bound to its unit's request through the
// scheduler, as the document does.
class OfficeBackEnd final : public drevant_test::NullModemBackEnd {
public:
    OfficeBackEnd(CVehicleCollection& vehicles, CCallSchedulerThread& scheduler)
        : m_vehicles(vehicles), m_scheduler(scheduler)
    {
    }

    void BindIncomingCall(const std::string& number, CCallNotification& notification) override
    {
        m_scheduler.NotifyIncomingCall(number, notification);
    }
    std::string LookupVehicleFromDataNumber(const std::string& number) override
    {
        const CVehicle* unit = m_vehicles.GetVehicleWithPhoneNumber(number);
        return unit != nullptr ? unit->GetUniqueId() : std::string();
    }
    std::uint32_t DataCommsMethodOfNumber(const std::string& number) override
    {
        const CVehicle* unit = m_vehicles.GetVehicleWithPhoneNumber(number);
        return unit != nullptr ? static_cast<std::uint32_t>(unit->GetDataCommsMethod()) : 0u;
    }

private:
    CVehicleCollection& m_vehicles;
    CCallSchedulerThread& m_scheduler;
};

// The document as the modem threads see it: the fleet's units.
class FleetDocument final : public IOrbelDoc {
public:
    explicit FleetDocument(CVehicleCollection& vehicles) : m_vehicles(vehicles) {}
    CVehicleCollection* GetVehicleCollection() override { return &m_vehicles; }

private:
    CVehicleCollection& m_vehicles;
};

// The office's back-end facade for reports over the fleet: each report
// flushes the office's own log arbitrator.
class OfficeDrevant final : public CDrevant {
public:
    OfficeDrevant(CLogArbitratorThread& arbitrator, IOrbelDoc& document) : m_arbitrator(arbitrator)
    {
        SetReportDocument(&document);
    }
    bool FlushUnitQueueBeforeReport(const std::string& unitId) override
    {
        return m_arbitrator.FlushSingleQueue(unitId);
    }

private:
    CLogArbitratorThread& m_arbitrator;
};

// One modem of the office: its settings (port, roles) and what its
// simulator plays.
struct ModemSetUp {
    CBaseModemInfo settings;
    std::string script;
};

// How one call ended, as the scheduler was told.
struct CallEnd {
    std::string unitId;
    int completion;
    std::string port;
};

class EndToEndTest : public ::testing::Test {
protected:
    // `devices`: the units that are not GSM units, by number, with their
    // kind of device. The PC clock starts at the real time, as a unit that
    // dates its log by its own clock (a STEPP logger) is asked for the log
    // up to the office's time.
    explicit EndToEndTest(int units, const std::map<int, CVehicle::E_DataCommsMethod>& devices = {})
        : m_configDir("KOVRA_CONFIG_DIR", m_store.Root()), fleet(units), document(fleet.vehicles),
          services(Settings(), &document)
    {
        fleet.clock.Set(std::time(nullptr));
        for (int n = 0; n < units; ++n)
            fleet.vehicles.WithVehicle(UnitId(n), [&](CVehicle& unit) {
                unit.SetAccessCode(kAccessCode);
                unit.SetMultipleBaseStationMode(CVehicle::ePrimary);
                if (const auto device = devices.find(n); device != devices.end())
                    unit.SetDataCommsMethod(device->second);
            });
        scheduler.emplace(requests, notifications, resources, &fleet.vehicles, &fleet.schedules, 60000);
        backEnd.emplace(fleet.vehicles, *scheduler);
        const CLogSchedule* schedule = fleet.schedules.GetScheduleWithName(kSchedule);
        for (const auto& resource : resources.GetResources())
            resource->SetResourceLiveness(true, schedule);
        CModemThread::SetWaitScale(kEndToEndWaitScale);
        CModemThread::SetMaxNumOfImmediateRedials(1);
        CModemThread::SetNumFailedCallSessionsBeforeReset(5);
        CModemThread::SetNumFailedConnectSessionsBeforeReset(8);
        arbitrator.emplace(&realTime);
        arbitrator->ResumeThread();
    }

    void TearDown() override
    {
        StopModems();
        CModemThread::SetWaitScale(1.0);
        services.window.Messages();  // handled before the recorders go
    }

    static EngineSettings Settings()
    {
        EngineSettings settings;
        settings.callBackDownloadAll = true;
        return settings;
    }

    // Starts one simulator per modem (its script after the line settings),
    // all sharing the unit-state file, then the modems through the modem
    // collection on their ports; true once every modem is idle.
    bool StartModems(const std::vector<ModemSetUp>& setUps)
    {
        std::vector<unsigned> ports;
        for (const ModemSetUp& setUp : setUps)
            ports.push_back(static_cast<unsigned>(setUp.settings.port));
        modems.emplace(ModemThreadPeers {ModemQueues {&requests, &notifications, &realTime,
                                                      &arbitrator->GetIncomingMessageQueue(), &outgoingSms},
                                         &*backEnd, &resources},
                       false, false, ports);
        for (const ModemSetUp& setUp : setUps) {
            const std::string com = setUp.settings.GetComName();
            const fs::path folder = fs::path(m_store.Root()) / com;
            fs::create_directories(folder);
            m_simFolders.push_back(folder);
            unitsim::UnitSimOptions options;
            options.port = com;
            options.state = fs::path(m_store.Root()) / "units.state";
            options.transcript = folder / "transcript.txt";
            m_sims.push_back(unitsim::StartUnitSim(folder, kQuickLine + setUp.script, options));
            if (!m_sims.back() || !m_sims.back()->Ready() || !modems->ActivateModem(com, setUp.settings))
                return false;
        }
        return Eventually(
            [&] {
                for (const ModemSetUp& setUp : setUps)
                    if (!modems->GetModem(setUp.settings.port)->IsModemWaitingForCallRequest())
                        return false;
                return true;
            },
            kModemStartLimit);
    }

    // Deactivates the modems, then stops their simulators: 0 when every
    // simulator saw what its script expected.
    int StopModems()
    {
        if (modems) {
            std::vector<unsigned> active;
            modems->GetActiveModems(active);
            for (unsigned port : active)
                modems->DeactivateModem("COM" + std::to_string(port));
        }
        int status = 0;
        for (auto& sim : m_sims) {
            const int stopped = sim->Stop();
            if (stopped != 0) {
                ADD_FAILURE() << sim->Output();
                status = stopped;
            }
        }
        m_sims.clear();
        return status;
    }

    bool AnyCallInProgress() const { return !UnitsInCall().empty(); }

    // The units whose request is out in a call, for a round that did not settle.
    std::string UnitsInCall() const
    {
        std::string ids;
        for (const auto& resource : resources.GetResources())
            if (resource->IsCallInProgress())
                ids += (ids.empty() ? "" : " ") + resource->GetId();
        return ids;
    }

    // Takes notifications, as the scheduler thread does between ticks, until
    // every unit's request is back in its resource; false at the limit.
    bool CollectCalls()
    {
        const auto deadline = std::chrono::steady_clock::now() + kCallsLimit;
        while (AnyCallInProgress()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (auto notification = notifications.DeQueue()) {
                const CCallRequest* request = notification->GetRequest();
                calls.push_back({request != nullptr ? request->GetResourceName() : std::string(),
                                 notification->GetCompletionState(), notification->GetUsedCommPortString()});
                scheduler->ProcessCallNotification(std::move(notification));
            }
        }
        return true;
    }

    // One scheduled round: the clock moves to a minute past the next day's
    // call, then passes run until none finds a unit due; between passes every
    // call is awaited and the clock moves a minute past the retry wait (a
    // unit is due once its time has passed, not at it). The passes of a round
    // span well under an hour, so they never reach the following day's call,
    // whatever the time of day the test runs at.
    bool RunRound()
    {
        fleet.clock.AdvanceToNextDayAt(kDailyCallHour, 1);
        for (int pass = 0; pass < kMaxPassesPerRound; ++pass) {
            scheduler->ScheduleCallRequests();
            if (!AnyCallInProgress())
                return true;
            if (!CollectCalls())
                return false;
            fleet.clock.Advance((static_cast<int>(kRetryWaitMinutes) + 1) * 60);
        }
        return false;
    }

    // The units named by the requests the scheduler dispatched, in order.
    std::vector<std::string> Dispatched()
    {
        std::vector<std::string> ids;
        for (const auto& message : services.window.Messages())
            if (const auto* request = platform::PayloadIn<platform::WM_APP_CALL_REQUEST_DISPATCHED>(message))
                ids.push_back((*request)->GetResourceName());
        return ids;
    }

    // The SMS the modem threads gave the window for the SMS history.
    std::size_t LoggedSms()
    {
        std::size_t count = 0;
        for (const auto& message : services.window.Messages())
            count += message.id == kMsgLogSms ? 1 : 0;
        return count;
    }

    // Puts the log arbitrator's records of the unit on the disk.
    bool FlushArbitrated(const std::string& unitId) { return arbitrator->FlushSingleQueue(unitId, kCallsLimit); }

    // What the office sent to each simulator, once the simulators stopped.
    std::string Transcripts() const
    {
        std::string text;
        for (const auto& folder : m_simFolders)
            text += ReadFileBytes((folder / "transcript.txt").string());
        return text;
    }

    int OutOfContactEvents(const std::string& unitId) const
    {
        int count = 0;
        for (const auto& event : services.events.Events())
            count += event.what == "OutOfContact" && event.subject == unitId ? 1 : 0;
        return count;
    }

    std::string Root() const { return m_store.Root(); }

private:
    ScopedLogStore m_store;
    serial_test::ScopedEnvironment m_configDir;

protected:
    FleetFixture fleet;
    FleetDocument document;
    EngineServicesRecorder services;
    CResourceCollection resources;
    CCallSchedulerThread::RequestQueue requests {descending, 300, 100};
    CCallSchedulerThread::NotificationQueue notifications {300, 100};
    RealTimeQueue realTime {100, 10000};
    COutgoingSmsQueue outgoingSms;
    std::optional<CLogArbitratorThread> arbitrator;
    std::optional<CCallSchedulerThread> scheduler;
    std::optional<OfficeBackEnd> backEnd;
    std::vector<CallEnd> calls;

private:
    std::vector<fs::path> m_simFolders;
    std::vector<std::unique_ptr<unitsim::UnitSimProcess>> m_sims;

protected:
    // Last: its threads end before anything they use, simulators included.
    std::optional<CModemCollection> modems;
};

}  // namespace drevant::test
