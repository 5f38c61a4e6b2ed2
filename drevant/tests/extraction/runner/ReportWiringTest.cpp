// Starting the facade registers what the report framework calls back: the
// report calculations, the arbitrator's flush and the address look-up.
#include "drevant/facade/Drevant.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "platform/dispatch/UserServices.h"
#include "zentrice/reports/Zentrice.h"

#include <gtest/gtest.h>

namespace drevant::test {
namespace {

// A facade with nothing overridden, so the registrations under test are the ones its own StartUp
// makes.
struct WiredDrevant : CDrevant {};

// Asks the framework for a position report of one unit and one day. Only the result matters:
// eReportNotWritten tells that the run was refused.
CZentrice::E_ReportErrorType PositionRun()
{
    const COleDateTime day(2006, 3, 25, 0, 0, 0);
    const COleDateTime midnight(0.0);
    CZentrice request = CZentrice::ReportCentreFormat("VAN01", day, day, midnight, midnight, midnight, midnight,
                                                      false, false, false);
    request.SetSelectedUnitsInfo({"VAN01"});
    return request.CreatePositionReport(CZentrice::eDefaultDestination);
}

TEST(ReportWiring, StartUpRegistersTheFactoryTheFlusherAndTheAddressLookUp)
{
    ScopedLogStore store;
    platform::RecordingUserServices services;
    platform::SetUserServices(&services);
    // The registrations are static and outlive a test, so they are emptied first; the refusals
    // checked before StartUp depend on it.
    CZentrice::SetReportObjectFactory(nullptr);
    CZentrice::SetQueueFlushingFuncPtr(nullptr, nullptr);
    CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
    {
        // Declared in this order so that the facade is destroyed before the window and the
        // dispatcher it works with.
        platform::LoopDispatcher ui;
        RecordingMainWindow mainWindow {ui};
        WiredDrevant facade;
        EXPECT_FALSE(CZentrice::FlushPendingUnitData_Caller("VAN01"));
        EXPECT_EQ(PositionRun(), CZentrice::eReportNotWritten);  // no calculations

        EngineStartUp engine;
        engine.modemPorts = {};
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, nullptr, nullptr, engine); });
        ASSERT_NE(facade.GetLogArbitratorThread(), nullptr);
        // A unit without held messages is flushed at once.
        EXPECT_TRUE(CZentrice::FlushPendingUnitData_Caller("VAN01"));
        std::string address;
        std::string postcode;
        CZentrice::GetAddressAndPostcode_Caller(51.5, -0.1, address, postcode);
        // This text would mean that no look-up is registered; which address comes back is left
        // open.
        EXPECT_NE(address, "Address Not Setup");
        // With the calculations registered a run is no longer refused.
        EXPECT_NE(PositionRun(), CZentrice::eReportNotWritten);

        OnUiThread(ui, [&] { facade.ShutDown(); });
        // ShutDown must take the flusher back, as a later call would otherwise reach a facade that
        // is gone.
        EXPECT_FALSE(CZentrice::FlushPendingUnitData_Caller("VAN01"));
    }
    // The two other registrations are emptied by hand, so the next test finds none of this one's.
    CZentrice::SetReportObjectFactory(nullptr);
    CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
    platform::SetUserServices(nullptr);
}

}  // namespace
}  // namespace drevant::test
