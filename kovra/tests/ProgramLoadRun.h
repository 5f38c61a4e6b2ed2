// The office under load, in this process: a document of many units on one
// schedule whose calls fall due together, several modems active, each on
// its own pseudo-terminal played by a simulator (unpaced) that answers for
// every unit, and the program started over them. The scheduler calls the
// units round after round on its own; the run measures what an operator
// relies on and the benchmark and the end-to-end test both read it:
// - every unit called in every round, its call ended well;
// - every record of every unit stored once: the fixes in the unit's weekly
//   files are its log's, each once, and the simulators (sharing one state
//   file) hold every fix confirmed;
// - the user-interface thread never held up long: a timer on it measures
//   how late it fires, from the first round's slot to the last round's end;
// - memory (resident set) after the first round and at the end.
//
// One run per process: the back end starts once. The caller makes the
// application (offscreen) and a temporary data root first.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/PhoneGlobals.h"
#include "drevant/engine/modem/ModemThread.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "kovra/tests/UiEventTimeline.h"
#include "kovra/tests/UiStallWatch.h"
#include "shared/serial/PortMap.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "tools/unitsim/UnitState.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovra::loadrun {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr const char* kScheduleName = "Together";
inline constexpr unsigned kFirstPort = 7;
// The first round falls due this long after the document is saved: the
// scheduler's first pass, a minute after the program opens the document,
// finds it due, and a loaded machine has most of a minute to start.
inline constexpr std::chrono::seconds kFirstCallAfter {55};
// A round that has not ended by the next round's slot has failed; the last
// round is given as long.
inline constexpr std::chrono::seconds kRoundOverrun {120};
inline constexpr std::chrono::milliseconds kProbeInterval {20};
// A tick this late is a hold whose stacks and timeline are kept.
inline constexpr std::chrono::milliseconds kHoldShown {50};
inline constexpr std::chrono::milliseconds kConditionInterval {250};
inline constexpr std::chrono::minutes kRecordsLimit {5};
using programtest::kQuickLine;

struct Plan {
    int modems = 2;
    int units = 50;
    int rounds = 1;
    int fixes = 12;                       // each unit's log
    std::chrono::minutes roundSpacing {2};  // between the rounds' slots
    // The modems' own pauses (guard times, waits for a connection) scaled:
    // 1 as a real modem needs them, less to put more calls through a round.
    double modemWaitScale = 1.0;
};

struct RoundFigures {
    int unitsCalled = 0;     // units whose call of the round ended well
    double seconds = 0.0;    // from the round's slot to its last call's end
    long residentKb = 0;     // resident set at the round's end
};

struct Figures {
    std::vector<RoundFigures> rounds;
    std::vector<int> dialsPerModem;  // calls each simulated modem took
    int recordsExpected = 0;         // every unit's log, once
    int recordsStoredOnce = 0;
    int recordsMissing = 0;
    int recordsStoredTwice = 0;      // each surplus copy counted
    int unitsUnconfirmed = 0;        // units the simulators hold not fully confirmed
    double worstLatenessMs = 0.0;    // of the timer on the user-interface thread
    double worstLatenessAtSeconds = 0.0;  // when it came, from the first round's slot
    double idleLatenessMs = 0.0;     // the same timer's worst over an idle loop, before the program
    double wallSeconds = 0.0;        // program start to the records compared
    std::vector<Stall> stalls;       // the worst holds of the user-interface thread, with its stack and timeline
    std::vector<std::string> faults; // what went wrong, said plainly

    long ResidentAfterFirstRound() const { return rounds.empty() ? 0 : rounds.front().residentKb; }
    long ResidentAtEnd() const { return rounds.empty() ? 0 : rounds.back().residentKb; }
};

// The resident set of this process, in kB (0 when unknown).
inline long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value) return value;
        status.ignore(4096, '\n');
    }
    return 0;
}

