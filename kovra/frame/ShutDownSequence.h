// The ordered close of the program when the main window closes.
//
// Order: the quit question (unless disabled by the developer preference, or
// the close is unattended, as on SIGTERM); from then on the close is under
// way and cannot be cancelled: special-mode units are taken out, the frame
// placement and the preferences are saved, the shut-down event is raised,
// the document is saved, the engine stops, the animations stop.
//
// Invariants:
// - The document is saved before the engine stops: it records which modems
//   were active, and the engine's stop clears that.
// - A second close request while closing (or after) does nothing, also
//   one that arrives while the quit question is open.
// - Once closing, the hourly save no longer runs.
#pragma once

namespace kovra {

class IShutDownSteps {
public:
    virtual ~IShutDownSteps() = default;
    // The quit question; false when the user cancels.
    virtual bool ConfirmQuit() = 0;
    virtual void DeleteSpecialModeUnits() = 0;
    virtual void SaveWindowPlacement() = 0;
    // The track view's last settings into the preferences, then the save.
    virtual void SavePreferences() = 0;
    virtual void NotifyShutDownEvent() = 0;
    virtual void SaveDocument() = 0;
    virtual void StopEngine() = 0;
    virtual void StopAnimations() = 0;
};

class CShutDownSequence {
public:
    enum class Asking { AskUser, Unattended };

    // True when the close went through (the frame may now be destroyed).
    bool Run(IShutDownSteps& steps, bool quitWarningDisabled, Asking asking);
    bool IsClosing() const { return m_closing; }

private:
    bool m_closing = false;
};

}  // namespace kovra
