/*
 * Runs each dialog on the stack until it closes and turns its outcome into a plain result, where
 * false or an empty optional means the user backed out.
 */
#include "lumvex/dialogs/tote/ToteDialogs.h"

#include "lumvex/dialogs/settings/sets/SelectGeofencesDialog.h"
#include "lumvex/dialogs/tote/ChooseStringsDialog.h"
#include "lumvex/dialogs/tote/TrackingDialog.h"

bool CToteDialogs::ChooseStrings(std::vector<std::string>& labels, bool tickAll, const std::string& caption,
                                 const std::string& prompt, const std::string& preselect)
{
    CChooseStringsDialog dialog(labels, tickAll, caption, prompt, preselect, nullptr);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<tote::TrackingChoice> CToteDialogs::Tracking(int maxMessages)
{
    CTrackingDialog dialog(m_parent);
    dialog.SetMaxNumMessages(maxMessages);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // GetTriggerSpecialData() gives the message count and GetLimit() the interval in minutes: 5
    // messages one hour apart come back as {5, 60, false}.
    return tote::TrackingChoice {dialog.GetTriggerSpecialData(), dialog.GetLimit(), dialog.IsDeactivation()};
}

std::optional<tote::GeofenceChoice> CToteDialogs::ChooseGeofence(CGeofenceUpload& offer, CGeofenceUpload& choice)
{
    CSelectGeofencesDialog dialog(offer, choice, m_parent);
    // Set up before exec(), which does not return until the dialog has closed.
    dialog.AllowOnlySingleSelection();
    dialog.SetOKButtonText("Send");
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return tote::GeofenceChoice {dialog.GetInsideOutsideRadioValue(), dialog.GetMinsInterval()};
}
