/*
 * Turns the logged records of one unit into the two tables of the DRUSK report, in passes over the
 * same records. CreateData first surveys the pedal events and the time-sync pairs, so that the
 * counter clock has its anchor before the first cycle. It then walks the records cycle by cycle,
 * filling the fix and engine look-ups and putting the bus samples into the store under a time key.
 * Rows follow after the last cycle, because the look-ups and the set of sample columns must be
 * complete by then. The master row comes last, as it reports counts that the rows add to.
 */
#include "zentrice/reports/drusk/DruskData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/DruskRecords.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/geo/Location.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"

namespace {

constexpr const char* kNotDone = "Not Done";
constexpr const char* kNoLookupResult = "--";
constexpr double kUnsetPercent = -1.0;
constexpr double kKmPerMetre = 0.001;

// Event codes as GetIndexedEvent returns them. They must keep matching the logged values, so they
// cannot be renumbered.
enum EPedalEvent : int { eBrakeOn = 6, eBrakeOff = 7, eClutchOn = 8, eClutchOff = 9 };

// Seconds are widened to signed 64 bits here, so that later differences between two times can go
// below zero without wrapping.
std::int64_t SecondsOf(const COleDateTime& stamp)
{
    return static_cast<std::int64_t>(CClock::ConvertCOleDateTime2DWORD(stamp));
}

// The 32-bit clock type cannot hold a time outside its range, so -5 becomes 0 and a value too
// large becomes 4294967295 instead of wrapping to an unrelated date.
COleDateTime DateTimeOf(std::int64_t seconds)
{
    const std::int64_t clamped =
        std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::uint32_t>::max());
    return CClock::ConvertDWORD2COleDateTime(static_cast<std::uint32_t>(clamped));
}

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The distance between two times without its sign: 100 and 103 give 3 in either order. A real
// offset is therefore zero or more, which leaves -1 free to mean that there is no record.
long OffsetSeconds(std::int64_t a, std::int64_t b)
{
    return static_cast<long>(ClampToInt(a > b ? a - b : b - a));
}

// Two upper-case digits from the low byte, so id 10 gives "0A". The width fits the two-character
// ArbitrationID columns of the master table.
std::string HexId(int id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(id) & 0xFFu);
    return text;
}

}  // namespace

SEngineValues SEngineValues::Of(const CGsmDownloadDRUSKVehicle& record)
{
    SEngineValues values;
    values.accelerator = record.GetAcceleratorPosition();
    values.engineRpm = record.GetEngineRPM();
    values.wheelRpm = record.GetWheelRPM();
    values.totalEngineRevs = record.GetTotalEngineRevs();
    values.totalWheelRevs = record.GetTotalWheelRevs();
    values.fuelCount = record.GetFuelCount();
    values.wheelSpeedKph = record.GetWheelSpeedKph();
    values.gear = record.GetGear();
    return values;
}

// The collections and the display settings are held by reference and must outlive this object,
// while the start and end of the period are taken over. The message count is fixed here, so
// records added to the collection later are not analysed.
CDRUSKData::CDRUSKData(CMessageCollection& records, CMessageCollection& events, const CAnyChunk& period,
                       const CReportDisplayInfo& display)
    : m_Records(records),
      m_Events(events),
      m_nMessages(static_cast<int>(records.GetMessageCount())),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd()),
      m_Display(display),
      m_strAddress(kNotDone),
      m_strPostcode(kNotDone)
{
}

// Gives null for an index that holds no message, another kind of message or an emission record
// that fails its data check. The passes that read packets go through here, so one null test covers
// all three cases.
const CGsmDownloadDRUSKEmissions* CDRUSKData::CorrectEmissions(int index) const
{
    const auto* record =
        dynamic_cast<const CGsmDownloadDRUSKEmissions*>(m_Records.GetMessageA(static_cast<unsigned int>(index)));
    return record != nullptr && record->IsCorrectMessageData() == CGsmDownloadDRUSKEmissions::eCorrect ? record
                                                                                                        : nullptr;
}

