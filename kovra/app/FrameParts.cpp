/*
 * Fills one FrameServices record with small functions over the back end singleton, the document
 * and the map window, then builds the frame's dispatcher and its command bindings from that
 * record. The functions look up their targets when called, so a scheduler that appears later, or a
 * preference changed while the program runs, is seen at the next call. They hold the document, the
 * map window and this object by reference or bare pointer, so those must outlive the dispatcher
 * and the bindings.
 */
#include "kovra/app/FrameParts.h"

#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/frame/DocumentOpener.h"
#include "kovra/frame/MainFrame.h"
#include "kovra/frame/PhoneToolLaunch.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/paths/DataPaths.h"
#include "platform/paths/ShippedFiles.h"

namespace kovra {

namespace {
drevant::CDrevant& BackEnd() { return drevant::CDrevant::GetInstance(); }
}  // namespace

std::string UserGuideFile()
{
    const std::filesystem::path guide = platform::ShippedFile(kUserGuideName);
    return guide.empty() ? std::string(kUserGuideName) : guide.string();
}

// The sound sink is settled in the initialiser list because Services() below already takes its
// bare pointer. Declared first, it is also destroyed after the dispatcher and the bindings.
CFrameParts::CFrameParts(CMainFrame& frame, drevant::COrbelDoc& document, CMainMapWindow* mapWindow,
                         lumvex::IFacadeOperations* facade, std::function<void(unsigned)> overviewCommand,
                         std::function<void()> replayStep, std::unique_ptr<ISoundSink> sounds)
    : m_sounds(sounds ? std::move(sounds) : MakeQtSoundSink()), m_phoneCallbacks(BackEnd())
{
    FrameServices services =
        Services(document, mapWindow, facade, std::move(overviewCommand), std::move(replayStep));
    // Set here and not in Services(), which is not given the frame that OpenDocument needs.
    services.openFile = [&frame](const std::string& path) { return OpenDocument(path, &frame); };
    m_dispatch = std::make_unique<CFrameDispatch>(frame, services);
    // The record is moved only at this last use; building the bindings first would leave the
    // dispatcher with moved-from functions.
    m_commands = std::make_unique<CFrameCommandBindings>(frame, *m_dispatch, std::move(services));
}

CFrameParts::~CFrameParts() = default;

FrameServices CFrameParts::Services(drevant::COrbelDoc& document, CMainMapWindow* mapWindow,
                                    lumvex::IFacadeOperations* facade, std::function<void(unsigned)> overviewCommand,
                                    std::function<void()> replayStep)
{
    FrameServices services;
    services.facade = facade;
    services.overviewCommand = std::move(overviewCommand);
    services.replayStep = std::move(replayStep);
    services.relay = &BackEnd().GetWindowsMessageRelay();
    services.sounds = m_sounds.get();
    services.hasMapView = [mapWindow] { return mapWindow != nullptr; };
    // Needs a map window: it is used here without a check, and hasMapView tells whether there is
    // one.
    services.sendToMapView = [mapWindow](platform::AppMessage message) -> intptr_t {
        // The payload is itself a pointer to the caller's rectangle. A null one is skipped, yet
        // the message still counts as answered and gives 1.
        if (const auto* bounds = platform::PayloadIn<platform::WM_APP_GET_VIEW_PORT>(message)) {
            // The map window answers the view's bounds itself.
            if (*bounds != nullptr) **bounds = mapWindow->MapControl().GetBounds();
            return 1;
        }
        return mapWindow->ForwardToView(false, std::move(message));
    };
    services.notifyVehicleCollectionChanged = [](bool leaveSchedulerOut) {
        BackEnd().NotifyVehicleCollectionChanged(leaveSchedulerOut);
    };
    // Gives 0 when there is no scheduler thread, the same type of answer as the scheduler's own.
    services.selectResourceInMap = [](const std::string& unit) -> long {
        auto* scheduler = BackEnd().GetCallSchedulerThread();
        return scheduler != nullptr ? scheduler->SelectResourceInMap(unit) : 0;
    };
    services.anyUnreadInCabMessages = [&document] {
        return document.GetResourceCollection()->AreThereAnyUnreadInCabMsgs();
    };
    services.addPresetMap = [&document](const platform::GeoRect& bounds) {
        document.GetPresetMapCollection()->AddPresetMap(bounds, std::string());
    };
    services.beepOnIncomingMessage = [] { return OrbelPrefs.BeepOnIncomingDriverMsg.load() != 0; };
    services.showOnIncomingMessage = [] { return OrbelPrefs.MakeAppVisibleOnIncomingDriverMsg.load() != 0; };
    services.userGuideFile = UserGuideFile;
    services.driversFile = [] { return BackEnd().Files().GetDriversFilename(); };
    services.applicationName = [] { return BackEnd().GetApplicationName(); };
    // The unit list is made afresh from the vehicle collection at each launch, while the callbacks
    // are the one member object, which is why this object is captured.
    services.phoneTool = [this, &document] {
        RunPhoneTool(platform::DataRoot() / kPhoneToolStoreFile, m_phoneCallbacks,
                     PhoneToolUnits(*document.GetVehicleCollection()));
    };
    return services;
}

}  // namespace kovra
