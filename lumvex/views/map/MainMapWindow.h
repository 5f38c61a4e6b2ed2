// The main map as a window: the map control with the main map view on it.
// It routes the view's messages between threads (the relay filter runs on
// any thread; handlers run on the user-interface thread), passes the
// control's events to the view, and sends what the view asks of the
// windows around through dispatchers the main frame sets.
#pragma once

#include "lumvex/views/map/MainMapView.h"
#include "lumvex/views/map/MapX.h"

#include <QWidget>

#include <functional>
#include <memory>

class CMainMapWindow : public QWidget, public mainmap::IMainMapHost, public platform::IDispatcher {
public:
    CMainMapWindow(std::string geosetFile, mainmap::IMapFleet* fleet, const mainmap::MainMapPrefs& prefs = {},
                   QWidget* parent = nullptr);

    CMapX& MapControl() { return *m_control; }
    CMainMapView& View() { return *m_view; }

    // Where the view's requests go; null drops them (the answer is 0).
    void SetMainWindow(platform::IDispatcher* window) { m_mainWindow = window; }
    void SetBackEnd(platform::IDispatcher* backEnd) { m_backEnd = backEnd; }
    void SetRelay(platform::IDispatcher* relay) { m_relay = relay; }
    void SetUpdateAllViews(std::function<void(unsigned, mainmap::CommandRecord&)> update)
    {
        m_updateAllViews = std::move(update);
    }

    // Command 48092: the layer control dialog, then the main-roads layer and
    // the address lookups' layers are looked up again.
    void OnMapProperties();

    // The back end's relay signal: any thread; the view's filter decides.
    void Post(platform::AppMessage message) override;
    intptr_t Send(platform::AppMessage message) override;

    // IMainMapHost
    intptr_t ForwardToView(bool post, platform::AppMessage message) override;
    intptr_t SendToMainWindow(platform::AppMessage message) override;
    void SendCommandToMainWindow(unsigned command) override;
    void SendCommandToSelf(unsigned command) override;
    void PostToBackEnd(platform::AppMessage message) override;
    intptr_t RelaySend(platform::AppMessage message) override;
    void UpdateAllViews(unsigned hint, mainmap::CommandRecord& record) override;
    void Redraw() override;

private:

    CMapX* m_control;
    std::unique_ptr<CMainMapView> m_view;
    platform::IDispatcher* m_mainWindow = nullptr;
    platform::IDispatcher* m_backEnd = nullptr;
    platform::IDispatcher* m_relay = nullptr;
    std::function<void(unsigned, mainmap::CommandRecord&)> m_updateAllViews;
};