int CDRUSKData::CreateData()
{
    BuildPedalIntervals();
    SurveySyncs();
    // The clock must be anchored before the loop below, since ExtractCycle picks its path from the
    // fidelity flag and AddDataPackets turns counters into keys with the anchor set at that
    // moment.
    m_Clock = CSampleClock();
    if (m_nSyncsFound >= 1 && m_boHasAnchorPair) {
        m_Clock.ClearLowFidelity();
        m_Clock.AnchorOnSync(m_AnchorPair.counter, m_AnchorPair.utc);
    }
    m_nRows = m_nLowFidelityRows = m_nHighFidelityRows = 0;
    // A cycle runs up to and including the next ignition-on record, and the last one takes
    // whatever is left. With 10 records and look-up results of 0, 6 and -1, the cycles are 0 to 0,
    // 1 to 6 and 7 to 9.
    for (int first = 0; first < m_nMessages;) {
        const int on = m_Records.GetIndexOfNextIgnitionOnMessage(first);
        const int last = on < 0 ? m_nMessages - 1 : on;
        ClassifyCycle(first, last);
        ExtractCycle(first, last);
        first = last + 1;
    }
    // Without a sample the master row is left out too, so both tables stay empty and the caller
    // sees 0.
    if (m_Samples.Sets().empty()) {
        return 0;
    }
    BuildRows();
    BuildMaster();
    return m_nRows;
}

// Feeds the brake and clutch changes to their intervals in the order of the event records. The
// events of one record share its time stamp, and codes other than the four pedal ones are passed
// over. This has to be done before AddRow asks for the pedal status.
void CDRUSKData::BuildPedalIntervals()
{
    for (unsigned int i = 0; i < m_Events.GetMessageCount(); ++i) {
        const auto* record = dynamic_cast<const CGsmDownloadRTEvents*>(m_Events.GetMessageA(i));
        if (record == nullptr) {
            continue;
        }
        const COleDateTime t = record->GetTimeStamp();
        for (int n = 0; n < record->GetEventCount(); ++n) {
            switch (record->GetIndexedEvent(n)) {
            case eBrakeOn: m_Brake.Engage(t); break;
            case eBrakeOff: m_Brake.Disengage(t); break;
            case eClutchOn: m_Clutch.Engage(t); break;
            case eClutchOff: m_Clutch.Disengage(t); break;
            default: break;
            }
        }
    }
    m_nSuspicious = m_Brake.GetSuspicious() + m_Clutch.GetSuspicious();
}

// Compares each usable sync pair with the usable pair before it and keeps as anchor the one whose
// clocks moved most nearly alike. A pair is two neighbouring packets: the counter at the sync
// index and the UTC time right after it.
void CDRUSKData::SurveySyncs()
{
    std::optional<std::pair<std::int64_t, std::int64_t>> previous;  // counter and UTC, in tenths
    std::optional<std::int64_t> lowest;
    std::optional<std::int64_t> highest;
    for (int i = 0; i < m_nMessages; ++i) {
        const CGsmDownloadDRUSKEmissions* record = CorrectEmissions(i);
        const int sync = record != nullptr ? record->GetIndexOfFirstFirstSyncPacket() : -1;
        if (sync < 0) {
            continue;
        }
        bool first = false;
        bool second = false;
        const double counter = record->GetFullSeconds(sync, first, second);
        const double utc = record->GetFullSeconds(sync + 1, first, second);
        if (counter < 0 || utc < 0) {
            continue;  // no full counter information: no pair
        }
        ++m_nSyncsFound;
        const std::int64_t c = CSampleClock::Tenths(counter);
        const std::int64_t u = CSampleClock::Tenths(utc);
        if (!previous) {
            // The only pair anchors when no drift picks one.
            m_AnchorPair = {counter, utc};
            m_boHasAnchorPair = true;
        } else {
            // Drift is how much further UTC moved than the counter, in tenths. If the counter goes
            // from 1000 to 1600 and UTC from 50000 to 50603, the drift is 603 - 600 = 3.
            const std::int64_t drift = (u - previous->second) - (c - previous->first);
            const auto magnitude = [](std::int64_t v) { return v < 0 ? -v : v; };
            // Size decides and the sign is kept for the report, so -2 counts as lower than 3. The
            // comparisons are strict, so the earlier pair wins a tie.
            if (!highest || magnitude(drift) > magnitude(*highest)) {
                highest = drift;
            }
            if (!lowest || magnitude(drift) < magnitude(*lowest)) {
                lowest = drift;
                m_AnchorPair = {counter, utc};
            }
        }
        previous = std::make_pair(c, u);
    }
    // One pair has nothing to be compared with, so with fewer than two pairs both figures stay at
    // kNoDrift.
    if (lowest && highest) {
        m_nLowestDrift = ClampToInt(*lowest);
        m_nHighestDrift = ClampToInt(*highest);
    }
}

