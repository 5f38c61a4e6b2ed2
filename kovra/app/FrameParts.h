// The main frame's message dispatch and menu commands over the program's
// real parts: the back end's relay, scheduler and files, the document's
// units, presets and unread messages, the main map window, the
// preferences, Qt Multimedia's sounds and the phone configuration tool.
//
// Invariants: built after the frame and the map window, destroyed before
// them; a null facade means the stand-in answers the facade's numbers.
#pragma once

#include "drevant/facade/phonetool/OrbelPallastCallbacks.h"
#include "kovra/frame/FrameCommandBindings.h"
#include "kovra/frame/FrameDispatch.h"

#include <functional>
#include <memory>
#include <string>

class CMainMapWindow;

namespace drevant {
class COrbelDoc;
}

namespace kovra {

class CMainFrame;

// The user guide that Help > User Guide opens: the guide the program ships,
// found in its resources folder (build tree or installed); where it is not
// found, the name looked for, so that the error names the missing file.
inline constexpr const char* kUserGuideName = "guide/UserGuide.html";
std::string UserGuideFile();

class CFrameParts {
public:
    // overviewCommand: runs one of the overview's commands; replayStep: one
    // tick of the track replay (empty: none); sounds: where the frame plays
    // (null: Qt Multimedia).
    CFrameParts(CMainFrame& frame, drevant::COrbelDoc& document, CMainMapWindow* mapWindow,
                lumvex::IFacadeOperations* facade = nullptr, std::function<void(unsigned)> overviewCommand = {},
                std::function<void()> replayStep = {}, std::unique_ptr<ISoundSink> sounds = nullptr);
    ~CFrameParts();

    CFrameDispatch& Dispatch() { return *m_dispatch; }

private:
    FrameServices Services(drevant::COrbelDoc& document, CMainMapWindow* mapWindow,
                           lumvex::IFacadeOperations* facade, std::function<void(unsigned)> overviewCommand,
                           std::function<void()> replayStep);

    std::unique_ptr<ISoundSink> m_sounds;
    drevant::COrbelPallastCallbacks m_phoneCallbacks;
    std::unique_ptr<CFrameDispatch> m_dispatch;
    std::unique_ptr<CFrameCommandBindings> m_commands;
};

}  // namespace kovra
