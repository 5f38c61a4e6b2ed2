// "replay": the track replay view over the weekly log store. The demo writes
// a generated unit's day (a fix a minute along a winding road from 08:00,
// with an event interval and a harsh-braking alarm) into the log database
// as a finished download leaves it, and the view reads it back as in the
// program; the unit chooser shows the fleet tree of a small generated
// fleet. The track loads at start and plays on a 130 ms timer as the main
// frame's replay timer would.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/SeqNumber.h"
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "platform/paths/DataPaths.h"
#include "shared/time/Clock.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/LogDemoData.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QTimer>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kReplayTickMs = 130;
constexpr int kFixes = 240;
constexpr int kStartHour = 8;
constexpr const char* kUnit = "VAN0007";
constexpr std::uint16_t kIntervalEvent = 2;       // opens an event interval
constexpr std::uint16_t kIntervalEndEvent = 3;    // closes it
constexpr std::uint16_t kHarshBrakingEvent = 4101;

// The fleet the chooser's tree shows.
struct DemoUnit {
    const char* id;
    const char* fleet;
};
constexpr DemoUnit kFleet[] = {{"ALPHA01", "/North:/Vans:/"}, {kUnit, "/North:/Vans:/"},
                               {"TRUCK12", "/North:/Trucks:/"}, {"ZULU99", "/South:/"}};

struct RoadPoint {
    double longitude, latitude;
    int course;
};

RoadPoint RoadAt(int minute)
{
    return {-1.5 + 0.01 * std::sin(minute / 15.0), 52.2 + 0.002 * minute,
            static_cast<int>(std::lround(360 + 40 * std::cos(minute / 15.0))) % 360};
}

// An events record at the road's point of the minute.
MessagePtr EventsAt(int minute, std::uint16_t sequence, const COleDateTime& utc, std::uint16_t event)
{
    MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(CSeqNumber(sequence, eSeqNumberRadix0), utc);
    auto* events = dynamic_cast<CGsmDownloadRTEvents*>(record.get());
    events->SetLatitude(RoadAt(minute).latitude);
    events->SetLongitude(RoadAt(minute).longitude);
    auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
    raw->eventCount = 1;
    raw->eventIds[0] = event;
    return record;
}

// Today's records of the unit, stored in the weekly log files.
bool StoreGeneratedDay(const COleDateTime& day)
{
    std::vector<MessagePtr> records;
    std::uint16_t sequence = 0;
    const struct {
        int minute;
        std::uint16_t event;
    } events[] = {{60, kIntervalEvent}, {90, kHarshBrakingEvent}, {120, kIntervalEndEvent}};
    for (int i = 0; i < kFixes; ++i) {
        const COleDateTime utc = CClock::ConvertSmartlyFromLocalToUTC(day + COleDateTimeSpan(0, kStartHour, i, 0));
        MessagePtr record = MakeMessage<CGsmDownloadFix>(CSeqNumber(++sequence, eSeqNumberRadix0), utc);
        auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
        const RoadPoint p = RoadAt(i);
        fix->SetLatitude(p.latitude);
        fix->SetLongitude(p.longitude);
        fix->SetCourse(static_cast<std::uint16_t>(p.course));
        fix->SetSpeedFromMs(8 + (i % 20));
        records.push_back(std::move(record));
        for (const auto& e : events) {
            if (e.minute == i) records.push_back(EventsAt(i, ++sequence, utc + COleDateTimeSpan(0, 0, 0, 20), e.event));
        }
    }
    std::vector<const CMessage*> stored;
    for (const MessagePtr& record : records) stored.push_back(record.get());
    return logdemo::StoreDownload(kUnit, records.front()->GetTimeStamp(), records.back()->GetTimeStamp(), stored);
}

QWidget* MakeReplayDemo(const windowdemo::DemoOptions&)
{
    logdemo::UseDataRootLogFolders();
    const COleDateTime today = CClock::GetDateOnly(CClock::GetLocalDateTime());
    StoreGeneratedDay(today);

    auto* timer = new QTimer;
    timer->setInterval(kReplayTickMs);
    replay::CTrackVehicleView::Services services;  // the log store's own read-back
    services.startReplayTimer = [timer] { timer->start(); };
    services.stopReplayTimer = [timer] { timer->stop(); };
    auto* view = new replay::CTrackVehicleView(services);
    timer->setParent(view);
    QObject::connect(timer, &QTimer::timeout, view, [view] { view->NotifyPlayTimerEvent(); });

    auto units = std::make_shared<CVehicleCollection>();
    int phone = 0;
    for (const DemoUnit& spec : kFleet) {
        auto unit = std::make_unique<CVehicle>(spec.id, "07700900" + std::to_string(++phone));
        unit->AddFleetName(spec.fleet);
        units->AddVehicle(unit);
    }
    view->NotifyVehicleCollectionChanged(*units);
    QObject::connect(view, &QObject::destroyed, [units] {});  // the tree's units live as long as the view
    view->TargetPage().SetSelectedVehicle(kUnit);
    view->TargetPage().SetChoice({0, replay::Direction::After, today, today});
    view->resize(460, 400);
    if (view->ViewTrack(true)) view->DisplayedUnitPage().OnPlayButton();
    return view;
}

KOVRA_DEMO_WINDOW("replay", MakeReplayDemo);

}  // namespace
