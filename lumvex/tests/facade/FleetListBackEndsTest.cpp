// The units and schedule lists over a real fleet document and a started
// back end: what a list accepts is held by the document, taken by the
// scheduler's resources and told to the windows; a deleted schedule's
// units move to "Default".
#include "lumvex/facade/qt/FleetListBackEnds.h"

#include "comms/fleet/VehiclePayloads.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/tests/facade/operations/StartedFacade.h"
#include "drevant/engine/scheduling/Resource.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace lumvex::testing {
namespace {

using drevant::test::OnUiThread;

// The application log and the data root as they were before the test's
// own store, put back after it is gone, for the tests that follow.
class KeptLogAndDataRoot {
public:
    KeptLogAndDataRoot()
    {
        // Tested first, because a std::string cannot be made from the null that getenv gives for
        // an unset variable.
        if (const char* home = std::getenv("KOVRA_HOME")) m_home = home;
    }
    ~KeptLogAndDataRoot()
    {
        CLog::SetLogFileName(m_log);
        if (m_home) setenv("KOVRA_HOME", m_home->c_str(), 1);
    }
    KeptLogAndDataRoot(const KeptLogAndDataRoot&) = delete;
    KeptLogAndDataRoot& operator=(const KeptLogAndDataRoot&) = delete;

private:
    std::string m_log = CLog::GetLogFileName();
    std::optional<std::string> m_home;
};

// Starts a real facade over a document with two schedules and three units, two of them on
// "Nights". Calls to the lists, start-up and shutdown go through OnUiThread; the tests then read
// the document, the resources and the messages the tote window recorded.
class FleetListBackEndsTest : public ::testing::Test {
protected:
    FleetListBackEndsTest()
    {
        // In place before the facade starts and taken away only after it has shut down, so it is
        // there throughout the facade's run.
        platform::SetUserServices(&userServices);
        // The schedules go in before the units that name them.
        for (const char* name : {"Default", "Nights"}) {
            auto schedule = std::make_unique<CLogSchedule>();
            schedule->SetScheduleName(name);
            document.GetLogScheduleCollection()->AddSchedule(schedule);
        }
        AddUnit("U1", "Nights");
        AddUnit("U2", "Default");
        AddUnit("U3", "Nights");
        // Connected before the start-up, so that no message sent from then on is missed.
        tote.Connect(facade.GetWindowsMessageRelay());
        drevant::EngineStartUp engine;
        // The engine gets the document's own collection, not a copy, so an edit through the
        // schedule list changes what the scheduler reads.
        engine.schedules = document.GetLogScheduleCollection();
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, &document, &preferences, engine); });
    }
    ~FleetListBackEndsTest() override
    {
        // The facade must stop while the document, the windows and the user services still exist;
        // the members are destroyed only after this body.
        OnUiThread(ui, [&] { facade.ShutDown(); });
        platform::SetUserServices(nullptr);
    }

    // Writes to the collection directly, past the unit back end. Units added in the constructor
    // are picked up by the start-up; one added later stays unknown to the scheduler, which the
    // deletion test relies on.
    void AddUnit(const std::string& id, const std::string& schedule)
    {
        // The count gives the last digit: U1 gets 07700900100 and U3 07700900102, eleven digits
        // for up to ten units.
        auto unit = std::make_unique<CVehicle>(id, "0770090010" + std::to_string(Units().GetVehicleCount()));
        unit->SetLogScheduleName(schedule);
        unit->SetDataCommsMethod(CVehicle::eTrovexUnit);
        Units().AddVehicle(unit);
    }
    CVehicleCollection& Units() { return *document.GetVehicleCollection(); }
    bool HasResource(const std::string& id) { return facade.GetResourceCollection()->Find(id) != nullptr; }
    // The unit must be in the document, for the result of the lookup is used unchecked.
    std::string ScheduleOf(const std::string& id) { return Units().GetVehicleWithId(id)->GetLogScheduleName(); }
    // The units whose call times the scheduler told the tote about, with
    // the schedule each is called on now (empty: none).
    std::map<std::string, std::string> RescheduledUnits() const
    {
        std::map<std::string, std::string> units;
        for (const auto& message : tote.Messages()) {
            // The payload is null for a message of another kind. A later message for the same unit
            // replaces the earlier one, so the map shows where each unit ended up, sorted by id
            // whatever the order of sending.
            if (const auto* view = platform::PayloadIn<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(message))
                units[view->identifier] = view->scheduleName;
        }
        return units;
    }

    // The order of these members matters. This one reads the log name and data root before the
    // store below changes them, and, being first, is destroyed last and restores them after the
    // store is gone.
    KeptLogAndDataRoot kept;
    drevant::test::ScopedLogStore store;
    platform::RecordingUserServices userServices;
    platform::LoopDispatcher ui;
    drevant::test::RecordingMainWindow mainWindow {ui};
    drevant::test::FacadePreferences preferences;
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc document {host, nullptr};
    drevant::test::FacadeUnderTest facade;
    drevant::test::RecordingWindow tote {ui, platform::AppWindow::ToteView};
    // Both back ends work through the facade, so they are declared after it.
    CDrevantUnitListBackEnd unitBackEnd {facade};
    CDrevantScheduleListBackEnd scheduleBackEnd {facade};
};

