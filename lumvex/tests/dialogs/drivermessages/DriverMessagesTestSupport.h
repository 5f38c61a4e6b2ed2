// A small fleet for the driver-message tests: a document with real unit,
// preset and driver-preset collections, and a back-end host that records
// what the composer posts.
#pragma once

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/DriverPresets.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/drivermessages/composer/InCabComposer.h"
#include "platform/dispatch/UserServices.h"

#include <memory>
#include <string>
#include <vector>

namespace drivermessages::test {

class FakeDocument : public IOrbelDoc {
public:
    CVehicleCollection* GetVehicleCollection() override { return &vehicles; }
    CBasePresetCollection* GetBasePresetCollection() override { return &presets; }
    CDriverPresetCollection* GetDriverPresetCollection() override { return &driverPresets; }

    void AddUnit(const std::string& id, const std::string& fleet,
                 CVehicle::E_MultipleBasestationMode mode = CVehicle::ePrimary)
    {
        auto unit = std::make_unique<CVehicle>(id, "0770090" + std::to_string(1000 + ++m_count));
        unit->AddFleetName(fleet);
        unit->SetMultipleBaseStationMode(mode);
        vehicles.AddVehicle(unit);
    }
    // Driver preset `slot`: enabled with the text, a report when `report`;
    // as stored, not marked modified.
    void SetDriverPreset(int slot, const std::string& text, bool report = false)
    {
        CDriverPresetMessage preset(slot);
        preset.SetPresetText(text);
        preset.SetEnabled(!text.empty());
        preset.SetPermitUnsolicited(report);
        preset.ClearModified();
        driverPresets.Replace(preset);
    }

    CVehicleCollection vehicles;
    CBasePresetCollection presets;
    CDriverPresetCollection driverPresets;

private:
    int m_count = 0;
};

class RecordingComposerHost : public IComposerHost {
public:
    bool HasLowPriorityCallBackModem() const override { return modem; }
    void PostToBackEnd(platform::AppMessage message) override { posted.push_back(std::move(message)); }

    bool modem = true;
    std::vector<platform::AppMessage> posted;
};

// Installs a recorder as the user services for the test's lifetime.
class RecordedUi {
public:
    RecordedUi() { platform::SetUserServices(&recorder); }
    ~RecordedUi() { platform::SetUserServices(nullptr); }
    RecordedUi(const RecordedUi&) = delete;
    RecordedUi& operator=(const RecordedUi&) = delete;

    std::vector<std::string> Texts() const { return recorder.MessageBoxTexts(); }
    platform::RecordingUserServices recorder;
};

}  // namespace drivermessages::test
