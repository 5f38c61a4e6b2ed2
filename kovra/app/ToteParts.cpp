/*
 * Joins the tote's model, commands and relay receiver into one object and gives the model its ways
 * out to the document, the scheduler and the host program. Calls from the model pass through small
 * adapters that look up their target at the time of the call, so a scheduler or main window that
 * appears late is found once it exists. Back-end messages come the other way, through the relay
 * slot to the receiver built on the view. The facade and the document are held by reference and
 * must outlive this object.
 */
#include "kovra/app/ToteParts.h"

#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/views/tote/ToteSchedulerAdapter.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/address/PostCode.h"
#include "shared/time/Clock.h"

#include <atomic>
#include <memory>
#include <optional>

namespace kovra {

// Holds no collection itself: each getter asks the document at the time of the call, so a
// collection that the document has replaced is not kept here.
class CToteParts::Document final : public tote::IToteDocument {
public:
    explicit Document(drevant::COrbelDoc& document) : m_document(document) {}
    CVehicleCollection* GetVehicleCollection() const override { return m_document.GetVehicleCollection(); }
    CResourceCollection* GetResourceCollection() const override { return m_document.GetResourceCollection(); }
    CLogScheduleCollection* GetLogScheduleCollection() const override
    {
        return m_document.GetLogScheduleCollection();
    }
    CUserPlaceCollection* GetUserPlaceCollection() const override { return m_document.GetUserPlaceCollection(); }
    CSetCollection* GetGeofenceSetCollection() const override { return m_document.GetGeofenceSetCollection(); }

private:
    drevant::COrbelDoc& m_document;
};

// The engine's scheduler exists only once the engine runs: until then a
// unit has no resource (-1) and no switch takes effect.
class CToteParts::Scheduler final : public tote::IToteScheduler {
public:
    explicit Scheduler(drevant::CDrevant& facade) : m_facade(facade) {}
    int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const override
    {
        const auto adapter = Adapter();
        return adapter ? adapter->GetVehicleUnreadInCabMsgCount(unitId) : -1;
    }
    bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId) override
    {
        auto adapter = Adapter();
        return adapter && adapter->NotifyOneInCabMsgHasBeenRead(unitId);
    }
    bool NotifyNewInCabMsgIsUnread(const std::string& unitId) override
    {
        auto adapter = Adapter();
        return adapter && adapter->NotifyNewInCabMsgIsUnread(unitId);
    }
    bool HideUnitOnMap(const std::string& unitId) override
    {
        auto adapter = Adapter();
        return adapter && adapter->HideUnitOnMap(unitId);
    }

private:
    std::optional<CToteSchedulerAdapter> Adapter() const
    {
        // The adapter is built anew for each call, directly inside the optional, so none is left
        // over a scheduler from an earlier call.
        auto* scheduler = m_facade.GetCallSchedulerThread();
        return scheduler != nullptr ? std::optional<CToteSchedulerAdapter>(std::in_place, *scheduler) : std::nullopt;
    }

    drevant::CDrevant& m_facade;
};

