// "replay": the track replay view over a generated unit's day (a fix a
// minute along a winding road from 08:00), loaded at start and playing on a
// 130 ms timer as the main frame's replay timer would.
#include "comms/messages/FixRecords.h"
#include "comms/messages/SeqNumber.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "shared/time/Clock.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "zentrice/logdb/MessageCollection.h"

#include <QTimer>

#include <cmath>

namespace {

constexpr int kReplayTickMs = 130;
constexpr int kFixes = 240;
constexpr const char* kUnit = "VAN0007";

void AppendGeneratedDay(const std::string& unit, const COleDateTime& start, const COleDateTime&,
                        CMessageCollection& track)
{
    track.SetVehicleID(unit);
    for (int i = 0; i < kFixes; ++i) {
        MessagePtr record = MakeMessage<CGsmDownloadFix>(CSeqNumber(static_cast<std::uint16_t>(i + 1), eSeqNumberRadix0),
                                                         start + COleDateTimeSpan(0, 8, i, 0));
        auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
        fix->SetLatitude(52.2 + 0.002 * i);
        fix->SetLongitude(-1.5 + 0.01 * std::sin(i / 15.0));
        fix->SetCourse(static_cast<std::uint16_t>(static_cast<int>(std::lround(360 + 40 * std::cos(i / 15.0))) % 360));
        fix->SetSpeedFromMs(8 + (i % 20));
        track.AppendMessageToCollection(record);
    }
}

QWidget* MakeReplayDemo(const windowdemo::DemoOptions&)
{
    auto* timer = new QTimer;
    timer->setInterval(kReplayTickMs);
    replay::CTrackVehicleView::Services services;
    services.hasTemporaryLogData = [](const std::string&) { return false; };
    services.hasDataInLocalPeriod = [](const std::string&, const COleDateTime&, const COleDateTime&) { return true; };
    services.appendMessages = AppendGeneratedDay;
    services.startReplayTimer = [timer] { timer->start(); };
    services.stopReplayTimer = [timer] { timer->stop(); };
    auto* view = new replay::CTrackVehicleView(services);
    timer->setParent(view);
    QObject::connect(timer, &QTimer::timeout, view, [view] { view->NotifyPlayTimerEvent(); });
    view->SetUnits({"ALPHA01", kUnit, "ZULU99"});
    view->TargetPage().SetSelectedVehicle(kUnit);
    const COleDateTime today = CClock::GetDateOnly(CClock::GetLocalDateTime());
    view->TargetPage().SetChoice({0, replay::Direction::After, today, today});
    view->resize(460, 400);
    if (view->ViewTrack(false)) view->DisplayedUnitPage().OnPlayButton();
    return view;
}

KOVRA_DEMO_WINDOW("replay", MakeReplayDemo);

}  // namespace