// Sorts the records of one cycle by kind, counting them and storing fixes and engine values under
// their time in seconds. It takes no samples, which is left to ExtractCycle.
void CDRUSKData::ClassifyCycle(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const CMessage* message = m_Records.GetMessageA(static_cast<unsigned int>(i));
        if (message == nullptr) {
            continue;
        }
        if (const auto* emissions = dynamic_cast<const CGsmDownloadDRUSKEmissions*>(message)) {
            if (emissions->IsCorrectMessageData() == CGsmDownloadDRUSKEmissions::eCorrect) {
                m_nPackets += emissions->GetNumPackets();
            } else {
                ++m_nCorruptEmissions;
            }
        } else if (const auto* fix = dynamic_cast<const CGPSFix*>(message)) {
            ++m_nFixes;
            const COleDateTime time = fix->GetFixTimeStamp();
            m_Fixes.Put(SecondsOf(time), {time, fix->GetVehiclePos()});
        } else if (const auto* engine = dynamic_cast<const CGsmDownloadDRUSKVehicle*>(message)) {
            ++m_nEngineRecords;
            const COleDateTime time = engine->GetTimeStamp();
            m_Engine.Put(SecondsOf(time), {time, SEngineValues::Of(*engine)});
        }
    }
}

// Chooses how the cycle is timed. The scan may stop at the first sync packet, because a record
// that has one also proves that the cycle has emission records.
void CDRUSKData::ExtractCycle(int first, int last)
{
    bool hasEmissions = false;
    bool hasSync = false;
    for (int i = first; i <= last && !hasSync; ++i) {
        const CGsmDownloadDRUSKEmissions* record = CorrectEmissions(i);
        hasEmissions = hasEmissions || record != nullptr;
        hasSync = record != nullptr && record->GetIndexOfFirstFirstSyncPacket() >= 0;
    }
    if (!hasEmissions) {
        // A cycle without emission records (such as the lone ignition-on
        // record a read opens with) has nothing to time: it leaves the
        // clock's fidelity as it is.
        return;
    }
    if (!m_Clock.IsLowFidelity() && hasSync) {
        ExtractSynchronised(first, last);
    } else {
        // Nothing in the cycle loop clears this flag again, so later cycles take the low fidelity
        // path even when they hold sync packets.
        m_Clock.SetLowFidelity();
        ExtractLowFidelity(first, last);
    }
}

// Uses the anchor set in CreateData for the whole run. Records without full counter information
// are left out, as their packets cannot be placed against that anchor.
void CDRUSKData::ExtractSynchronised(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const CGsmDownloadDRUSKEmissions* record = CorrectEmissions(i);
        if (record != nullptr && record->GetDoesContainFullCounterInfo()) {
            AddDataPackets(*record);
        }
    }
}

// Ties the counter to the logging time of the first record that opens with a data packet and a
// readable counter. The result is no more exact than the moment of logging, hence the separate
// fidelity.
void CDRUSKData::ExtractLowFidelity(int first, int last)
{
    bool anchored = false;
    for (int i = first; i <= last && !anchored; ++i) {
        const CGsmDownloadDRUSKEmissions* record = CorrectEmissions(i);
        if (record == nullptr || record->GetStatusOfArbitration(0) != CGsmDownloadDRUSKEmissions::eData) {
            continue;
        }
        bool firstSync = false;
        bool secondSync = false;
        const double counter = record->GetFullSeconds(0, firstSync, secondSync);
        if (counter >= 0) {
            m_Clock.AnchorOnRecord(counter, record->GetTimeStamp());
            anchored = true;
        }
    }
    // Without a new anchor the clock would still hold that of an earlier cycle and give wrong
    // times, so the samples of this cycle are dropped.
    if (!anchored) {
        return;
    }
    // Starts again at the first record, since one passed over in the search for an anchor can
    // still hold data packets with a readable counter.
    for (int i = first; i <= last; ++i) {
        if (const CGsmDownloadDRUSKEmissions* record = CorrectEmissions(i)) {
            AddDataPackets(*record);
        }
    }
}

// Stores the data packets of one record under the key the clock gives their counter. Sync packets
// carry time and not samples, and a negative counter means that the packet has no known time; both
// are skipped.
void CDRUSKData::AddDataPackets(const CGsmDownloadDRUSKEmissions& record)
{
    for (int p = 0; p < record.GetNumPackets(); ++p) {
        if (record.GetStatusOfArbitration(p) != CGsmDownloadDRUSKEmissions::eData) {
            continue;
        }
        bool firstSync = false;
        bool secondSync = false;
        const double counter = record.GetFullSeconds(p, firstSync, secondSync);
        if (counter < 0) {
            continue;
        }
        m_Samples.Add(m_Clock.KeyOf(counter), record.GetArbitrationID(p), record.GetData(p));
    }
}

