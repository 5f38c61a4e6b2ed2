/*
 * Builds the replay form and runs its requests. A track request goes from the target page's unit
 * and dates through the log services into one shared message collection, which the map and the two
 * display pages then read. Messages from the main window come in through HandleMessage, and timer
 * ticks through NotifyPlayTimerEvent. The collection object lives as long as the view and is
 * emptied and refilled in place, because the pages hold plain pointers to it. Apart from the three
 * log readers, which get defaults, a service may be left empty and its step is then skipped.
 */
#include "lumvex/views/replay/view/TrackVehicleView.h"

#include <cstdio>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "lumvex/views/replay/logic/ReplayRequest.h"
#include "platform/dispatch/MessagePayload.h"
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"
#include "lumvex/views/replay/pages/InfoPages.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/EmbeddedPropertySheet.h"
#include "shared/address/PostCode.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

namespace replay {

namespace {
constexpr const char* kAppCaption = platform::kApplicationCaption;

// The icon is a warning even under the caption "Error"; only the caption tells the two apart.
void Tell(const std::string& caption, const std::string& text)
{
    platform::UserServices().MessageBox(caption, text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

// The log store's own read-back where the caller gave nothing else.
void DefaultToLogStore(CTrackVehicleView::Services& s)
{
    // After these three lines the readers are set, which is why OnUpdateTrack calls
    // hasDataInLocalPeriod and appendMessages without testing them first.
    if (!s.hasTemporaryLogData) s.hasTemporaryLogData = NOrbelDatabase::DoesVehicleHaveTemporaryLogData;
    if (!s.hasDataInLocalPeriod) s.hasDataInLocalPeriod = NOrbelDatabase::DoesVehicleHaveDataInLocalPeriod;
    if (!s.appendMessages) s.appendMessages = NOrbelDatabase::AppendMessagesOverLocalPeriod;
}
}  // namespace

CTrackVehicleView::CTrackVehicleView(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)),
      m_track(std::make_shared<CMessageCollection>(CMessageCollection::eExtractGPSFix))
{
    DefaultToLogStore(m_services);
    // A starting value only: OnUpdateTrack sets the spacing from the services before it fills the
    // collection.
    m_track->SetTimeBetweenFixes(1);
    auto* layout = new QVBoxLayout(this);
    // The layout stretches this empty widget and the sheet is positioned over it, so the sheet
    // gets the room above the buttons.
    auto* placeholder = new QWidget(this);
    layout->addWidget(placeholder, 1);

    m_sheet = new platform::ui::CEmbeddedPropertySheet(this);
    m_target = new CTrackTargetPage;
    m_selected = new CSelectedUnitPage;
    // The page gets a bare pointer, as the displayed-unit page does below, so m_track must not be
    // pointed at another collection while the pages live.
    m_displayedTrack = new CDisplayedTrackPage(m_track.get());
    CDisplayedUnitPage::Hooks hooks{m_services.showPosition, m_services.startReplayTimer, m_services.stopReplayTimer,
                                    m_services.addressLookup};
    m_displayedUnit = new CDisplayedUnitPage(m_track.get(), hooks, m_services.metric);
    // Both display pages are added with this test, which turns true once the collection holds a
    // record and false again when it is emptied.
    const auto trackLoaded = [this] { return m_track->GetMessageCount() > 0; };
    m_sheet->AddPage(m_target, "Track Target");
    m_sheet->AddPage(m_selected, "Selected Unit");
    m_sheet->AddPage(m_displayedTrack, "Displayed Track", trackLoaded);
    m_sheet->AddPage(m_displayedUnit, "Displayed Unit", trackLoaded);
    m_sheet->PositionOver(placeholder);
    m_target->gotoUnit = [this](const std::string& unit) { OnGotoVehicleButton(unit); };

    auto* buttons = new QHBoxLayout;
    auto* track = new QPushButton("&Track", this);
    auto* clear = new QPushButton("&Clear Track", this);
    auto* events = new QPushButton("&Events", this);
    track->setDefault(true);
    buttons->addWidget(track);
    buttons->addWidget(clear);
    buttons->addWidget(events);
    layout->addLayout(buttons);
    connect(track, &QPushButton::clicked, this, [this] { ViewTrack(false); });
    connect(events, &QPushButton::clicked, this, [this] { ViewTrack(true); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearTrackButton(); });
}

CTrackVehicleView::~CTrackVehicleView() = default;

void CTrackVehicleView::SetUnits(const std::vector<std::string>& sortedUnits) { m_target->SetUnits(sortedUnits); }

void CTrackVehicleView::NotifyVehicleCollectionChanged(CVehicleCollection& units)
{
    m_target->NotifyVehicleCollectionChanged(units);
    // The stored choices go in after the new unit list, so that they are applied to the list the
    // user will see.
    if (m_services.prefs) m_target->ProvideLastSettings(*m_services.prefs);
}

void CTrackVehicleView::UpdatePrefsWithLastSettings(COrbelPrefs& prefs) const
{
    m_target->UpdatePrefsWithLastSettings(prefs);
}

intptr_t CTrackVehicleView::HandleMessage(const platform::AppMessage& message)
{
    switch (message.id) {
    case platform::WM_APP_UNIT_COLLECTION_CHANGED:
        if (CVehicleCollection* units = m_services.vehicleCollection ? m_services.vehicleCollection() : nullptr)
            NotifyVehicleCollectionChanged(*units);
        break;
    case platform::WM_APP_UNIT_FLEET_CHANGED:
    case platform::WM_APP_FLEET_NAME_CHANGED:
        // The tote sends one per unit as it fills: a burst is read once.
        if (!m_fleetsChanged) {
            m_fleetsChanged = true;
            // A zero timer fires once control is back in the event loop, so 300 changes sent in a
            // row cost one reading. With this as its context, the timer does nothing if the view
            // is destroyed first.
            QTimer::singleShot(0, this, [this] {
                // Cleared before the reading, so a change that arrives during it schedules another
                // one.
                m_fleetsChanged = false;
                if (CVehicleCollection* units = m_services.vehicleCollection ? m_services.vehicleCollection() : nullptr)
                    NotifyVehicleCollectionChanged(*units);
            });
        }
        break;
    case platform::WM_APP_TRACK_SELECTION_CHANGED:
        // A message without the expected payload gives null here and is ignored.
        if (const std::string* unit = platform::PayloadIn<platform::WM_APP_TRACK_SELECTION_CHANGED>(message))
            OnTrackChangeSelection(*unit);
        break;
    case platform::WM_APP_MOVE_TRACK_VEHICLE:
        if (const std::string* row = platform::PayloadIn<platform::WM_APP_MOVE_TRACK_VEHICLE>(message))
            OnTrackMoveTrackVehicle(*row);
        break;
    default:
        break;
    }
    return 0;
}

bool CTrackVehicleView::ViewTrack(bool events)
{
    const std::string unit = m_target->GetSelectedVehicle();
    // Only a warning: the request goes on whatever the answer.
    if (m_services.hasTemporaryLogData && m_services.hasTemporaryLogData(unit)) Tell("Warning", kTemporaryDataWarning);
    return OnUpdateTrack(events);
}

bool CTrackVehicleView::OnUpdateTrack(bool events)
{
    // The replay steps through the collection that is about to be emptied, so it is stopped before
    // anything else.
    m_displayedUnit->ForcePlayToStop();
    const std::string unit = m_target->GetSelectedVehicle();
    COleDateTime start, end;
    if (!m_target->GetAndValidateStartEndDates(start, end)) return false;  // the page has told the user
    // Up to this test a failed request leaves the loaded track as it was; the old records go only
    // once the period is known to hold data.
    if (!m_services.hasDataInLocalPeriod(unit, start, end)) {
        ShowNoData(unit, start, end);
        return false;
    }
    // The arbitrator's flush is bounded: on a time-out the track is what the
    // log holds, and the user is told the newest records may be missing.
    if (m_services.flushQueue && !m_services.flushQueue(unit)) Tell("Warning", kFlushTimedOutWarning);
    m_track->RemoveAllMessages();
    m_track->SetTimeBetweenFixes(m_services.secondsBetweenFixes);
    m_services.appendMessages(unit, start, end, *m_track);
    // The period test can pass and still no record be collected. The old track is already gone by
    // now, so the map and both pages are cleared to match the empty collection.
    if (m_track->GetMessageCount() == 0) {
        if (m_services.clearTrail) m_services.clearTrail();
        m_displayedTrack->ClearTrail();
        m_displayedUnit->ClearTrail();
        ShowNoData(unit, start, end);
        return false;
    }
    if (m_services.updateTrail) m_services.updateTrail(m_track, events);
    if (m_services.provideTrackStyle) m_services.provideTrackStyle(unit);
    // The pages are set up after the collection is filled, since they read their track from it.
    m_displayedTrack->InitialiseForNewTrack();
    m_displayedUnit->InitialiseForNewTrack();
    // Comes last, when the page's trackLoaded test holds.
    m_sheet->SetActivePage(m_displayedUnit);
    return true;
}

void CTrackVehicleView::ShowNoData(const std::string& unit, const COleDateTime& start, const COleDateTime& end)
{
    Tell("Error", NoDataMessage(unit, start, end));
    m_sheet->SetActivePage(m_target);
}

void CTrackVehicleView::OnClearTrackButton()
{
    if (m_services.clearTrail) m_services.clearTrail();
    m_displayedTrack->ClearTrail();
    m_displayedUnit->ClearTrail();
    m_track->RemoveAllMessages();
    // With the collection empty the two display pages fail their trackLoaded test, so the target
    // page is brought forward.
    m_sheet->SetActivePage(m_target);
}

void CTrackVehicleView::OnTrackChangeSelection(const std::string& unit)
{
    // A unit that is not in the target page's list is treated like no selection, and the target
    // page keeps its own choice.
    const int found = FindStringInList(m_target->Units(), unit);
    if (found < 0 || !m_services.selectionDetails) {
        m_selected->NotifyNoVehicleSelected();
        return;
    }
    // The target page follows the map, so the next track request is for the unit picked there.
    m_target->SetSelectedVehicle(unit);
    const drevant::CSelectedVehicleDetails details = m_services.selectionDetails(unit);
    const std::string address =
        CPostCode(details.position.GetLatitude(), details.position.GetLongitude()).GetAddressAndPostCode();
    m_selected->Show(DescribeSelectedUnit(details, m_services.metric, address));
}

void CTrackVehicleView::OnTrackMoveTrackVehicle(const std::string& index)
{
    m_displayedUnit->JumpToNewLocationInTrack(ParseRecordIndex(index));
}

void CTrackVehicleView::NotifyPlayTimerEvent() { m_displayedUnit->OnIncrementRight(); }

void CTrackVehicleView::OnGotoVehicleButton(const std::string& unit)
{
    if (!m_services.selectUnitInMap) return;
    // Zero means the map has selected the unit; another answer means it has no location to show,
    // and the map is not moved.
    if (m_services.selectUnitInMap(unit) != 0) {
        char text[256];
        std::snprintf(text, sizeof text, kNoLocationsText, unit.c_str());
        platform::UserServices().MessageBox(kAppCaption, text, platform::MessageIcon::Information,
                                            platform::MessageButtons::Ok);
        return;
    }
    if (m_services.gotoUnitOnMap) m_services.gotoUnitOnMap(unit);
}

QWidget* CreateTrackVehicleView(CTrackVehicleView::Services services, QWidget* parent)
{
    return new CTrackVehicleView(std::move(services), parent);
}

}  // namespace replay
