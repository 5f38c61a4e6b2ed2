// The message boxes the settings dialogs show, through the user services so
// that tests record them. Every box carries the application's name as its
// title.
#pragma once

#include "platform/dispatch/UserServices.h"

#include <string>

namespace settingsdlg {

inline constexpr const char* kApplicationName = "KOVRA";

inline void Tell(const std::string& text, platform::MessageIcon icon = platform::MessageIcon::Information)
{
    platform::UserServices().MessageBox(kApplicationName, text, icon, platform::MessageButtons::Ok);
}

// A question with Yes and No; true for Yes.
inline bool AskYesNo(const std::string& text)
{
    return platform::UserServices().MessageBox(kApplicationName, text, platform::MessageIcon::Question,
                                               platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

}  // namespace settingsdlg