// The order of the sets gives the row numbers and also the order of the look-ups in AddRow. Those
// move forward only, so the sets must come in rising time.
void CDRUSKData::BuildRows()
{
    for (const auto& [key, set] : m_Samples.Sets()) {
        AddRow(set);
    }
}

void CDRUSKData::AddRow(const CSampleSet& set)
{
    // The key holds twice the tenths, plus one for low fidelity. Key 12345 is odd, so it is low
    // fidelity, with 6172 tenths: second 617, tenth 2. Key 12344 is the same tenth in high
    // fidelity and makes a row of its own.
    const std::int64_t key = set.GetKey();
    const bool lowFidelity = key % 2 != 0;
    const std::int64_t tenths = key / 2;
    const std::int64_t seconds = tenths / 10;
    const int tenth = static_cast<int>(tenths % 10);
    const COleDateTime t = DateTimeOf(seconds);
    ++m_nRows;
    ++(lowFidelity ? m_nLowFidelityRows : m_nHighFidelityRows);

    CLocation location;
    double speed = -1.0;
    int heading = -1;
    long fixOffset = -1;
    COleDateTime fixTime;
    if (!m_Fixes.Empty()) {
        const auto& [fixSeconds, fix] = m_Fixes.Nearest(seconds);
        location.SetLatLong(fix.second.GetLatitude(), fix.second.GetLongitude());
        speed = fix.second.GetSpeed();
        heading = fix.second.GetHeading();
        fixOffset = OffsetSeconds(fixSeconds, seconds);
        fixTime = m_Display.ConvertForUser(fix.first);
    }
    // The address is looked up again only after the position has moved further than the set
    // distance from the last look-up point, and rows in between repeat the old address. The
    // distance is not taken from the previous row, so slow movement adds up: with 50 metres, rows
    // 30 and 60 metres away trigger a look-up at the second.
    if (m_boGeoReferencing) {
        const double km = NOrbelMetrics::GetDistanceKm(m_dblLookupLongitude, m_dblLookupLatitude,
                                                       location.GetLong(), location.GetLat(),
                                                       NOrbelMetrics::eDistanceHaversine);
        if (km > m_dblGeoReferencingMetres * kKmPerMetre) {
            m_dblLookupLatitude = location.GetLat();
            m_dblLookupLongitude = location.GetLong();
            if (location.GetStatus() == 0) {
                CZentrice::GetAddressAndPostcode_Caller(location.GetLat(), location.GetLong(), m_strAddress,
                                                        m_strPostcode);
                // An empty answer becomes "--", which keeps it apart from "Not Done", the text
                // shown while no look-up has been made.
                if (m_strAddress.empty()) {
                    m_strAddress = kNoLookupResult;
                }
                if (m_strPostcode.empty()) {
                    m_strPostcode = kNoLookupResult;
                }
            }
        }
    }
    SEngineValues engine;
    long engineOffset = -1;
    COleDateTime engineTime;
    if (!m_Engine.Empty()) {
        const auto& [engineSeconds, record] = m_Engine.Nearest(seconds);
        engine = record.second;
        engineOffset = OffsetSeconds(engineSeconds, seconds);
        engineTime = m_Display.ConvertForUser(record.first);
    }
    // Only the displayed times are converted for the user. The look-ups and the pedal status work
    // with the unconverted time, in which the records were stored.
    const COleDateTime shown = m_Display.ConvertForUser(t);

    // The items have no names, so their order must match kFixedColumns in DruskReport.cpp one for
    // one.
    CTableEntry& row = m_rows[eRows].Append();
    row.AddItem(static_cast<long>(m_nRows));
    row.AddItem(shown);
    row.AddItem(CClock::GetDateOnly(shown));
    row.AddItem(CClock::GetTimeOnly(shown));
    row.AddItem(tenth);
    row.AddItem(lowFidelity ? 1 : 0);
    row.AddItem(fixTime);
    row.AddItem(fixOffset);
    row.AddItem(engineTime);
    row.AddItem(engineOffset);
    row.AddItem(location.GetLat());
    row.AddItem(location.GetLong());
    row.AddItem(speed);
    row.AddItem(heading);
    row.AddItem(m_strAddress.c_str());
    row.AddItem(m_strPostcode.c_str());
    row.AddItem(engine.accelerator);
    row.AddItem(engine.engineRpm);
    row.AddItem(engine.wheelRpm);
    row.AddItem(engine.totalEngineRevs);
    row.AddItem(engine.totalWheelRevs);
    row.AddItem(engine.fuelCount);
    row.AddItem(engine.wheelSpeedKph);
    row.AddItem(engine.gear);
    row.AddItem(m_Brake.StatusAt(t));
    row.AddItem(m_Clutch.StatusAt(t));
    int types = 0;
    // An id gets a cell in every row once it occurs anywhere in the run. SampleColumnNames applies
    // the same test in the same id order, and the two must stay alike or values land under the
    // wrong heading.
    for (int id = 0; id < CSampleStore::kSampleIds; ++id) {
        if (m_Samples.GetCountOfId(id) > 0) {
            ++types;
            row.AddItem(set.GetValue(id));
        }
    }
    // If five ids occur in the run and this set holds three, the row adds two gaps.
    m_nGaps += types - set.Count();
}

