// The document over the program's host: the facade with a running engine.
// A new document, an open and a save run on the user-interface thread
// against the real modem, base-unit, log and scheduler parts; the engine
// schedules with the document's resources, and the title reaches the main
// window.
#include "drevant/tests/facade/document/DocumentFixtures.h"

#include "drevant/facade/Drevant.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include <gmock/gmock.h>

namespace drevant::test {
namespace {

TEST(DrevantDocumentHost, TheDocumentRunsOverTheStartedFacade)
{
    DocumentFolder folder;
    platform::LoopDispatcher ui;
    RecordingMainWindow mainWindow {ui};
    TestPreferences preferences;
    TestDrevant facade;
    facade.SetApplicationName("Kovra");
    facade.SetApplicationDirectory(folder.Data().string());
    CDrevantDocumentHost host(facade);
    COrbelDoc doc(host, nullptr);

    EngineStartUp engine;
    engine.modemPorts = {};
    engine.schedules = doc.GetLogScheduleCollection();
    OnUiThread(ui, [&] { facade.StartUp(&mainWindow, &doc, &preferences, engine); });
    ASSERT_NE(facade.GetEngine(), nullptr);
    // The engine schedules with the resources the document reads.
    EXPECT_EQ(facade.GetEngine()->GetResourceCollection(), doc.GetResourceCollection());

    const fs::path path = folder.Data() / FixtureName(16);
    fs::copy_file(FixturePath(FixtureName(16)), path);
    bool created = false;
    bool opened = false;
    bool saved = false;
    OnUiThread(ui, [&] {
        created = doc.OnNewDocument();
        opened = doc.OnOpenDocument(path.string());
        saved = doc.OnSaveDocument(path.string());
    });
    EXPECT_TRUE(created);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(saved);
    EXPECT_EQ(doc.GetVehicleCollection()->GetVehicleCount(), 2);
    EXPECT_EQ(mainWindow.Title(), "Kovra - " + FixtureName(16));
    EXPECT_TRUE(fs::exists(folder.Data() / "Crystal Reports" / "EventNames.sqlite"));

    OnUiThread(ui, [&] { facade.ShutDown(); });
}

}  // namespace
}  // namespace drevant::test
