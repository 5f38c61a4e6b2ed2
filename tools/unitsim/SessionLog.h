// The log a session unit holds: its fixes, a minute apart from the log's
// start, and the ignition records of its scripted journeys between them.
//
// Every record of the log is rebuilt the same from the unit's seed, fix
// count and journeys, so a test can work out what the office must have
// stored and reported. Sequence numbers are log positions: an ignition
// record takes a number as a fix does.
//
// The fixes follow a track: the unit starts at a place its seed chooses
// (in Britain) and each minute it moves goes as far as its speed, in a
// heading its seed chooses. A unit with journeys moves only while its
// ignition is on (its first fix of a journey is where it stood); a unit
// without any (no ignition wired) moves all the time.
//
// A script may make one record of the log a driver's canned message ("ON
// WAY", preset 1, unsolicited): it is numbered and timed as the record it
// replaces.
//
// Invariants:
// - The log is in time order. A journey's ignition-on record comes just
//   before the fix of its minute, its ignition-off record just after it
//   (a journey may start or end beyond the last fix).
// - Ignition records carry an ignition sequence number that rises by one,
//   the time of the previous ignition record (none before the first), and
//   in the ignition-off record the distance along the journey's fixes and
//   their highest speed. The simulated unit has no fuel meter and no engine
//   hours; its odometer counts the journeys' distance from a fixed reading.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "tools/unitsim/Records.h"
#include "tools/unitsim/Script.h"

namespace unitsim {

class SessionLog {
public:
    enum class Kind { Fix, IgnitionOn, IgnitionOff };
    struct Entry {
        Kind kind;
        int minute;
    };
    // Where a fix is, in degrees, and how fast it goes.
    struct Position {
        double latitude = 0.0;
        double longitude = 0.0;
        double speedMetresPerSecond = 0.0;
    };

    // When a unit's log begins unless its script says (log-start=): the
    // header carries it on every call, so the office can tell a continued
    // log from a new one.
    static COleDateTime Start();

    SessionLog(std::uint32_t seed, int fixes, const std::vector<JourneyScript>& journeys, int cannedRecord = 0,
               const COleDateTime& start = Start());

    const COleDateTime& LogStart() const { return m_start; }
    // The UTC time of a minute of the log.
    COleDateTime AtMinute(int minute) const;

    int Size() const { return static_cast<int>(m_entries.size()); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The download record at a log position, numbered by its position.
    Bytes Record(int position) const;
    // The fix of a minute, numbered `sequence`: a download fix, or a
    // real-time fix (a spot reply). Beyond the last fix the unit is where
    // that one was.
    Bytes FixFrame(int minute, int sequence, bool realTime = false) const;
    Position FixPosition(int minute) const;

private:
    void PlanTrack(std::uint32_t seed, int fixes, const std::vector<JourneyScript>& journeys);
    Bytes Ignition(int position) const;
    Bytes CannedMessage(int position) const;
    double LegMetres(int fromMinute, int toMinute) const;

    std::vector<Entry> m_entries;
    std::vector<Position> m_track;  // by minute
    int m_cannedRecord = 0;         // 1-based log record sent as a canned message (0: none)
    COleDateTime m_start;           // UTC time of minute 0
};

}  // namespace unitsim