// Adds the one summary row, with its items in the order of kMasterColumns. It needs the finished
// row, gap and sync counts, so it runs after BuildRows.
void CDRUSKData::BuildMaster()
{
    int types = 0;
    int lowestId = -1;
    int highestId = -1;
    // Ids are visited in rising order, so the first hit is the lowest and the last hit the
    // highest.
    for (int id = 0; id < CSampleStore::kSampleIds; ++id) {
        if (m_Samples.GetCountOfId(id) > 0) {
            ++types;
            lowestId = lowestId < 0 ? id : lowestId;
            highestId = id;
        }
    }
    long emissions = 0;
    COleDateTime firstEmission;
    COleDateTime lastEmission;
    // Corrupt emission records count here as well, since the data check is not applied. First and
    // last follow the order of the collection, not a comparison of times.
    for (int i = 0; i < m_nMessages; ++i) {
        const CMessage* message = m_Records.GetMessageA(static_cast<unsigned int>(i));
        if (dynamic_cast<const CGsmDownloadDRUSKEmissions*>(message) != nullptr) {
            if (emissions++ == 0) {
                firstEmission = message->GetTimeStamp();
            }
            lastEmission = message->GetTimeStamp();
        }
    }
    CTableEntry& row = m_rows[eMaster].Append();
    row.AddItem(1);
    row.AddItem(m_Records.GetVehicleId().c_str());
    row.AddItem(m_Display.GetAnalysisPeriodStartDate());
    row.AddItem(m_Display.GetAnalysisPeriodStartTime());
    row.AddItem(m_Display.GetAnalysisPeriodEndDate());
    row.AddItem(m_Display.GetAnalysisPeriodEndTime());
    row.AddItem(m_Display.IsUsedAnalysisPeriodTimes());
    row.AddItem(static_cast<long>(m_AnalysisPeriod.GetSpanInSeconds()));
    row.AddItem(m_Display.GetShiftStartTime());
    row.AddItem(m_Display.GetShiftEndTime());
    row.AddItem(m_Display.IsUsedShift());
    row.AddItem(m_Display.GetTimeZoneDescription().c_str());
    row.AddItem(m_Display.IsUsedLocalTime());
    row.AddItem(static_cast<long>(m_nRows));
    row.AddItem(static_cast<long>(m_nHighFidelityRows));
    row.AddItem(kUnsetPercent);
    row.AddItem(static_cast<long>(m_nLowFidelityRows));
    row.AddItem(kUnsetPercent);
    row.AddItem(types);
    row.AddItem(lowestId < 0 ? "" : HexId(lowestId).c_str());
    row.AddItem(highestId < 0 ? "" : HexId(highestId).c_str());
    row.AddItem(static_cast<long>(m_Samples.GetAccepted()));
    row.AddItem(static_cast<long>(m_Samples.GetDiscarded()));
    row.AddItem(kUnsetPercent);
    row.AddItem(m_nGaps);
    row.AddItem(kUnsetPercent);
    row.AddItem(COleDateTime());
    row.AddItem(COleDateTime());
    row.AddItem(emissions);
    row.AddItem(static_cast<long>(m_nEngineRecords));
    row.AddItem(firstEmission);
    row.AddItem(lastEmission);
    row.AddItem(static_cast<long>(m_nCorruptEmissions));
    row.AddItem(static_cast<long>(m_nSyncsFound));
    row.AddItem(static_cast<long>(m_Clock.GetSyncsUsed()));
    row.AddItem(static_cast<long>(m_nPackets));
    row.AddItem(static_cast<long>(m_nFixes));
    row.AddItem(static_cast<long>(m_nLowestDrift));
    row.AddItem(static_cast<long>(m_nHighestDrift));
    row.AddItem(static_cast<long>(m_nSuspicious));
}
