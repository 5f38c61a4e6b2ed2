// A small fleet for the tote tests: real unit, schedule and resource
// collections behind the tote's document interface, a scheduler of unread
// counts, and a host that records what the tote sends.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/views/tote/ToteView.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tote::test {

// Puts a real CSuperToteView on top of an in-memory fleet so that a test can drive the view and
// read back what it shows and sends. ToteFixture fills the document with one schedule and the
// requested units, then creates the view over the document, the scheduler, the host and the
// recording user services. Tests push messages into the view, read its rows through Row, Cell,
// CellColour and CellImage, and read its outgoing traffic from RecordingHost. Creating the fixture
// does not ask for rows; the tests request a rebuild themselves.
inline constexpr const char* kScheduleName = "Daily";

struct Unit {
    std::string id;
    // An empty name leaves the unit outside any group, because AddUnit then skips AddFleetName.
    std::string fleet;  // first group name
    CVehicle::E_DataCommsMethod comms = CVehicle::eTrackBox;
};

class FakeDocument : public IToteDocument {
public:
    // Clearing present turns the unit and resource collections null together, while the schedules
    // stay available.
    CVehicleCollection* GetVehicleCollection() const override { return present ? &vehicles : nullptr; }
    CResourceCollection* GetResourceCollection() const override { return present ? &resources : nullptr; }
    CLogScheduleCollection* GetLogScheduleCollection() const override { return &schedules; }
    CUserPlaceCollection* GetUserPlaceCollection() const override { return nullptr; }
    CSetCollection* GetGeofenceSetCollection() const override { return nullptr; }

    bool present = true;
    // The getters are const but hand out non-const pointers, so the collections have to be
    // mutable.
    mutable CVehicleCollection vehicles;
    mutable CResourceCollection resources;
    mutable CLogScheduleCollection schedules;
};

class FakeScheduler : public IToteScheduler {
public:
    // An unlisted unit gives -1, which a test can tell from a listed unit with 0 unread.
    int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const override
    {
        const auto it = unread.find(unitId);
        return it == unread.end() ? -1 : it->second;
    }
    bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId) override { return --unread[unitId], true; }
    // operator[] starts an unlisted unit at 0, so its first new message makes the count 1.
    bool NotifyNewInCabMsgIsUnread(const std::string& unitId) override { return ++unread[unitId], true; }
    bool HideUnitOnMap(const std::string& unitId) override { return hidden.push_back(unitId), true; }

    std::map<std::string, int> unread;
    std::vector<std::string> hidden;
};

class RecordingHost : public IToteHost {
public:
    void SendToBackEnd(platform::AppMessage message) override { backEnd.push_back(std::move(message)); }
    void PostToBackEnd(platform::AppMessage message) override { posted.push_back(std::move(message)); }
    intptr_t SendToMainWindow(platform::AppMessage message) override
    {
        mainWindow.push_back(std::move(message));
        return mainWindowAnswer;
    }
    void SendCommandToMainWindow(unsigned command) override { commands.push_back(command); }
    void GotoUnitOnMap(const std::string& unitId, bool centre) override { gotos.emplace_back(unitId, centre); }
    bool SendSms(std::unique_ptr<CSmsSubmitPDU>& sms) override
    {
        // A full queue leaves the PDU with the caller. Otherwise the text is read before reset,
        // and the caller's pointer comes back null.
        if (smsQueueFull) {
            return false;
        }
        smsTexts.push_back(sms->GetDecodedAsText());
        sms.reset();
        return true;
    }
    std::string ApplicationName() const override { return "Kovra"; }
    COleDateTime LocalNow() const override { return now; }
    std::optional<std::string> AddressPostCodeAndRoad(double, double) const override { return address; }

