/*
 * Turns each request into a typed message and passes it through Send, the one place that hands
 * messages to the main frame. Answers come back either as the send's result or inside a shared
 * payload.
 */
#include "drevant/facade/MainFrameRequests.h"

#include "drevant/facade/MainWindow.h"
#include "platform/dispatch/AppMessages.h"

#include <utility>

namespace drevant {

IMainWindow::~IMainWindow() = default;

intptr_t CMainFrameRequests::Send(platform::AppMessage message)
{
    return m_mainFrame != nullptr ? m_mainFrame->Send(std::move(message)) : 0;
}

void CMainFrameRequests::SetWaitCursor(bool show)
{
    Send(platform::MakeMessage<platform::WM_APP_WAIT_CURSOR>(show ? 1 : 0));
}

void CMainFrameRequests::RemoveProgressWindow()
{
    Send(platform::MakeMessage<platform::WM_APP_REMOVE_PROGRESS_WINDOW>());
}

void CMainFrameRequests::SetupProgressWindow(const std::string& caption)
{
    Send(platform::MakeMessage<platform::WM_APP_SETUP_PROGRESS_WINDOW>(caption));
}

int CMainFrameRequests::ShowReportDialog(int reportKind)
{
    // Tested here because Send's 0 for a missing frame would pass for the dialog's answer.
    if (m_mainFrame == nullptr) {
        return reportKind;
    }
    return static_cast<int>(Send(platform::MakeMessage<platform::WM_APP_SHOW_REPORT_DIALOG>(reportKind)));
}

void CMainFrameRequests::SetupProgressHandler()
{
    Send(platform::MakeMessage<platform::WM_APP_PROGRESS_HANDLER>());
}

double CMainFrameRequests::GetDistanceFromHomeLocation(const CVehiclePos& position)
{
    // Shared ownership keeps the query readable here after the message has been moved away; a
    // distance nobody fills in stays 0.0.
    auto query = std::make_shared<DistanceFromHome>(DistanceFromHome {position, 0.0});
    Send(platform::MakeMessage<platform::WM_APP_DISTANCE_FROM_HOME>(query));
    return query->distance;
}

}  // namespace drevant
