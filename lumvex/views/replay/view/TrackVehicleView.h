// The track replay view: a form with the embedded four-page sheet and the
// buttons "&Track", "&Clear Track" and "&Events". It reads a unit's logged
// days into its track collection, asks the main map to draw the trail, and
// replays the track on the displayed-unit page. It also shows the unit last
// selected on the main map and jumps to a crumb picked there.
// The view reaches the back end and the main map only through its Services,
// so it runs over a real log database in the program and over generated
// tracks in tests and the demo.
// Invariants: the track collection holds the loaded track or nothing; every
// request and every clear stops a running replay first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "drevant/engine/scheduling/Resource.h"
#include "platform/dispatch/Dispatcher.h"

class CMessageCollection;
class COrbelPrefs;
class CVehicleCollection;
class CVehiclePos;
class QPushButton;
namespace platform::ui {
class CEmbeddedPropertySheet;
}

namespace replay {

class CTrackTargetPage;
class CDisplayedTrackPage;
class CDisplayedUnitPage;
class CSelectedUnitPage;

class CTrackVehicleView : public QWidget {
public:
    struct Services {
        // The log database (defaults: the weekly log store).
        std::function<bool(const std::string&)> hasTemporaryLogData;
        std::function<bool(const std::string&, const COleDateTime&, const COleDateTime&)> hasDataInLocalPeriod;
        std::function<void(const std::string&, const COleDateTime&, const COleDateTime&, CMessageCollection&)>
            appendMessages;
        // The arbitrator's bounded flush of the unit's queue; false: timed out.
        std::function<bool(const std::string&)> flushQueue;
        // The main map: 0x818B (the track shared, read only), 0x818A, the
        // unit's track style (0x8188), 0x8189.
        std::function<void(std::shared_ptr<const CMessageCollection>, bool events)> updateTrail;
        std::function<void()> clearTrail;
        std::function<void(const std::string&)> provideTrackStyle;
        std::function<void(const std::string&, const CVehiclePos&)> showPosition;
        // The main frame's replay timer (0x86F4 / 0x86F5).
        std::function<void()> startReplayTimer;
        std::function<void()> stopReplayTimer;
        std::function<drevant::CSelectedVehicleDetails(const std::string&)> selectionDetails;
        std::function<std::string(double, double)> addressLookup;  // set: the lookup is active
        // The target page's goto button: 0x818E to the main window (0: the
        // unit is selected on the map), then the map centred on the unit.
        std::function<intptr_t(const std::string&)> selectUnitInMap;
        std::function<void(const std::string&)> gotoUnitOnMap;
        // The document's units (0x8211, 0x8213); empty or null: none.
        std::function<CVehicleCollection*()> vehicleCollection;
        // Where the target page's last choices are kept; null: not kept.
        COrbelPrefs* prefs = nullptr;
        unsigned secondsBetweenFixes = 0;
        bool metric = false;
    };

    explicit CTrackVehicleView(Services services, QWidget* parent = nullptr);
    ~CTrackVehicleView() override;

    void SetUnits(const std::vector<std::string>& sortedUnits);
    // 0x81C1 (and 0x8211, 0x8213 with the document's units, read once
    // after a burst of them): the target page's unit list and fleet tree
    // follow, and its choices return to the stored ones. A loaded track
    // stays.
    void NotifyVehicleCollectionChanged(CVehicleCollection& units);
    // The relay's numbers for this view (0x81C1, 0x8211, 0x8213, 0x8800,
    // 0x8801), sent on the user-interface thread; every handler answers 0.
    intptr_t HandleMessage(const platform::AppMessage& message);
    // At shut-down, before the preferences are saved.
    void UpdatePrefsWithLastSettings(COrbelPrefs& prefs) const;
    // "&Track" (events false) and "&Events" (true).
    bool ViewTrack(bool events);
    void OnClearTrackButton();
    // 0x8800: the unit selected on the main map.
    void OnTrackChangeSelection(const std::string& unit);
    // 0x8801: a crumb's key, the record's index in decimal.
    void OnTrackMoveTrackVehicle(const std::string& index);
    // A tick of the main frame's replay timer.
    void NotifyPlayTimerEvent();
    // The target page's goto button: the unit on the main map, or a message
    // that the map has no location for it.
    void OnGotoVehicleButton(const std::string& unit);

    CTrackTargetPage& TargetPage() { return *m_target; }
    CDisplayedTrackPage& DisplayedTrackPage() { return *m_displayedTrack; }
    CDisplayedUnitPage& DisplayedUnitPage() { return *m_displayedUnit; }
    CSelectedUnitPage& SelectedUnitPage() { return *m_selected; }
    platform::ui::CEmbeddedPropertySheet& Sheet() { return *m_sheet; }
    CMessageCollection& Track() { return *m_track; }

private:
    bool OnUpdateTrack(bool events);
    void ShowNoData(const std::string& unit, const COleDateTime& start, const COleDateTime& end);

    Services m_services;
    bool m_fleetsChanged = false;  // the document's units are to be read once the event loop runs
    std::shared_ptr<CMessageCollection> m_track;
    platform::ui::CEmbeddedPropertySheet* m_sheet = nullptr;
    CTrackTargetPage* m_target = nullptr;
    CDisplayedTrackPage* m_displayedTrack = nullptr;
    CDisplayedUnitPage* m_displayedUnit = nullptr;
    CSelectedUnitPage* m_selected = nullptr;
};

// The view over the program's back end and log store, for the main frame.
QWidget* CreateTrackVehicleView(CTrackVehicleView::Services services, QWidget* parent);

}  // namespace replay
