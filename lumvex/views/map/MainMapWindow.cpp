#include "lumvex/views/map/MainMapWindow.h"

#include "platform/dispatch/AppMessages.h"

#include "shared/address/PostCode.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QVBoxLayout>

CMainMapWindow::CMainMapWindow(std::string geosetFile, mainmap::IMapFleet* fleet, const mainmap::MainMapPrefs& prefs,
                               QWidget* parent)
    : QWidget(parent), m_control(new CMapX(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    m_view = std::make_unique<CMainMapView>(m_control->Model(), *this, fleet, std::move(geosetFile), prefs);
    m_view->OnCreate(true);
    m_control->CreateCustomTool(1, CMapX::kToolTypePoly, 2);
    m_control->SetMousewheelSupport(3);
    connect(m_control, &CMapX::SelectionChanged, this, [this] { m_view->OnSelectionChangedMap(); });
    connect(m_control, &CMapX::MapViewChanged, this, [this] { m_view->OnMapViewChangedMap(); });
}

void CMainMapWindow::OnMapProperties()
{
    m_control->LayersDlg();
    m_view->FindMainRoadsLayer();
    CPostCode::SetupSearchableLayers(&m_control->Model());
}

void CMainMapWindow::Post(platform::AppMessage message)
{
    m_view->WindowsMessageRelayHandler(true, message);
}

intptr_t CMainMapWindow::Send(platform::AppMessage message)
{
    m_view->WindowsMessageRelayHandler(false, message);
    return 0;
}

intptr_t CMainMapWindow::ForwardToView(bool post, platform::AppMessage message)
{
    const bool here = QThread::currentThread() == thread();
    if (here && !post) {
        return m_view->OnMessage(message);
    }
    intptr_t result = 0;
    auto handle = [this, message, &result, post] {
        const intptr_t answer = m_view->OnMessage(message);
        if (!post) {
            result = answer;
        }
    };
    if (post) {
        QMetaObject::invokeMethod(this, [this, message] { m_view->OnMessage(message); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(this, handle, Qt::BlockingQueuedConnection);
    }
    return result;
}

intptr_t CMainMapWindow::SendToMainWindow(platform::AppMessage message)
{
    return m_mainWindow != nullptr ? m_mainWindow->Send(std::move(message)) : 0;
}

void CMainMapWindow::SendCommandToMainWindow(unsigned command)
{
    if (m_mainWindow != nullptr) {
        m_mainWindow->Send({platform::kCommandMessage, static_cast<intptr_t>(command), 0, {}});
    }
}

void CMainMapWindow::SendCommandToSelf(unsigned command)
{
    if (command == mainmap::kCmdSelectTool) {
        m_control->SetCurrentTool(CMapX::kSelectTool);
    }
}

void CMainMapWindow::PostToBackEnd(platform::AppMessage message)
{
    if (m_backEnd != nullptr) {
        m_backEnd->Post(std::move(message));
    }
}

intptr_t CMainMapWindow::RelaySend(platform::AppMessage message)
{
    return m_relay != nullptr ? m_relay->Send(std::move(message)) : 0;
}

void CMainMapWindow::UpdateAllViews(unsigned hint, mainmap::CommandRecord& record)
{
    if (m_updateAllViews) {
        m_updateAllViews(hint, record);
    }
}

void CMainMapWindow::Redraw()
{
    m_control->update();
}