// How late a repeating timer on the user-interface thread fires: the
// worst gap beyond its interval since it started.
class LatenessProbe {
public:
    // `beat`, when given, is called on every tick.
    explicit LatenessProbe(std::function<void()> beat = {})
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(static_cast<int>(kProbeInterval.count()));
        QObject::connect(&m_timer, &QTimer::timeout, [this, beat = std::move(beat)] {
            if (beat) beat();
            const double gap = static_cast<double>(m_clock.restart()) - static_cast<double>(kProbeInterval.count());
            if (gap > m_worstMs) {
                m_worstMs = gap;
                m_worstAtSeconds = static_cast<double>(m_sinceStart.elapsed()) / 1000.0;
            }
        });
    }
    void Start()
    {
        m_worstMs = 0.0;
        m_clock.start();
        m_sinceStart.start();
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    double WorstMs() const { return m_worstMs; }
    // When the worst came, in seconds from the start.
    double WorstAtSeconds() const { return m_worstAtSeconds; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceStart;
    double m_worstMs = 0.0;
    double m_worstAtSeconds = 0.0;
};

// Runs the event loop (no sleeping in between) until the condition holds,
// checked every kConditionInterval, or the limit passes.
inline bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    if (condition()) return true;
    const auto end = std::chrono::steady_clock::now() + limit;
    QEventLoop loop;
    QTimer check;
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, [&] {
        held = condition();
        if (held || std::chrono::steady_clock::now() > end) loop.quit();
    });
    check.start(static_cast<int>(kConditionInterval.count()));
    loop.exec();
    return held;
}

