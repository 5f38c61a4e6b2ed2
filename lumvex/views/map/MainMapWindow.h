// The main map as a window: the map control with the main map view on it.
// It routes the view's messages between threads (the relay filter runs on
// any thread; handlers run on the user-interface thread), passes the
// control's events to the view, and sends what the view asks of the
// windows around through dispatchers the main frame sets.
#pragma once

#include "lumvex/views/map/MainMapView.h"
#include "lumvex/views/map/MapX.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QPrinter;

// The main map's dialogs shown with Qt; the gazetteer and the preset maps
// are run by whoever the main frame names.
class CMainMapDialogs : public mainmap::IMapDialogs {
public:
    explicit CMainMapDialogs(QWidget* parent) : m_parent(parent) {}
    bool EditUserPlace(CUserPlace& place, bool isNew, bool& changed) override;
    bool ShowPosition(const std::string& address, const std::string& position) override;
    void RunGazetteer() override
    {
        if (gazetteer) {
            gazetteer();
        }
    }
    void RunMapPresets() override
    {
        if (mapPresets) {
            mapPresets();
        }
    }
    std::function<void()> gazetteer;
    std::function<void()> mapPresets;

private:
    QWidget* m_parent;
};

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
    // Runs a command of the map's menus (the view's, or the window's own:
    // properties, copy, print); false when it is none of them.
    bool OnCommand(unsigned command);
    CMainMapDialogs& Dialogs() { return m_dialogs; }

    // Command 57634: a picture of the visible map, without the scale bar,
    // put on the clipboard; the scale bar shows again afterwards.
    QImage OnEditCopy();
    // Prints the map into the printer at the computed origin and size.
    void OnPrint(QPrinter& printer, bool preview = false);
    // The menu a right click at the point opens (null when none); the
    // caller owns it. Choosing an item runs its command.
    QMenu* CreateContextMenu(double longitude, double latitude);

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
    void SetControlTool(int tool) override;

private:
    // The view's message on the user-interface thread.
    intptr_t Handle(const platform::AppMessage& message);
    void OnMouseUp(int button, double x, double y);
    void OnDrawUserLayer(QPainter* painter, const QString& layer);

    CMainMapDialogs m_dialogs{this};

    CMapX* m_control;
    std::unique_ptr<CMainMapView> m_view;
    platform::IDispatcher* m_mainWindow = nullptr;
    platform::IDispatcher* m_backEnd = nullptr;
    platform::IDispatcher* m_relay = nullptr;
    std::function<void(unsigned, mainmap::CommandRecord&)> m_updateAllViews;
};
