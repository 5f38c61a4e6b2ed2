/*
 * Shows the contents of a call queue in a list and, for waiting requests, lets the user have one
 * withdrawn. Both windows share one template: the relay hands a message to the receiver,
 * OnAppMessage picks out the report of its own queue, the snapshot accepts or drops it, and an
 * accepted report refills the list. The withdraw command removes no row itself; it sends the unit
 * to the main frame and leaves the list to the next report.
 */
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"

#include "drevant/engine/scheduling/CallPayloads.h"
#include "platform/ui/QtText.h"

#include <QMenu>
#include <QVBoxLayout>

#include <cstdio>

namespace monitors {

namespace {

constexpr QSize kQueueWindowSize {600, 170};

// The report of a queue message of the window's queue; null for another.
const drevant::RequestQueueReport* ReportIn(const platform::AppMessage& message, const CCallRequest*)
{
    return drevant::RequestQueueReportIn(message);
}

const drevant::NotificationQueueReport* ReportIn(const platform::AppMessage& message, const CCallNotification*)
{
    return drevant::NotificationQueueReportIn(message);
}

}  // namespace

const CallQueueWindowKind CCallNotificationDialog::kKind {
    "Call Notification Queue", "Layout\\CallNotificationDialog", "Layout\\CallNotificationDialog\\MainList",
    "Queue of call notifications awaiting the attention of the call scheduler.",
    platform::AppWindow::CallNotificationQueueWindow};

const CallQueueWindowKind CCallRequestDialog::kKind {
    "Call Request Queue", "Layout\\CallRequestDialog", "Layout\\CallRequestDialog\\MainList",
    "Queue of calls awaiting an available modem.", platform::AppWindow::CallRequestQueueWindow};

template <class T, class Columns>
TCallQueueDialog<T, Columns>::TCallQueueDialog(const CallQueueWindowKind& kind, platform::IUserInterfaceThread& ui,
                                               drevant::CWindowMessageRelay& relay, QWidget* parent)
    : CMonitorWindow(kind.caption, kind.placementKey, kQueueWindowSize, parent),
      m_relay(relay),
      m_view(kind.listKey, Columns::Queue(), this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(&m_view.List());
    m_view.List().setToolTip(platform::ui::ToQt(kind.tooltip));
    // The receiver calls back into this object, so it is made after the view is set up. The slot
    // is connected last, so a report finds everything it needs in place.
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) { return OnAppMessage(message); });
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(kind.window, *m_receiver);
    m_slot->Connect(m_relay);
}

template <class T, class Columns>
TCallQueueDialog<T, Columns>::~TCallQueueDialog()
{
    // Disconnecting comes first, while the receiver the slot was built on still exists.
    m_slot->Disconnect(m_relay);
    m_receiver.reset();
}

template <class T, class Columns>
intptr_t TCallQueueDialog<T, Columns>::OnAppMessage(const platform::AppMessage& message)
{
    // The null pointer only carries the type T, so that overload resolution picks the ReportIn of
    // this window's queue; its value is not read.
    const auto* report = ReportIn(message, static_cast<const T*>(nullptr));
    // A message of another kind gives null and is ignored, and a report that Accept drops leaves
    // the list as it is.
    if (report != nullptr && m_snapshot.Accept(**report))
        m_view.Show(m_snapshot.template Rows<Columns>());
    return 0;
}

// The template's bodies are in this source file, so both instances are made here for other files
// to link against.
template class TCallQueueDialog<CCallNotification, NotificationColumns>;
template class TCallQueueDialog<CCallRequest, RequestColumns>;

CCallRequestDialog::CCallRequestDialog(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                                       platform::IUserServices& user, QWidget* parent)
    : TCallQueueDialog(kKind, ui, relay, parent), m_user(user)
{
    auto& list = View().List();
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
}

std::string CCallRequestDialog::SelectedUnit() const
{
    auto& list = const_cast<CCallRequestDialog*>(this)->View().List();
    const int selected = list.GetSelectedItem();
    // The unit is read back from the text in column 1, and that text is what the cancel message
    // carries, so moving the unit to another column means changing this index too.
    return selected < 0 ? std::string() : list.GetItemText(selected, 1);
}

void CCallRequestDialog::ShowContextMenu(const QPoint& at)
{
    if (!HasContextMenu())
        return;
    QMenu menu(this);
    QAction* prevent = menu.addAction(platform::ui::ToQt(kPreventItem));
    menu.setDefaultAction(prevent);
    // The point arrives in the coordinates of the list's viewport and is mapped from there. A menu
    // closed without a choice returns null, so nothing is sent.
    if (menu.exec(View().List().viewport()->mapToGlobal(at)) == prevent)
        PreventOutgoingCall();
}

void CCallRequestDialog::PreventOutgoingCall()
{
    // Copied before the question is asked, so the unit named in the box is the one sent, whatever
    // happens to the selection meanwhile.
    const std::string unit = SelectedUnit();
    if (unit.empty())
        return;
    const std::string question = "Are you sure you wish to prevent the queued call to unit: " + unit + " ?";
    if (m_user.MessageBox(kApplicationName, question, platform::MessageIcon::Question,
                          platform::MessageButtons::OkCancel) != platform::MessageAnswer::Ok)
        return;
    if (platform::IDispatcher* frame = platform::MainWindowDispatcher())
        frame->Send(platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(unit));
    // The request is gone or already started either way: nothing stays
    // selected for a second prevent.
    View().List().clearSelection();
}

}  // namespace monitors
