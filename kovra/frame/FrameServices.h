// What the frame's message dispatch and command bindings reach outside the
// frame: the user-interface facade, the back end's relay and fleet model,
// the main map view, the preferences they read and the sounds they play.
// Every member may be left empty; an empty one acts as "not there" (no map
// view, preference off, nothing to step).
#pragma once

#include "kovra/frame/FrameSounds.h"
#include "lumvex/facade/FacadeOperations.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/map/MapGeometry.h"

#include <functional>
#include <string>

namespace kovra {

struct FrameServices {
    lumvex::IFacadeOperations* facade = nullptr;  // null: a stand-in answers
    platform::IDispatcher* relay = nullptr;       // the back end's window-message relay
    ISoundSink* sounds = nullptr;                 // null: silent

    // The main map view: whether one exists, and a send to it.
    std::function<bool()> hasMapView {};
    std::function<intptr_t(platform::AppMessage)> sendToMapView {};

    // The back end's fleet model and scheduler.
    std::function<void(bool)> notifyVehicleCollectionChanged {};
    std::function<long(const std::string&)> selectResourceInMap {};
    std::function<bool()> anyUnreadInCabMessages {};
    // Stores the rectangle as a preset map (the collection asks the name).
    std::function<void(const platform::GeoRect&)> addPresetMap {};

    // Preferences.
    std::function<bool()> beepOnIncomingMessage {};
    std::function<bool()> showOnIncomingMessage {};

    // The track replay view's step.
    std::function<void()> replayStep {};
    // The overview map view's own command handling (48110 to 48121).
    std::function<void(unsigned)> overviewCommand {};

    // Files the Help and Tools items open, and the opener (the desktop's
    // by default); the opener answers false when the file could not open.
    std::function<std::string()> userGuideFile {};
    std::function<std::string()> driversFile {};
    std::function<bool(const std::string&)> openFile {};
    std::function<std::string()> applicationName {};

    // Seconds on a steady clock (the test alarm's five seconds); empty: the
    // system's.
    std::function<double()> steadySeconds {};

    // The phone configuration tool over the document's units; empty: not
    // available.
    std::function<void()> phoneTool {};
};

}  // namespace kovra
