/*
 * Builds a fixed list of sample events, with times that are constants so that each run gives the
 * same feed. The caller owns the events.
 */
#include "lumvex/dialogs/events/EventFeed.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/messages/FixRecords.h"

namespace lumvex::events {

std::vector<std::unique_ptr<COrbelEvent>> SampleEventFeed()
{
    const COleDateTime utc(2026, 3, 4, 9, 15, 0);
    const COleDateTime later(2026, 3, 4, 9, 40, 12);
    std::vector<std::unique_ptr<COrbelEvent>> feed;
    feed.push_back(std::make_unique<COrbelStartUpEvent>(utc));
    feed.push_back(std::make_unique<COrbelOutOfContactEvent>("VAN2", utc));
    feed.push_back(std::make_unique<COrbelFreeTextWarningEvent>(
        "The log file of VAN3 was damaged and moved aside", utc));
    feed.push_back(std::make_unique<COrbelFreeTextWarningEvent>("An SMS to VAN5 could not be sent", utc));
    // Held in a variable of its own because it has to be acknowledged before it is moved into the
    // feed, 25 minutes and 12 seconds after it was raised.
    auto acknowledged = std::make_unique<COrbelSOSEvent>(COrbelEventData("VAN4", utc, utc));
    acknowledged->Acknowledge(later);
    feed.push_back(std::move(acknowledged));
    CGsmDownloadFix fix;
    fix.SetLatitude(51.5072);
    fix.SetLongitude(-0.1276);
    fix.SetFixTimeStamp(later);
    // The only event here built with a position.
    feed.push_back(std::make_unique<COrbelSOSEvent>(COrbelEventData("VAN1", later, later), fix));
    return feed;
}

}  // namespace lumvex::events