TEST_F(FleetListBackEndsTest, ANewUnitIsScheduledAndAnEditIsStoredOnceAndToldToTheTote)
{
    std::string voice = "07700900777";
    // One callback plays the editor for both steps. An empty id marks a new unit, which gets its
    // id, number and schedule; an edited one keeps them. The voice number is captured by
    // reference, so the value set before each step is the one entered.
    unitslist::CUnitList list(Units(), unitBackEnd, [&](CVehicle& copy, const std::string&, int) {
        if (copy.GetUniqueId().empty()) {
            copy.SetUniqueId("U9");
            copy.SetDataPhoneNumber("07700900199");
            copy.SetLogScheduleName("Default");
        }
        copy.SetVoicePhoneNumber(voice);
        return true;
    });
    OnUiThread(ui, [&] { list.NewUnit(); });
    ASSERT_NE(Units().GetVehicleWithId("U9"), nullptr);
    EXPECT_TRUE(HasResource("U9"));

    voice = "07700900888";
    list.SetSelectedId("U9");
    OnUiThread(ui, [&] { list.EditUnit(); });
    EXPECT_EQ(Units().GetVehicleWithId("U9")->GetVoicePhoneNumber(), "07700900888");
    // Three units from the fixture and U9: the edit replaced the stored unit and did not add a
    // second.
    EXPECT_EQ(Units().GetVehicleCount(), 4);
    const auto seen = tote.Messages();
    // Searched from the end, so that an update sent when the unit was added is not taken for the
    // one the edit sent.
    const auto updated = std::find_if(seen.rbegin(), seen.rend(),
                                      [](const auto& m) { return m.id == platform::WM_APP_UNIT_UPDATED; });
    ASSERT_NE(updated, seen.rend());
    const auto* copy = platform::PayloadIn<platform::WM_APP_UNIT_UPDATED>(*updated);
    ASSERT_NE(copy, nullptr);
    // The message carries the unit behind a pointer of its own, hence the two dereferences.
    EXPECT_EQ((*copy)->GetVoicePhoneNumber(), "07700900888");
}

TEST_F(FleetListBackEndsTest, ADeletedUnitLeavesTheDocumentWithOrWithoutAResource)
{
    AddUnit("U7", "Default");  // never told to the scheduler: no resource
    ASSERT_FALSE(HasResource("U7"));
    unitslist::CUnitList list(Units(), unitBackEnd, [](CVehicle&, const std::string&, int) { return false; });
    for (const char* id : {"U2", "U7"}) {
        // The deletion asks for confirmation, so its answer is queued beforehand, one for each
        // pass.
        userServices.QueueMessageAnswer(platform::MessageAnswer::Yes);
        list.SetSelectedId(id);
        OnUiThread(ui, [&] { list.DeleteUnit(); });
        EXPECT_EQ(Units().GetVehicleWithId(id), nullptr) << id;
        EXPECT_FALSE(HasResource(id)) << id;
    }
    // Only the chosen units lost their resources.
    EXPECT_TRUE(HasResource("U1"));
}

TEST_F(FleetListBackEndsTest, AnEditedScheduleReschedulesOnlyItsUnits)
{
    // The callback stands for the editor: it changes one value and accepts.
    schedulelist::CScheduleList list(*document.GetLogScheduleCollection(), scheduleBackEnd,
                                     [](scheduleedit::ScheduleEditValues& values) {
                                         values.retryWait = 17;
                                         return true;
                                     });
    list.SetSelectedName("Nights");
    OnUiThread(ui, [&] { list.EditSchedule(); });
    EXPECT_EQ(document.GetLogScheduleCollection()->GetScheduleWithName("Nights")->GetRetryWaitPeriod(), 17u);
    // Comparing the whole map also catches a unit too many: U2 is on "Default" and must not
    // appear.
    EXPECT_EQ(RescheduledUnits(), (std::map<std::string, std::string> {{"U1", "Nights"}, {"U3", "Nights"}}));
}

TEST_F(FleetListBackEndsTest, ADeletedSchedulesUnitsMoveToDefaultAfterTheSchedulerWasTold)
{
    schedulelist::CScheduleList list(*document.GetLogScheduleCollection(), scheduleBackEnd,
                                     [](scheduleedit::ScheduleEditValues&) { return false; });
    userServices.QueueMessageAnswer(platform::MessageAnswer::Yes);
    list.SetSelectedName("Nights");
    OnUiThread(ui, [&] { list.DeleteSchedule(); });
    EXPECT_EQ(document.GetLogScheduleCollection()->GetScheduleWithName("Nights"), nullptr);
    // Document and messages differ on purpose: the document has U1 and U3 on "Default", while the
    // last message about each carries an empty schedule name. Had they been rescheduled on
    // "Default" afterwards, RescheduledUnits would show that name instead.
    EXPECT_EQ(ScheduleOf("U1"), "Default");
    EXPECT_EQ(ScheduleOf("U3"), "Default");
    EXPECT_EQ(ScheduleOf("U2"), "Default");
    // The scheduler stopped calling them on the deleted schedule.
    EXPECT_EQ(RescheduledUnits(), (std::map<std::string, std::string> {{"U1", ""}, {"U3", ""}}));
}

TEST_F(FleetListBackEndsTest, CallNowQueuesOneRequestForTheUnit)
{
    OnUiThread(ui, [&] { unitBackEnd.CallUnitNow("U2"); });
    // The empty call queues up behind the request that the first call posted; without it the count
    // could be read too early.
    OnUiThread(ui, [] {});  // the posted request has been handled
    EXPECT_EQ(facade.GetCallRequestQueue()->GetCount(), 1u);
}

}  // namespace
}  // namespace lumvex::testing
