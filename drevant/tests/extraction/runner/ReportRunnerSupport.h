// Helpers of the report runner tests: a facade whose framework runs and
// flushes are recorded (and scripted), a main frame and a user interface
// that write what they were asked into one ordered list of events, and a
// fixture over a private data root with a document.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/tests/facade/document/DocumentTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace drevant::test {

// What the user saw and the main frame was asked, in order: "cursor on",
// "cursor off", "progress <caption>", "progress removed", "handler",
// "viewer <kind>", "box <caption>: <text>", "run <name>", "flush <unit>".
class ReportEvents {
public:
    void Add(std::string event)
    {
        std::lock_guard guard(m_lock);
        m_events.push_back(std::move(event));
    }
    std::vector<std::string> All() const
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    // The events that start with `prefix`.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& event : All())
            if (event.rfind(prefix, 0) == 0) found.push_back(event);
        return found;
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_events.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
};

// The main frame's receiver of the report requests; the report dialog
// answers `viewerAnswer`, or the kind asked for.
class RecordingFrame final : public platform::IDispatcher {
public:
    explicit RecordingFrame(ReportEvents& events) : m_events(events) {}
    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        switch (message.id) {
        case platform::WM_APP_WAIT_CURSOR: m_events.Add(message.wParam != 0 ? "cursor on" : "cursor off"); break;
        case platform::WM_APP_SETUP_PROGRESS_WINDOW:
            m_events.Add("progress " + *platform::PayloadIn<platform::WM_APP_SETUP_PROGRESS_WINDOW>(message));
            break;
        case platform::WM_APP_REMOVE_PROGRESS_WINDOW: m_events.Add("progress removed"); break;
        case platform::WM_APP_PROGRESS_HANDLER: m_events.Add("handler"); break;
        case platform::WM_APP_SHOW_REPORT_DIALOG:
            m_events.Add("viewer " + std::to_string(message.wParam));
            return viewerAnswer ? *viewerAnswer : message.wParam;
        default: break;
        }
        return 0;
    }
    std::optional<int> viewerAnswer;

private:
    ReportEvents& m_events;
};

// The user-services recorder that also writes its message boxes into the
// events.
class RecordingUi final : public platform::RecordingUserServices {
public:
    explicit RecordingUi(ReportEvents& events) : m_events(events) {}
    platform::MessageAnswer MessageBox(const std::string& title, const std::string& text, platform::MessageIcon icon,
                                       platform::MessageButtons buttons) override
    {
        m_events.Add("box " + title + ": " + text);
        return RecordingUserServices::MessageBox(title, text, icon, buttons);
    }

private:
    ReportEvents& m_events;
};

// One framework request as it was run.
struct RecordedRun {
    std::string name;
    CZentrice request;
};

// A facade whose framework runs are recorded and answer `result` (or run for
// real with `realRuns`), and whose flushes are recorded and answer
// `flushSucceeds`.
class ReportDrevant : public CDrevant {
public:
    explicit ReportDrevant(ReportEvents& events) : m_events(events) {}

    using CDrevant::ConvertTimes2Chunks;
    using CDrevant::ExtractToFile;
    using CDrevant::ExtractToNMEAFile;
    using CDrevant::PopulateMapWithEmissionNames;
    using CDrevant::ReportDatabasePath;
    using CDrevant::ReportTitle;
    using CDrevant::SetReportDocument;

    bool FlushUnitQueueBeforeReport(const std::string& unitId) override
    {
        m_events.Add("flush " + unitId);
        return flushSucceeds;
    }
    CZentrice::E_ReportErrorType RunReportRequest(const char* runName, CZentrice& request,
                                                  const ReportRun& run) override
    {
        m_events.Add(std::string("run ") + runName);
        runs.push_back({runName, request});
        if (duringRun) duringRun();
        return realRuns ? CDrevant::RunReportRequest(runName, request, run) : result;
    }

    std::vector<RecordedRun> runs;
    CZentrice::E_ReportErrorType result = CZentrice::eReportWritten;
    bool realRuns = false;
    bool flushSucceeds = true;
    std::function<void()> duringRun;

private:
    ReportEvents& m_events;
};

// The start-report arguments the tests vary; the rest take the report
// centre's defaults (no shift, no period times, local time, 25 to 27 March
// 2006).
struct StartArguments {
    std::vector<std::string> units {"TRUCK01"};
    COleDateTime firstDay {2006, 3, 25, 0, 0, 0};
    COleDateTime lastDay {2006, 3, 27, 0, 0, 0};
    COleDateTime startTime {0.0};
    COleDateTime endTime {0.0};
    COleDateTime shiftStart {0.0};
    COleDateTime shiftEnd {0.0};
    bool useShift = false;
    bool usePeriodTimes = false;
    bool local = true;
    bool geoReference = false;
    double metres = 0.0;
    std::vector<CDriverDetails> drivers;
    const CUserPlace* place = nullptr;
    CReportDisplayInfo::E_IdlingDisplayMode idling = CReportDisplayInfo::eIdlingDisplayDefault;
    CReportCalculationInfo calculation;
};

class ReportRunnerFixture : public ::testing::Test {
protected:
    ReportRunnerFixture()
    {
        platform::SetUserServices(&ui);
        facade.MainFrame().SetMainFrame(&frame);
        facade.SetReportDocument(&document);
    }
    ~ReportRunnerFixture() override { platform::SetUserServices(nullptr); }

    void Start(int id, const StartArguments& a = {})
    {
        facade.StartReport(id, a.units, a.firstDay, a.lastDay, a.startTime, a.endTime, a.shiftStart, a.shiftEnd,
                           a.useShift, a.usePeriodTimes, a.local, a.geoReference, a.metres, a.drivers, a.place,
                           a.idling, a.calculation);
    }
    void AddUnit(const std::string& id, const std::string& fleetPath, bool trailer = false)
    {
        auto unit = std::make_unique<CVehicle>(id, "0777" + id);
        if (!fleetPath.empty()) unit->AddFleetName(fleetPath);
        if (trailer) unit->SetTrailerUnit(true);
        document.GetVehicleCollection()->AddVehicle(unit);
    }
    // The application log's lines written by the report runner, from the
    // function's name on.
    static std::vector<std::string> RunnerLog()
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        std::vector<std::string> found;
        for (const auto& line : lines) {
            const std::size_t at = line.find("CDrevant::");
            if (at != std::string::npos) found.push_back(line.substr(at));
        }
        return found;
    }
    static bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    logdb_test::ScopedStore store;
    ReportEvents events;
    RecordingUi ui {events};
    RecordingFrame frame {events};
    RecordingHost host {store.Root()};
    COrbelDoc document {host, nullptr};
    ReportDrevant facade {events};
};

}  // namespace drevant::test
