// The "Short Message History" window over the SMS history rows. It only
// displays: it listens to the relay for the history's rebuild (0x8170),
// clear (0x8171) and each message logged (0x8172).
#pragma once

#include "lumvex/dialogs/sms/SmsHistoryModel.h"
#include "platform/dispatch/Dispatcher.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTreeWidget;
namespace drevant {
class CWindowMessageRelay;
class CWindowRelaySlot;
}
namespace platform {
class IUserServices;
}

namespace lumvex::sms {

struct SmsHistoryLinks {
    std::function<bool(const std::string&)> ask;                  // an OK/Cancel question
    std::function<void(platform::AppMessage)> relay;              // sent through the relay
    std::function<CSmsHistory*()> history;                        // the document's SMS history
    platform::IUserServices* services = nullptr;
};

class SmsHistoryDialog final : public QDialog {
public:
    SmsHistoryDialog(bool extended, SmsHistoryLinks links, QWidget* parent = nullptr);
    ~SmsHistoryDialog() override;

    void ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay);
    intptr_t OnMessage(const platform::AppMessage& message);

    CSmsHistoryModel& Model() { return m_model; }
    QTreeWidget* List() const { return m_list; }
    void ClearHistory();
    void ExportHistory();

protected:
    void reject() override { hide(); }

private:
    void ShowRows();
    void AppendRow(const std::vector<std::string>& row);

    CSmsHistoryModel m_model;
    SmsHistoryLinks m_links;
    QTreeWidget* m_list;
    drevant::CWindowMessageRelay* m_relay = nullptr;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

}  // namespace lumvex::sms
