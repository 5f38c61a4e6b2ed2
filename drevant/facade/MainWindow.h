// What the back end needs of the program's main window: its title, its
// receiver for the requests the back end makes of it (wait cursor, progress
// window, report dialog, distance from home), the user-interface thread its
// windows live on, and bringing it to the front.
//
// The main window implements it on the user-interface thread; tests give a
// recorder over a loop dispatcher.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <string>

namespace drevant {

class IMainWindow {
public:
    virtual ~IMainWindow();
    // Windows-1252 text.
    virtual void SetWindowText(const std::string& text) = 0;
    virtual platform::IDispatcher& Requests() = 0;
    virtual platform::IUserInterfaceThread& UserInterfaceThread() = 0;
    virtual void BringToForeground() = 0;
};

}  // namespace drevant
