#include "kovra/frame/ShutDownSequence.h"

namespace kovra {

bool CShutDownSequence::Run(IShutDownSteps& steps, bool quitWarningDisabled, Asking asking)
{
    if (m_closing) {
        return false;
    }
    if (asking == Asking::AskUser && !quitWarningDisabled) {
        // An unattended close (SIGTERM) may run while the question is open.
        if (!steps.ConfirmQuit() || m_closing) {
            return false;
        }
    }
    m_closing = true;
    steps.DeleteSpecialModeUnits();
    steps.SaveWindowPlacement();
    steps.SavePreferences();
    steps.NotifyShutDownEvent();
    steps.SaveDocument();
    steps.StopEngine();
    steps.StopAnimations();
    return true;
}

}  // namespace kovra
