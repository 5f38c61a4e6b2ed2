/*
 * Finds the text that belongs to a message code and shows it in a warning box with an OK button.
 * DisplayMessage looks the code up in a fixed table, fills in the caller's text where the message
 * needs it and hands the result to Show; DisplayGpsWarning goes to Show directly. No state is kept
 * between calls.
 */
#include "pallast/tool/MptpDisplayMessageBox.h"

#include "platform/dispatch/UserServices.h"

#include <array>
#include <utility>

namespace {

// The size has to match the rows: a larger size would leave a last entry with code 0, and code 0
// would then open a box instead of showing nothing.
constexpr std::array<std::pair<int, std::string_view>, 13> kMessages{{
    {CMptpDisplayMessageBox::eNameInGroupUsed, "Name already used with this Group"},
    {CMptpDisplayMessageBox::eGroupUsed, "Group already used"},
    {CMptpDisplayMessageBox::ePhoneUsed, "Phone Number already used"},
    {CMptpDisplayMessageBox::eNothingToEdit, "No item selected to edit"},
    {CMptpDisplayMessageBox::eNothingToDelete, "No item selected to delete"},
    {CMptpDisplayMessageBox::eNothingToReset, "No item selected to reset"},
    {CMptpDisplayMessageBox::eNothingToUndo, "No item selected to undo"},
    {CMptpDisplayMessageBox::eCannotSendToGroup, "Cannot send to a Group"},
    {CMptpDisplayMessageBox::eNoChanges, "Sending not required, no changes"},
    {CMptpDisplayMessageBox::eNothingToLoadTo, "No item selected to load new settings to"},
    {CMptpDisplayMessageBox::eNothingToLoadFrom, "No item selected to load new settings from"},
    {CMptpDisplayMessageBox::eSendFailed, "There was an error sending to '%s', Message was not sent"},
    {CMptpDisplayMessageBox::eNothingToSend, "No unit selected to send"},
}};

constexpr std::string_view kGpsWarning = "Warning: GPS has been turned off\n Units position no longer available";

}  // namespace

void CMptpDisplayMessageBox::Show(const std::string& text)
{
    platform::UserServices().MessageBox(std::string(kTitle), text, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
}

void CMptpDisplayMessageBox::DisplayMessage(int code, const std::string& text) const
{
    for (const auto& [number, message] : kMessages) {
        if (number != code) continue;
        if (code == eSendFailed) {
            std::string filled(message);
            // The text of code 13 must keep its %s: without it find returns npos and replace
            // throws. With text "Van 2" the box names 'Van 2' as the unit not reached.
            filled.replace(filled.find("%s"), 2, text);
            Show(filled);
        } else {
            Show(std::string(message));
        }
        return;
    }
}

void CMptpDisplayMessageBox::DisplayGpsWarning(int value) const
{
    if (value == 0) Show(std::string(kGpsWarning));
}