class CToteParts::Host final : public tote::IToteHost {
public:
    Host(drevant::CDrevant& facade, MainWindow mainWindow, std::function<void(const std::string&, bool)> gotoOnMap)
        : m_facade(facade), m_mainWindow(mainWindow), m_gotoOnMap(std::move(gotoOnMap))
    {
    }
    void SendToBackEnd(platform::AppMessage message) override { m_facade.SendWindowsMessage(std::move(message)); }
    void PostToBackEnd(platform::AppMessage message) override { m_facade.PostWindowsMessage(std::move(message)); }
    intptr_t SendToMainWindow(platform::AppMessage message) override
    {
        // The getter may be empty, or may return null while there is no frame. Either way the
        // message is dropped and the answer is 0.
        platform::IDispatcher* window = m_mainWindow ? m_mainWindow() : nullptr;
        return window != nullptr ? window->Send(std::move(message)) : 0;
    }
    void SendCommandToMainWindow(unsigned command) override { SendToMainWindow({platform::kCommandMessage, command, 0}); }
    void GotoUnitOnMap(const std::string& unitId, bool centre) override
    {
        if (m_gotoOnMap) {
            m_gotoOnMap(unitId, centre);
        }
    }
    bool SendSms(std::unique_ptr<CSmsSubmitPDU>& sms) override { return m_facade.SendSMS(sms); }
    std::string ApplicationName() const override { return m_facade.GetApplicationName(); }
    COleDateTime LocalNow() const override { return CClock::GetLocalDateTime(); }
    // While the lookup is being set up (as the program starts) the tote is
    // not held: it shows no address, and is told to refresh every address
    // once the set-up is over.
    std::optional<std::string> AddressPostCodeAndRoad(double latitude, double longitude) const override
    {
        if (!CPostCode::ServerSetUpOver()) {
            RefreshAddressesOnceSetUp();
            return std::nullopt;
        }
        return CPostCode(latitude, longitude).GetAddressPostCodeAndRoad();
    }

private:
    // One refresh for every address asked while the set-up ran. The set-up
    // may end after the tote has gone: the refresh then finds no receiver.
    void RefreshAddressesOnceSetUp() const
    {
        // exchange returns the old value, so only the first asker goes on. With ten addresses
        // asked during the set-up, the first finds false and registers the callback; the other
        // nine find true and return.
        if (m_refreshAsked->exchange(true)) {
            return;
        }
        // The callback captures the shared flag and the facade, not this host, so it can run after
        // the host is destroyed, but the facade must still exist. The flag is cleared before the
        // post, so a later request can register again.
        CPostCode::WhenServerSetUp([asked = m_refreshAsked, &facade = m_facade] {
            asked->store(false);
            facade.PostWindowsMessage(platform::MakeMessage<platform::WM_APP_REFRESH_ALL_ADDRESSES>());
        });
    }

    drevant::CDrevant& m_facade;
    std::shared_ptr<std::atomic<bool>> m_refreshAsked = std::make_shared<std::atomic<bool>>(false);
    MainWindow m_mainWindow;
    std::function<void(const std::string&, bool)> m_gotoOnMap;
};

// The order of the members matters: the view is built on the document, scheduler and host, the
// commands and receiver on the view, and the slot on the receiver. Destruction runs in reverse, so
// each part goes before those it was built on.
CToteParts::CToteParts(drevant::CDrevant& facade, drevant::COrbelDoc& document, MainWindow mainWindow,
                       std::function<void(const std::string&, bool)> gotoOnMap)
    : m_facade(facade),
      m_document(std::make_unique<Document>(document)),
      m_scheduler(std::make_unique<Scheduler>(facade)),
      m_host(std::make_unique<Host>(facade, std::move(mainWindow), std::move(gotoOnMap))),
      m_view(std::make_unique<CSuperToteView>(*m_document, *m_scheduler, *m_host, platform::UserServices())),
      m_commands(std::make_unique<CToteCommands>(*m_view, m_dialogs)),
      m_receiver(std::make_unique<CToteRelayReceiver>(*m_view)),
      m_slot(std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::ToteView, *m_receiver))
{
    // OnCreate comes before the connection, so no relay message reaches a view that is not yet set
    // up.
    m_view->OnCreate();
    m_slot->Connect(m_facade.GetWindowsMessageRelay());
}

// Disconnects while the slot, receiver and view are all still whole; the members are destroyed
// only after this body has run.
CToteParts::~CToteParts() { m_slot->Disconnect(m_facade.GetWindowsMessageRelay()); }

QWidget* CToteParts::CreateWindow(QWidget* parent) { return new CToteWindow(*m_view, *m_commands, parent); }

void CToteParts::BindCommands(CMainFrame& frame)
{
    // A tote command that is in no menu or toolbar gets no handler here. The handlers capture this
    // object, so the frame must not call them after it is gone.
    for (unsigned command : MenuAndToolbarCommands()) {
        if (CToteCommands::Handles(command)) {
            frame.SetViewCommandHandler(
                view::kTote, command, [this, command] { m_commands->Run(command); },
                [this, command] { return CMainFrame::CommandState {m_commands->IsEnabled(command), false, false}; });
        }
    }
}

}  // namespace kovra
