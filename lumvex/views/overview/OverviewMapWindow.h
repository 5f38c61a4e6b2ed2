// The overview map as a window: the map control with the overview view on
// it. It receives the view's message from the back end's relay (on any
// thread; handled on the user-interface thread), passes the control's
// events to the view, and opens the overview's menu on a right click.
#pragma once

#include "lumvex/views/map/MapX.h"
#include "lumvex/views/overview/OverviewMapView.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

namespace drevant {
class CWindowRelaySlot;
}

namespace overview {

// The preferences of the program (OrbelPrefs).
class COrbelOverviewSettings : public IOverviewSettings {
public:
    std::string Geoset() const override;
    void SetGeoset(const std::string& file) override;
    bool AutoPan() const override;
    void SetAutoPan(bool on) override;
    short ZoomLevel(int level) const override;
    void SetZoomLevel(int level, short zoom) override;
    std::string MapsPath() const override;
};

class COverviewMapWindow : public QWidget, public IOverviewHost, public platform::IDispatcher {
public:
    COverviewMapWindow(IOverviewSettings& settings, QWidget* parent = nullptr);
    ~COverviewMapWindow() override;

    CMapX& MapControl() { return *m_control; }
    COverviewMapView& View() { return *m_view; }

    // Where the view's messages go; null drops them.
    void SetRelay(platform::IDispatcher* relay) { m_relay = relay; }
    void SetUpdateAllViews(std::function<void(unsigned, mainmap::CommandRecord&)> update)
    {
        m_updateAllViews = std::move(update);
    }
    // Keeps a relay slot connected for the window's lifetime.
    void AdoptRelaySlot(std::unique_ptr<drevant::CWindowRelaySlot> slot, std::function<void()> disconnect);

    // The overview's menu in its current state; the caller owns it.
    QMenu* CreateMenu(QWidget* parent);

    // The back end's relay: any thread; only 0x87A0 is kept.
    void Post(platform::AppMessage message) override;
    intptr_t Send(platform::AppMessage message) override;

    // IOverviewHost
    void RelayPost(platform::AppMessage message) override;
    intptr_t RelaySend(platform::AppMessage message) override;
    void SetMapTool(int tool) override;
    void UpdateAllViews(unsigned hint, mainmap::CommandRecord& record) override;
    void Redraw() override;

private:
    intptr_t Forward(bool post, platform::AppMessage message);

    CMapX* m_control;
    std::unique_ptr<COverviewMapView> m_view;
    platform::IDispatcher* m_relay = nullptr;
    std::function<void(unsigned, mainmap::CommandRecord&)> m_updateAllViews;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
    std::function<void()> m_disconnect;
};

// The overview of the program, for the main frame's right-hand column: the
// program's preferences, connected to the back end's relay.
QWidget* CreateOverviewMapView(QWidget* parent);

}  // namespace overview
