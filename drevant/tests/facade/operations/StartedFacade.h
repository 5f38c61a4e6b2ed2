// A started back-end facade for the tests of its operations and handlers:
// a document of units "U1".."Un" on one schedule, the engine without modems,
// the handler window and main window on one user-interface thread, and
// windows recording what the relay brings them.
#pragma once

#include "drevant/facade/Drevant.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/DriverPresets.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace drevant::test {

// The fields are public so that a test can fill them in; each getter returns a copy of what they
// hold at the moment of the call.
class FacadePreferences final : public IFacadePreferences {
public:
    EngineSettings GetEngineSettings() const override { return settings; }
    std::string GetCompanyName() const override { return {}; }
    std::string GetSupportSmsNumber() const override { return supportNumber; }
    EngineSettings settings;
    std::string supportNumber;
};

// Hands out pointers to its own members, so it must outlive the facade that was started with it.
class UnitsDocument final : public IOrbelDoc {
public:
    CVehicleCollection* GetVehicleCollection() override { return &units; }
    CLogScheduleCollection* GetLogScheduleCollection() override { return &schedules; }
    CDriverPresetCollection* GetDriverPresetCollection() override { return &presets; }
    void AddUnit(const std::string& id, const std::string& number)
    {
        auto unit = std::make_unique<CVehicle>(id, number);
        // Must match the name of the schedule that StartedFacade's constructor adds, or the unit
        // would name a schedule the document lacks.
        unit->SetLogScheduleName("Daily");
        unit->SetDataCommsMethod(CVehicle::eTrovexUnit);
        units.AddVehicle(unit);
    }
    CVehicleCollection units;
    CLogScheduleCollection schedules;
    CDriverPresetCollection presets;
};

struct FacadeUnderTest : CDrevant {};

class StartedFacade : public ::testing::Test {
protected:
    // Connects the recording windows before any StartUp, so they can also record what is sent
    // while the facade starts.
    explicit StartedFacade(int units = 2)
    {
        platform::SetUserServices(&userServices);
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName("Daily");
        document.schedules.AddSchedule(schedule);
        // Unit 1 gets 07700900101. The counter is appended as it is, so from unit 10 on the number
        // would be one digit longer.
        for (int n = 1; n <= units; ++n) document.AddUnit("U" + std::to_string(n), "0770090010" + std::to_string(n));
        tote.Connect(facade.GetWindowsMessageRelay());
        replay.Connect(facade.GetWindowsMessageRelay());
        sms.Connect(facade.GetWindowsMessageRelay());
    }
    // Shuts the facade down on the thread that started it, and only if it was started. The user
    // services are withdrawn last, since they must stay reachable during the shutdown and the
    // recorder dies with this object.
    ~StartedFacade() override
    {
        if (m_started) OnUiThread(ui, [&] { facade.ShutDown(); });
        platform::SetUserServices(nullptr);
    }

    // Replaces the caller's modem ports and schedules; other fields of the argument reach the
    // facade as given. The destructor relies on the flag set at the end.
    void StartUp(EngineStartUp engine = {})
    {
        engine.modemPorts = {};
        engine.schedules = &document.schedules;
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, &document, &preferences, engine); });
        m_started = true;
    }

    // Sends the message to the handler window from this (worker) thread.
    intptr_t SendToHandler(platform::AppMessage message)
    {
        return facade.GetHandlerWindow()->Target().Send(std::move(message));
    }

    // Reads the file afresh on each call, so later lines are seen too; a missing file gives empty
    // text.
    std::string Log() const
    {
        std::ifstream file(store.Root() + "Application.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }

    // The order of the members matters, as they are destroyed in reverse: the windows go before
    // the facade, the facade before the document and preferences it was given, and the dispatcher
    // and log store after them.
    ScopedLogStore store;
    platform::RecordingUserServices userServices;
    platform::LoopDispatcher ui;
    RecordingMainWindow mainWindow {ui};
    FacadePreferences preferences;
    UnitsDocument document;
    FacadeUnderTest facade;
    RecordingWindow tote {ui, platform::AppWindow::ToteView};
    RecordingWindow replay {ui, platform::AppWindow::TrackReplayView};
    RecordingWindow sms {ui, platform::AppWindow::SmsHistoryWindow};

private:
    bool m_started = false;
};

}  // namespace drevant::test
