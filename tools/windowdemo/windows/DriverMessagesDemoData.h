// Generated fleet, presets and driver messages for the driver-message demo
// windows, and a back end that only logs what the windows ask of it.
#pragma once

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/drivermessages/composer/InCabComposer.h"
#include "lumvex/views/messages/MessageViewModel.h"
#include "shared/log/Log.h"
#include "tools/windowdemo/DemoData.h"

#include <QObject>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace drivermessagesdemo {

// Fills a vehicle collection, the send texts and the driver presets in its constructor, and lends
// them out through the document interface. Requests from a window are only logged, and those with
// a result answer 0. The struct also registers itself as the history's window sender, so what the
// history sends arrives in SendWindowsMessage and goes on to onHistory. FillHistory is a separate
// call, which lets a window set onHistory before the messages are logged.
struct Fleet : QObject, IOrbelDoc, drivermessages::IComposerHost, messageview::IMessageViewHost,
               drevant::histories::IWindowSender {
    Fleet(int unitCount, QObject* owner) : QObject(owner)
    {
        const char* const fleets[] = {"/Fleet:/North:/", "/Fleet:/South:/", "/Fleet:/South:/Depot:/"};
        for (int i = 0; i < unitCount; ++i) {
            auto unit = std::make_unique<CVehicle>(windowdemo::VanId(i), windowdemo::DataNumber(i));
            unit->SetDataCommsMethod(CVehicle::eTrackBox);
            // The fleet names repeat every three units: units 0 and 3 go to North, 1 to South, 2
            // to the Depot below South.
            unit->AddFleetName(fleets[i % 3]);
            // Just the fifth unit is secondary, so a fleet of fewer than five has none.
            if (i == 4) unit->SetMultipleBaseStationMode(CVehicle::eSecondary);
            vehicles.AddVehicle(unit);
        }
        presets.GetTexts() = {"Please call the office", "Return to depot\r\nwhen done", "Collect from site 4",
                              "Fuel up"};
        const char* const replies[] = {"Yes", "No", "On my way", "Running late", "Delivered"};
        // Slots 0 to 3 become plain replies; slot 4, "Delivered", is the one that permits
        // unsolicited use.
        for (int slot = 0; slot < 5; ++slot) SetDriverPreset(slot, replies[slot], slot == 4);
        history.SetWindowSender(this);
    }
    void SetDriverPreset(int slot, const std::string& text, bool report)
    {
        CDriverPresetMessage preset(slot);
        preset.SetPresetText(text);
        // An empty text leaves the slot in the collection but disabled.
        preset.SetEnabled(!text.empty());
        preset.SetPermitUnsolicited(report);
        driverPresets.Replace(preset);
    }
    // A few sent messages with replies, "YYMMDDhhmmss" serials.
    void FillHistory()
    {
        for (int i = 0; i < 4; ++i) {
            char serial[32];
            // Sixteen digits: for i = 1 the serial is 2612170900000010, twelve for date and time
            // and four more at the end.
            std::snprintf(serial, sizeof serial, "261217%02d00000010", 8 + i);
            CGsmUploadInCabFreeText sent(presets.GetTexts()[static_cast<std::size_t>(i)], true, 0x7u, i % 2 == 0, 1);
            // The serial is written straight into the raw message without its terminating null, at
            // the offset that SFreeTextRaw<111> gives; the checksum is therefore updated after
            // this and the time stamp.
            std::memcpy(sent.GetMessagePointer() + offsetof(SFreeTextRaw<111>, serial), serial, 16);
            sent.SetTimeStamp(2026, 12, 17, 8 + i, 0, 0);
            sent.UpdateCheckSum();
            history.LogOutgoingMessage(sent, "VAN01");
            history.LogOutgoingMessage(sent, "VAN02");
            // Keeps the date and time of the sent serial and changes the last four digits, so
            // 2612170900000010 is answered under 2612170900000012. The answers alternate between
            // Yes and No, five minutes past the hour, and come from VAN01 alone; VAN02 stays
            // without a reply.
            std::string reply = std::string(serial, 12) + "0012";
            history.LogIncomingMessage(CGsmDownloadCannedMessage(reply, 1 + i % 2, i % 2 ? "No" : "Yes",
                                                                 COleDateTime(2026, 12, 17, 8 + i, 5, 0), true, false),
                                       "VAN01");
        }
        // Stands on its own: the sent messages cover hours 8 to 11, so none shares this noon
        // serial, and the two closing flags are the reverse of those on the replies.
        history.LogIncomingMessage(CGsmDownloadCannedMessage("2612171200000013", 4, "Delivered",
                                                             COleDateTime(2026, 12, 17, 12, 0, 0), false, true),
                                   "VAN03");
    }

    CVehicleCollection* GetVehicleCollection() override { return &vehicles; }
    CBasePresetCollection* GetBasePresetCollection() override { return &presets; }
    CDriverPresetCollection* GetDriverPresetCollection() override { return &driverPresets; }

    bool HasLowPriorityCallBackModem() const override { return true; }
    void PostToBackEnd(platform::AppMessage message) override { Log("post", message.id); }
    std::intptr_t SendToBackEnd(platform::AppMessage message) override { return Log("send", message.id), 0; }
    std::intptr_t SendToMainWindow(platform::AppMessage message) override { return Log("main window", message.id), 0; }
    void SendCommandToMainWindow(unsigned command) override { Log("command", command); }
    void GotoUnitOnMap(const std::string& unit) override { CLog::AddToLog(CLog::Info, "demo: goto %s", unit.c_str()); }
    std::intptr_t SendWindowsMessage(platform::AppMessage message) override
    {
        // Calling an empty std::function would throw, and onHistory stays empty in windows that
        // don't set it.
        if (onHistory) onHistory(message);
        return 0;
    }
    static void Log(const char* what, unsigned id) { CLog::AddToLog(CLog::Info, "demo: %s 0x%X", what, id); }

    // Declared ahead of history, so it is destroyed after it and remains valid while the history
    // is torn down.
    std::function<void(const platform::AppMessage&)> onHistory;
    CVehicleCollection vehicles;
    CBasePresetCollection presets;
    CDriverPresetCollection driverPresets;
    COnScreenMessageHistory history;
    COrbelPrefs prefs;
};

}  // namespace drivermessagesdemo
