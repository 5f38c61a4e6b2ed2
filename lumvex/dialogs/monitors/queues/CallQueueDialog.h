// The call queue windows: "Call Request Queue" lists the data calls waiting
// for a free modem in the order the modems will take them; "Call
// Notification Queue" the outcomes of finished calls waiting for the call
// scheduler. Each follows its queue's reports on the relay (queued, handed
// out, removed), shows the contents the newest report carries and never
// reads the queue. The request window also lets the user withdraw a waiting
// call: it asks, then asks the main frame (0x8130, payload the unit's id as
// std::string), which removes the request or says the call has started; the
// queue's next report then shows the list as it is.
#pragma once

#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/monitors/CallListView.h"
#include "lumvex/dialogs/monitors/MonitorWindow.h"
#include "lumvex/dialogs/monitors/queues/QueueSnapshot.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/UserServices.h"

#include <memory>
#include <string>

namespace monitors {

// What distinguishes one queue window from the other.
struct CallQueueWindowKind {
    const char* caption;
    const char* placementKey;
    const char* listKey;
    const char* tooltip;
    platform::AppWindow window;
};

template <class T, class Columns>
class TCallQueueDialog : public CMonitorWindow {
public:
    TCallQueueDialog(const CallQueueWindowKind& kind, platform::IUserInterfaceThread& ui,
                     drevant::CWindowMessageRelay& relay, QWidget* parent);
    ~TCallQueueDialog() override;

    CCallListView& View() { return m_view; }
    // A queue report as the relay delivers it (public for tests).
    intptr_t OnAppMessage(const platform::AppMessage& message);

private:
    drevant::CWindowMessageRelay& m_relay;
    CCallListView m_view;
    TQueueSnapshot<T> m_snapshot;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

class CCallNotificationDialog final : public TCallQueueDialog<CCallNotification, NotificationColumns> {
public:
    static const CallQueueWindowKind kKind;
    CCallNotificationDialog(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                            QWidget* parent = nullptr)
        : TCallQueueDialog(kKind, ui, relay, parent)
    {
    }
};

class CCallRequestDialog final : public TCallQueueDialog<CCallRequest, RequestColumns> {
public:
    static const CallQueueWindowKind kKind;
    static constexpr const char* kPreventItem = "Prevent Outgoing Call";
    static constexpr const char* kApplicationName = platform::kApplicationCaption;

    CCallRequestDialog(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                       platform::IUserServices& user, QWidget* parent = nullptr);

    // The unit of the selected row, "" when none is selected.
    std::string SelectedUnit() const;
    // Whether the context menu appears (only with a selection).
    bool HasContextMenu() const { return !SelectedUnit().empty(); }
    // The "Prevent Outgoing Call" command.
    void PreventOutgoingCall();

private:
    void ShowContextMenu(const QPoint& at);

    platform::IUserServices& m_user;
};

}  // namespace monitors
