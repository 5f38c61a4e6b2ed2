// What every facade operation works with: the back end, the dialogs and
// the user services (boxes, progress, file dialogs), and the windows the
// main frame set.
#pragma once

#include "lumvex/facade/FacadeBackEnd.h"
#include "lumvex/facade/FacadeDialogs.h"
#include "platform/dispatch/UserServices.h"

#include <string>

class COnScreenMessage;
class CVehiclePos;

namespace lumvex {

// The main map view's answers the facade forwards.
class IMainMapQueries {
public:
    virtual ~IMainMapQueries() = default;
    virtual std::string GetNearestMainRoad(const CVehiclePos& position) = 0;
    virtual double GetDistanceFromHomeLocation(const CVehiclePos& position) = 0;
    virtual double GetDistance(const CVehiclePos& from, const CVehiclePos& to) = 0;
};

// The message view's detail window for a driver message.
class IMessageViewDetails {
public:
    virtual ~IMessageViewDetails() = default;
    virtual void DisplayMoreInfoForOnScreenMessage(COnScreenMessage* message) = 0;
};

struct FacadeContext {
    IFacadeBackEnd& backEnd;
    IFacadeDialogs& dialogs;
    platform::IUserServices& user;

    void Tell(const std::string& text, const std::string& title = {}) const
    {
        user.MessageBox(title.empty() ? backEnd.ApplicationName() : title, text, platform::MessageIcon::Information,
                        platform::MessageButtons::Ok);
    }
};

}  // namespace lumvex
