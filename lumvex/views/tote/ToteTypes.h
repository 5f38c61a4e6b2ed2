// What the tote (the fleet status board) needs from the rest of the
// program, as small interfaces the main frame implements: the fleet
// document's collections, the call scheduler's per-unit counters, and the
// windows and back end it talks to. Tests and the demo feed them with
// generated data; the program wires the real document, scheduler and
// facade in.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLogScheduleCollection;
class CResourceCollection;
class CSetCollection;
class CSmsSubmitPDU;
class CUserPlaceCollection;
class CVehicleCollection;
class CVehiclePos;

namespace tote {

using ColorRef = std::uint32_t;  // 0x00BBGGRR

constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Columns of the board.
inline constexpr int s_iVehicleIdColumn = 0;
inline constexpr int s_iInboxColumn = 1;
inline constexpr int s_iOutboxColumn = 2;
inline constexpr int s_iLastKnownColumn = 3;
inline constexpr int s_iCallStatusColumn = 4;
inline constexpr int s_iLastCallCompletionColumn = 5;
inline constexpr int s_iLastCallRetryColumn = 6;
inline constexpr int s_iNextCallColumn = 7;
inline constexpr int kColumnCount = 8;
// How the hang-up and next-call columns write a time.
inline constexpr const char* kDateTimeFormat = "%c";

// Images of the board's image list.
inline constexpr int s_iOpenFolderImage = 0;
inline constexpr int s_iClosedFolderImage = 1;
inline constexpr int s_iLorryImage = 2;
inline constexpr int s_iRootImage = 4;
inline constexpr int s_iYellowEnvelopeImage = 5;
inline constexpr int s_iRedEnvelopeImage = 6;
inline constexpr int s_iFirstSymbolImage = 9;
inline constexpr int kImageCount = 30;
inline constexpr int s_iBlankImage = 99;

// Highlights of the "Last Call Completion" cell (0: none).
inline constexpr ColorRef s_DefaultHighlightColor = 0;
inline constexpr ColorRef s_CallQueuedColour = Rgb(150, 200, 255);
inline constexpr ColorRef s_BadCallCompletionColour = Rgb(255, 255, 150);
inline constexpr ColorRef s_InProgressColour = Rgb(150, 255, 150);
inline constexpr ColorRef s_EmergencyCallReceivedColour = Rgb(255, 140, 140);
inline constexpr ColorRef s_MissingFixesReceivedColour = Rgb(255, 150, 0);
inline constexpr ColorRef s_TrovexRejectionColour = Rgb(200, 150, 200);
inline constexpr ColorRef s_EventColor = Rgb(255, 200, 200);
inline constexpr ColorRef s_FleetTextColour = Rgb(0, 0, 255);
inline constexpr ColorRef s_WindowTextColour = Rgb(0, 0, 0);

// The fleet document's collections the board reads (null: none yet).
class IToteDocument {
public:
    virtual ~IToteDocument() = default;
    virtual CVehicleCollection* GetVehicleCollection() const = 0;
    virtual CResourceCollection* GetResourceCollection() const = 0;
    virtual CLogScheduleCollection* GetLogScheduleCollection() const = 0;
    virtual CUserPlaceCollection* GetUserPlaceCollection() const = 0;
    virtual CSetCollection* GetGeofenceSetCollection() const = 0;
};

// The call scheduler's per-unit counters and map switch.
class IToteScheduler {
public:
    virtual ~IToteScheduler() = default;
    // -1 for a unit without a resource.
    virtual int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const = 0;
    virtual bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId) = 0;
    virtual bool NotifyNewInCabMsgIsUnread(const std::string& unitId) = 0;
    virtual bool HideUnitOnMap(const std::string& unitId) = 0;
};

// The windows and the back end around the board.
class IToteHost {
public:
    virtual ~IToteHost() = default;
    // Through the back end's relay (CDrevant::SendWindowsMessage / PostWindowsMessage).
    virtual void SendToBackEnd(platform::AppMessage message) = 0;
    virtual void PostToBackEnd(platform::AppMessage message) = 0;
    virtual intptr_t SendToMainWindow(platform::AppMessage message) = 0;
    virtual void SendCommandToMainWindow(unsigned command) = 0;
    virtual void GotoUnitOnMap(const std::string& unitId, bool centre) = 0;
    // The back end's outgoing SMS queue; false when it refused the SMS,
    // which then stays with the caller.
    virtual bool SendSms(std::unique_ptr<CSmsSubmitPDU>& sms) = 0;
    virtual std::string ApplicationName() const = 0;
    virtual COleDateTime LocalNow() const = 0;
    // The address, postcode and road of a place (the address lookup);
    // nullopt while the lookup is still being set up, and then the tote is
    // sent WM_APP_REFRESH_ALL_ADDRESSES once it is ready.
    virtual std::optional<std::string> AddressPostCodeAndRoad(double latitude, double longitude) const = 0;
};

}  // namespace tote
