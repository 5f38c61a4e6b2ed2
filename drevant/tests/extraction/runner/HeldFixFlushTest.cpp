// A fix the engine's log arbitrator still holds (one that came by SMS, say)
// reaches the location text export: the runner flushes the unit's queue
// before the export reads the log files.
#include "drevant/facade/Drevant.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "platform/dispatch/UserServices.h"
#include "zentrice/reports/ReportTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace drevant::test {
namespace {

struct StartedDrevant : CDrevant {};

TEST(HeldFixFlush, TheLocationTextExportFlushesWhatTheArbitratorHolds)
{
    ScopedLogStore store;
    platform::RecordingUserServices services;
    platform::SetUserServices(&services);
    {
        platform::LoopDispatcher ui;
        RecordingMainWindow mainWindow {ui};
        StartedDrevant facade;
        EngineStartUp engine;
        engine.modemPorts = {};
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, nullptr, nullptr, engine); });
        CLogArbitratorThread* arbitrator = facade.GetLogArbitratorThread();
        ASSERT_NE(arbitrator, nullptr);

        // U9's fix, then a marker of U8's: once the marker is on disk the
        // arbitrator has taken U9's fix too (it takes them in order), and
        // holds it.
        for (const char* unit : {"U9", "U8"}) {
            auto* record = new CTraceableMessage(Fix(7, At(6, 8, 15)).get(), unit);
            ASSERT_NE(arbitrator->GetIncomingMessageQueue().Queue(record), eQueueFull);
        }
        ASSERT_TRUE(Eventually(
            [&] { return arbitrator->FlushSingleQueue("U8") && !WeeklyFixes(store.Root(), "U8").empty(); }));
        ASSERT_TRUE(WeeklyFixes(store.Root(), "U9").empty());

        const std::string path = store.Root() + "U9.txt";
        services.QueuePath(path);
        OnUiThread(ui, [&] {
            facade.StartReport(zentrice::eReportLocationToText, {"U9"}, At(6, 0), At(6, 0), COleDateTime(0.0),
                               COleDateTime(0.0), COleDateTime(0.0), COleDateTime(0.0), false, false, false, false,
                               0.0, {}, nullptr, CReportDisplayInfo::eIdlingDisplayDefault, {});
        });
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("06/03/2024\t08:15:00"), std::string::npos) << text.str();
        EXPECT_EQ(WeeklyFixes(store.Root(), "U9"), std::vector<std::uint16_t> {7});

        OnUiThread(ui, [&] { facade.ShutDown(); });
    }
    platform::SetUserServices(nullptr);
}

}  // namespace
}  // namespace drevant::test
