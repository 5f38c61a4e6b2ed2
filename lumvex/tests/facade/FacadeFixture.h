// A facade over a small document of real collections, its own
// preferences, a recorded back end, recorded dialogs and recorded user
// services.
#pragma once

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/facade/Lumvex.h"
#include "lumvex/facade/recorded/RecordedFacadeBackEnd.h"
#include "lumvex/facade/recorded/RecordedFacadeDialogs.h"
#include "platform/dispatch/UserServices.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lumvex::testing {

// The getters hand out pointers to the members themselves, so they hold for as long as the
// document lives and must not be deleted by a caller.
struct TestDocument : IOrbelDoc {
    CVehicleCollection units;
    CUserPlaceCollection places;
    CGeofenceSetCollection geofenceSets;
    CPhonebookSetCollection phonebookSets;
    CMasterPhonebook phonebook;
    CLogScheduleCollection schedules;
    CPresetMapCollection presets;

    CVehicleCollection* GetVehicleCollection() override { return &units; }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CGeofenceSetCollection* GetGeofenceSetCollection() override { return &geofenceSets; }
    CPhonebookSetCollection* GetPhonebookSetCollection() override { return &phonebookSets; }
    CMasterPhonebook* GetMasterPhonebook() override { return &phonebook; }
    CLogScheduleCollection* GetLogScheduleCollection() override { return &schedules; }
    CPresetMapCollection* GetPresetMapCollection() override { return &presets; }

    void AddUnit(const std::string& id, const std::string& schedule = "Default")
    {
        // The number follows the count of units: the first gets 07700900110, the second
        // 07700900111. It stays at eleven digits for up to ninety units.
        auto unit = std::make_unique<CVehicle>(id, "077009001" + std::to_string(10 + units.GetVehicleCount()));
        unit->SetLogScheduleName(schedule);
        units.AddVehicle(unit);
    }
};

// Points the data root and the settings at a temporary folder for the
// test, and back afterwards.
class ScopedFolders {
public:
    ScopedFolders()
    {
        for (Saved& saved : m_saved) {
            // The value is copied at once, since the setenv below may invalidate the pointer from
            // getenv. An empty optional means the variable was not set, which differs from set but
            // empty.
            if (const char* value = std::getenv(saved.name))
                saved.value = value;
            const std::string folder = m_folder.path().toStdString() + "/" + saved.name;
            setenv(saved.name, folder.c_str(), 1);
        }
    }
    ~ScopedFolders()
    {
        for (const Saved& saved : m_saved) {
            // A variable that was not set before is removed again, not left as an empty string.
            if (saved.value)
                setenv(saved.name, saved.value->c_str(), 1);
            else
                unsetenv(saved.name);
        }
    }
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // Deleted after the destructor body, when the variables no longer name it.
    QTemporaryDir m_folder;
    Saved m_saved[2] = {{"KOVRA_HOME", {}}, {"KOVRA_CONFIG_DIR", {}}};
};

class FacadeTest : public ::testing::Test {
protected:
    FacadeTest()
    {
        // The facade is a single instance that outlives the test, while these are pointers to
        // members of the fixture. The last entry is null: no extraction source.
        CLumvex::GetInstance()->Configure({&backEnd, &dialogs, &user, nullptr});
    }
    // Runs before the members are destroyed, so the facade lets go of them while they still exist.
    ~FacadeTest() override { CLumvex::GetInstance()->Configure({}); }

    CLumvex& Facade() { return *CLumvex::GetInstance(); }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        // Keeps the second text of each message box, in the order shown; at() throws if a call
        // recorded fewer than two.
        for (const auto& call : user.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox)
                texts.push_back(call.texts.at(1));
        }
        return texts;
    }

    // Declared first, so the variables already point at the temporary folder when the document and
    // preferences are built, and are put back only after those are gone.
    ScopedFolders folders;
    TestDocument document;
    COrbelPrefs prefs;
    // Takes the document and the preferences, so it must come after both.
    RecordedFacadeBackEnd backEnd {&document, prefs};
    RecordedFacadeDialogs dialogs;
    platform::RecordingUserServices user;
};

}  // namespace lumvex::testing
