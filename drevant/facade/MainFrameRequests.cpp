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
    Send({platform::WM_APP_WAIT_CURSOR, show ? 1 : 0, 0, {}});
}

void CMainFrameRequests::RemoveProgressWindow()
{
    Send({platform::WM_APP_REMOVE_PROGRESS_WINDOW, 0, 0, {}});
}

void CMainFrameRequests::SetupProgressWindow(const std::string& caption)
{
    Send({platform::WM_APP_SETUP_PROGRESS_WINDOW, 0, 0, caption});
}

int CMainFrameRequests::ShowReportDialog(int reportKind)
{
    if (m_mainFrame == nullptr) {
        return reportKind;
    }
    return static_cast<int>(Send({platform::WM_APP_SHOW_REPORT_DIALOG, reportKind, 0, {}}));
}

void CMainFrameRequests::SetupProgressHandler(const void* report)
{
    Send({platform::WM_APP_PROGRESS_HANDLER, reinterpret_cast<intptr_t>(report), 0, {}});
}

double CMainFrameRequests::GetDistanceFromHomeLocation(const CVehiclePos& position)
{
    auto query = std::make_shared<DistanceFromHome>(DistanceFromHome {position, 0.0});
    Send({platform::WM_APP_DISTANCE_FROM_HOME, 0, 0, query});
    return query->distance;
}

}  // namespace drevant