// A unit's number within the fleet in four digits (fleets up to 10,000).
inline std::string FourDigits(int n)
{
    const std::string digits = std::to_string(n);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

inline std::string UnitId(int n) { return "LOAD" + FourDigits(n); }
inline std::string UnitNumber(int n) { return "0770095" + FourDigits(n); }

inline unsigned PortOfModem(int modem) { return kFirstPort + static_cast<unsigned>(modem); }

// The load run: Execute() once per process, then its figures.
class LoadRun {
public:
    LoadRun(const fs::path& root, Plan plan) : m_root(root), m_plan(plan) {}
    ~LoadRun() { End(); }

    Figures Execute()
    {
        m_figures.idleLatenessMs = IdleLateness();
        const auto started = std::chrono::steady_clock::now();
        drevant::CModemThread::SetWaitScale(m_plan.modemWaitScale);
        if (Prepare() && StartProgram()) {
            RunRounds();
            CompareRecords();
        }
        m_figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        End();
        return m_figures;
    }

private:
    // Notes a fault; false, for the step that met it to return.
    bool Fault(const std::string& text)
    {
        m_figures.faults.push_back(text);
        return false;
    }

    // The reference: the probe's worst over an idle event loop of this
    // process, a few seconds before anything runs.
    static double IdleLateness()
    {
        LatenessProbe probe;
        probe.Start();
        RunUntil([] { return false; }, 2s);
        return probe.WorstMs();
    }

    bool Prepare()
    {
        kovra_test::WriteProgramMaps(m_root);
        platform::RegistryStore::Instance().Reload();
        const double now = static_cast<double>(CClock::GetLocalDateTime());
        for (int round = 0; round < m_plan.rounds; ++round) {
            const auto after = kFirstCallAfter + round * m_plan.roundSpacing;
            m_slots.push_back(COleDateTime(now + static_cast<double>(after.count()) * CClock::GetSecondFraction()));
        }
        return SaveDocument() && StartSimulators();
    }

    // The units on one schedule with a call a day at each round's slot, all
    // live, and the modems active.
    bool SaveDocument()
    {
        std::vector<unsigned> ports;
        for (int modem = 0; modem < m_plan.modems; ++modem) ports.push_back(PortOfModem(modem));
        programtest::SavingHost host(m_root, false, ports);
        drevant::COrbelDoc document(host, nullptr);
        if (!document.OnNewDocument()) return Fault("no new document");
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName(kScheduleName);
        schedule->SetMaxTries(3);
        schedule->SetRetryWaitPeriod(1);
        for (const COleDateTime& slot : m_slots) {
            const double timeOfDay = static_cast<double>(slot) - std::floor(static_cast<double>(slot));
            schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), COleDateTime(timeOfDay)));
        }
        const CLogSchedule* scheduleRef = schedule.get();
        document.GetLogScheduleCollection()->AddSchedule(schedule);
        for (int n = 0; n < m_plan.units; ++n) {
            auto unit = std::make_unique<CVehicle>(UnitId(n), UnitNumber(n));
            unit->SetLogScheduleName(kScheduleName);
            unit->SetAccessCode("CODE");
            if (!document.GetVehicleCollection()->AddVehicle(unit)) return Fault("unit refused: " + UnitId(n));
        }
        CResourceCollection& resources = *document.GetResourceCollection();
        resources.NotifyVehicleCollectionChanged(document.GetVehicleCollection());
        for (int n = 0; n < m_plan.units; ++n) resources.Find(UnitId(n))->SetResourceLiveness(true, scheduleRef);
        if (!document.OnSaveDocument((m_root / "Default.xxx").string())) {
            return Fault("document not saved: " + document.GetLastSaveError());
        }
        return true;
    }

    fs::path SimulatorFolder(int modem) const { return m_root / ("sim-" + std::to_string(PortOfModem(modem))); }

    // One simulator per modem, each answering for every unit; they share
    // the units' confirmed fixes, so a unit called through any modem sends
    // only what no call confirmed.
    bool StartSimulators()
    {
        std::string script = kQuickLine;
        for (int n = 0; n < m_plan.units; ++n) {
            script += "unit " + UnitNumber(n) + " seed=" + std::to_string(n + 1) +
                      " session=" + std::to_string(m_plan.fixes) + "\n";
        }
        for (int modem = 0; modem < m_plan.modems; ++modem) {
            fs::create_directories(SimulatorFolder(modem));
            unitsim::UnitSimOptions options;
            options.port = serial_ports::PortName(static_cast<int>(PortOfModem(modem)));
            options.state = StateFile();
            options.transcript = SimulatorFolder(modem) / "transcript.txt";
            auto simulator = unitsim::StartUnitSim(SimulatorFolder(modem), script, options);
            if (!simulator || !simulator->Ready()) return Fault("simulator not ready on " + options.port);
            m_simulators.push_back(std::move(simulator));
        }
        return true;
    }

    fs::path StateFile() const { return m_root / "unit-state.txt"; }

    bool StartProgram()
    {
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        if (m_program->Start() != std::nullopt) return Fault("the program did not start");
        for (const std::string& text : m_boxes.Texts()) Fault("message at start: " + text);
        return m_boxes.Texts().empty();
    }

    // Whether the unit's latest call ended after the slot; `ok`: and well.
    bool CalledSince(int n, const COleDateTime& slot, bool* ok = nullptr) const
    {
        CResourceCollection& resources = *m_program->Document()->GetResourceCollection();
        COleDateTime hangup;
        NPhoneGlobals::E_OutboundCallCompletionType completion {};
        std::uint8_t tries = 0;
        if (!resources.GetLatestCallInfo(UnitId(n), hangup, completion, tries)) return false;
        if (hangup.GetStatus() != COleDateTime::valid || hangup < slot) return false;
        if (ok != nullptr) *ok = completion == NPhoneGlobals::eCallOk;
        return !resources.Find(UnitId(n))->IsCallInProgress();
    }

    // The probe runs from the first round's slot, when the load begins:
    // the work start-up leaves to the event loop is the start-up's own.
    void RunRounds()
    {
        RunUntil([&] { return SecondsUntil(m_slots.front()).count() <= 0; }, kFirstCallAfter + kRoundOverrun);
        const UiEventTimeline timeline;
        UiStallWatch stalls(kProbeInterval + kHoldShown, [&timeline](auto from, auto to) {
            return timeline.Between(from, to);
        });
        LatenessProbe probe([&stalls] { stalls.Beat(); });
        probe.Start();
        for (int round = 0; round < m_plan.rounds; ++round) {
            const COleDateTime& slot = m_slots[static_cast<std::size_t>(round)];
            const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
                SecondsUntil(slot) + m_plan.roundSpacing + kRoundOverrun);
            int next = 0;  // units before it were seen called this round
            const bool ended = RunUntil([&] {
                while (next < m_plan.units && CalledSince(next, slot)) ++next;
                return next == m_plan.units;
            }, limit);
            RoundFigures figures;
            figures.seconds = -SecondsUntil(slot).count();
            figures.residentKb = ResidentKb();
            for (int n = 0; n < m_plan.units; ++n) {
                bool ok = false;
                if (CalledSince(n, slot, &ok) && ok) ++figures.unitsCalled;
            }
            m_figures.rounds.push_back(figures);
            if (!ended) Fault("round " + std::to_string(round + 1) + " did not end: unit " + UnitId(next) + " not called");
        }
        probe.Stop();
        m_figures.worstLatenessMs = probe.WorstMs();
        m_figures.worstLatenessAtSeconds = probe.WorstAtSeconds();
        m_figures.stalls = stalls.Worst();
    }

    static std::chrono::duration<double> SecondsUntil(const COleDateTime& time)
    {
        return std::chrono::duration<double>(CClock::GetDifferenceInSeconds(CClock::GetLocalDateTime(), time));
    }

    // Every unit's fixes in its weekly files against its log; waits (with
    // the program running) for the last calls' records to be written.
    void CompareRecords()
    {
        const std::string root = NOrbelDatabase::GetPersistentDirectory();
        const unitsim::UnitState state(StateFile().string());
        m_figures.recordsExpected = m_plan.units * m_plan.fixes;
        int next = 0;  // units before it hold their whole log
        RunUntil([&] {
            while (next < m_plan.units && drevant::test::WeeklyFixes(root, UnitId(next)).size() >=
                                               static_cast<std::size_t>(m_plan.fixes))
                ++next;
            return next == m_plan.units;
        }, kRecordsLimit);
        for (int n = 0; n < m_plan.units; ++n) {
            std::vector<int> copies(static_cast<std::size_t>(m_plan.fixes), 0);
            for (std::uint16_t sequence : drevant::test::WeeklyFixes(root, UnitId(n))) {
                if (sequence < copies.size()) ++copies[sequence];
                else Fault(UnitId(n) + " stored a fix its log does not hold: " + std::to_string(sequence));
            }
            for (int count : copies) {
                m_figures.recordsStoredOnce += count >= 1 ? 1 : 0;
                m_figures.recordsMissing += count == 0 ? 1 : 0;
                m_figures.recordsStoredTwice += std::max(count - 1, 0);
            }
            if (state.Acknowledged(UnitNumber(n)) != m_plan.fixes) ++m_figures.unitsUnconfirmed;
        }
        if (m_figures.recordsMissing > 0) Fault(std::to_string(m_figures.recordsMissing) + " records not stored");
        if (m_figures.recordsStoredTwice > 0) Fault(std::to_string(m_figures.recordsStoredTwice) + " records stored twice");
        if (m_figures.unitsUnconfirmed > 0) {
            Fault(std::to_string(m_figures.unitsUnconfirmed) + " units hold fixes no call confirmed");
        }
    }

    // Closes the program and stops the simulators; counts each modem's dials.
    void End()
    {
        if (m_program) {
            if (!m_program->CloseUnattended()) Fault("the program did not close");
            m_program->Exit();
            m_program.reset();
        }
        if (platform::WrongPayloadCount() != 0) Fault(programtest::kDroppedMessageFault);
        for (std::size_t modem = 0; modem < m_simulators.size(); ++modem) {
            const int status = m_simulators[modem]->Stop();
            if (status != 0) Fault("simulator " + std::to_string(modem) + ": " + m_simulators[modem]->Output());
            m_figures.dialsPerModem.push_back(Dials(static_cast<int>(modem)));
        }
        m_simulators.clear();
        drevant::CModemThread::SetWaitScale(1.0);
    }

    int Dials(int modem) const
    {
        std::ifstream transcript(SimulatorFolder(modem) / "transcript.txt");
        int dials = 0;
        for (std::string line; std::getline(transcript, line);) {
            dials += line.rfind("office> ", 0) == 0 && line.find("ATD") != std::string::npos ? 1 : 0;
        }
        return dials;
    }

    fs::path m_root;
    Plan m_plan;
    std::vector<COleDateTime> m_slots;
    std::vector<std::unique_ptr<unitsim::UnitSimProcess>> m_simulators;
    std::unique_ptr<COrbelApp> m_program;
    programtest::BoxAnswerer m_boxes;
    Figures m_figures;
};

}  // namespace kovra::loadrun
