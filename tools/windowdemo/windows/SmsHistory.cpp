// "sms": the short message history with the extended "Full Text" column,
// over a few messages sent to and received from the fleet.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"
#include "platform/dispatch/AppMessages.h"

namespace {

// Logs a few generated messages in a history and opens the history dialog on it. The history lives
// in a heap object that is deleted on the dialog's destroyed signal, so the pointers given to the
// dialog stay valid while it exists.
struct DemoHistory {
    // Declared before the history, which is given its address, so it is destroyed after it.
    windowdemo::NoWindows noWindows;
    CSmsHistory history;
    DemoHistory() { history.SetWindowSender(&noWindows); }
};

QWidget* MakeSmsHistory(const windowdemo::DemoOptions& options)
{
    auto* demo = new DemoHistory;
    const char* texts[] = {"POS?", "STATUS", "Deliver to depot 4", "Call the office"};
    // Half the unit count, but at least four so that each text appears: 20 units give 10 messages.
    for (int i = 0; i < std::max(4, options.units / 2); ++i) {
        auto message = std::make_unique<CSmsSubmitPDU>("+4477009000" + std::to_string(10 + i), texts[i % 4]);
        message->SetCallerId(i % 3 != 2 ? "VAN" + std::to_string(i + 1) : std::string());  // none: the number shows
        message->SetTransactionLocalTimeStamp(COleDateTime(2026, 3, 4, 9, 10 + i, 0));
        CSmsTextMessage* logged = nullptr;
        int index = -1;
        demo->history.LogInHistory(std::move(message), logged, index);
    }
    lumvex::sms::SmsHistoryLinks links;
    links.ask = [](const std::string&) { return true; };
    links.history = [demo] { return &demo->history; };
    auto* dialog = new lumvex::sms::SmsHistoryDialog(true, links);
    dialog->OnMessage(platform::MakeMessage<platform::WM_APP_SMS_HISTORY_INITIALISED>(&demo->history));
    // DemoHistory is not a QObject and cannot be a child of the dialog, so the signal deletes it.
    QObject::connect(dialog, &QObject::destroyed, [demo] { delete demo; });
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("sms", MakeSmsHistory);