    // The (unit or old path, path) pairs of 0x8210 / 0x8212, as sent.
    template <std::uint32_t Id>
    std::vector<platform::TextPair> Paths() const
    {
        std::vector<platform::TextPair> out;
        for (const auto& m : backEnd) {
            // A null payload skips the message, so the result keeps only this Id, in the order
            // sent.
            if (const platform::TextPair* paths = platform::PayloadIn<Id>(m)) {
                out.push_back(*paths);
            }
        }
        return out;
    }
    // The (unit, tick) of 0x820F, as sent.
    std::vector<std::pair<std::string, bool>> Ticks() const
    {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& m : backEnd) {
            if (const std::string* unit = platform::PayloadIn<platform::WM_APP_UNIT_LIVE_OR_DORMANT>(m)) {
                // The tick travels in lParam, where any non-zero value means ticked.
                out.emplace_back(*unit, m.lParam != 0);
            }
        }
        return out;
    }

    std::vector<platform::AppMessage> backEnd, posted, mainWindow;
    std::vector<unsigned> commands;
    std::vector<std::pair<std::string, bool>> gotos;
    intptr_t mainWindowAnswer = 0;
    bool smsQueueFull = false;
    std::vector<std::string> smsTexts;  // the texts of the SMS queued
    // An OLE date counts days, so .5 is noon. A fixed clock keeps the ages the tests compute
    // exact.
    COleDateTime now {45000.5};
    std::optional<std::string> address = "High St, AB1 2CD, A1";  // nullopt: the lookup is being set up
};

struct ToteFixture {
    // The schedule goes in first because each unit refers to it by name. OnCreate runs last, over
    // a filled document.
    explicit ToteFixture(const std::vector<Unit>& units = {})
    {
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName(kScheduleName);
        document.schedules.AddSchedule(schedule);
        for (const auto& unit : units) {
            AddUnit(unit);
        }
        document.resources.AssignVehicleCollection(&document.vehicles);
        view.OnCreate();
    }
    void AddUnit(const Unit& unit)
    {
        // The running number keeps phone numbers distinct: the first unit's end in 1000, the
        // second's in 1001.
        const int n = m_units++;
        auto vehicle = std::make_unique<CVehicle>(unit.id, "0770090" + std::to_string(1000 + n));
        vehicle->SetVoicePhoneNumber("0770080" + std::to_string(1000 + n));
        vehicle->SetLogScheduleName(kScheduleName);
        vehicle->SetDataCommsMethod(unit.comms);
        if (!unit.fleet.empty()) {
            vehicle->AddFleetName(unit.fleet);
        }
        document.vehicles.AddVehicle(vehicle);
    }
    // Dereferences the lookup directly, so the id must belong to an existing resource.
    CResource& Resource(const std::string& id) { return *document.resources.GetResourceWithName(id); }
    const platform::ui::CItemInfo* Row(const std::string& id) const
    {
        const auto* item = view.Grid().FindVehicleInList(id);
        return item != nullptr ? &item->Data() : nullptr;
    }
    std::string Cell(const std::string& id, int column) const
    {
        // Column 0 is the row's label, not a sub-item. A missing row yields a readable text
        // instead of a crash.
        const auto* row = Row(id);
        return row == nullptr ? "<no row>" : column == 0 ? row->label : row->SubItem(column);
    }
    ColorRef CellColour(const std::string& id, int column) const
    {
        // The row must exist. A cell without a colour entry reads as 0.
        const auto* row = Row(id);
        const auto it = row->cellColours.find(column);
        return it == row->cellColours.end() ? 0 : it->second;
    }
    int CellImage(const std::string& id, int column) const
    {
        const auto* row = Row(id);
        // The row must exist here too; -1 means that no image was set, unlike any real image
        // index.
        const auto it = row->cellImages.find(column);
        return it == row->cellImages.end() ? -1 : it->second;
    }

    int m_units = 0;
    FakeDocument document;
    FakeScheduler scheduler;
    RecordingHost host;
    platform::RecordingUserServices ui;
    // Declared last because it is built from the four members above, and so it is also destroyed
    // before them. It is mutable so that the const readers can reach its grid.
    mutable CSuperToteView view {document, scheduler, host, ui};
};

}  // namespace tote::test
