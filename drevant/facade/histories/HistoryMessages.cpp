/*
 * Passes the histories' messages to the main window. The dispatcher is looked up at each send, so
 * the shared sender may be obtained before a window exists.
 */
#include "drevant/facade/histories/HistoryMessages.h"

namespace drevant::histories {

namespace {

class CMainWindowSender final : public IWindowSender {
public:
    std::intptr_t SendWindowsMessage(platform::AppMessage message) override
    {
        platform::IDispatcher* dispatcher = platform::MainWindowDispatcher();
        return dispatcher != nullptr ? dispatcher->Send(std::move(message)) : 0;
    }
};

}  // namespace

IWindowSender& MainWindowSender()
{
    static CMainWindowSender sender;
    return sender;
}

}  // namespace drevant::histories
