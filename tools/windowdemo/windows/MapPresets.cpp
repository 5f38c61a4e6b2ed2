// "mappresets": the map presets window over a collection of generated
// preset map views; "Save Current..." adds one as the main frame would.
#include "tools/windowdemo/DemoRegistry.h"

#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "lumvex/dialogs/mappresets/MapPresetsDialog.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/ListCtrl.h"

#include <memory>
#include <string>

namespace {

// The main frame's side of the window's messages.
class DemoFrame : public platform::IDispatcher {
public:
    explicit DemoFrame(CPresetMapCollection& collection) : m_collection(collection) {}
    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        if (message.id == platform::WM_APP_SAVE_MAP_AS_PRESET) {
            m_collection.AddPresetMap({-2, 52, -1, 53}, "Current map " + std::to_string(++m_saved));
        }
        return 0;
    }

private:
    CPresetMapCollection& m_collection;
    int m_saved = 0;
};

std::unique_ptr<CPresetMapCollection> DemoPresets()
{
    auto collection = std::make_unique<CPresetMapCollection>();
    const char* names[] = {"Birmingham centre", "M6 corridor", "Black Country", "Coventry depot", "West Midlands"};
    double west = -2.2;
    for (const char* name : names) {
        collection->AddPresetMap({west, 52.3, west + 0.3, 52.6}, name);
        west += 0.15;
    }
    return collection;
}

}  // namespace

KOVRA_DEMO_WINDOW("mappresets", [](const windowdemo::DemoOptions&) -> QWidget* {
    // The document's collection and the main frame live as long as the demo.
    static std::unique_ptr<CPresetMapCollection> collection = DemoPresets();
    static DemoFrame frame(*collection);
    auto* dialog = new mappresets::CMapPresetsDialog(collection.get(), &frame, "Kovra");
    dialog->List()->SelectItem(0);
    return dialog;
});
