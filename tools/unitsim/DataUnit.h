// A unit on the far end of a data call.
//
// After CONNECT the unit waits for the office's synchronisation string (a
// run of at least ten fill characters, '~' for the binary framing or '!'
// for the line framing, then either ten more fill characters or a text that
// ends with '#' and a fill character). It answers "!!!!!!", or "---" with a
// two-digit reason and a reason text ended by a carriage return, or nothing;
// the script may put noise in front of the answer. A unit that synchronised
// sends its generated records in the framing the office chose, with the
// script's faults, and reads the office's frames in the same framing:
// frames with a known type, the right tail and checksum count as good,
// everything else between two frames counts as one bad frame.
//
// A session unit (script key session=<fixes>) instead answers the office's
// set-up record with its download header and time stamps, confirms each
// upload count (reading each phonebook entry and geofence it takes into the
// transcript, and keeping the office's time stamp of each kind it was given
// to report at its next call), sends its log (SessionLog.h: its fixes and the ignition
// records of its journeys) with acknowledgement requests, and answers
// the end of communication; a unit that called in and is asked for its
// position only answers with its spot reply.
//
// Any unit answers a special action (see SpecialActions.h) as its script
// says, whether or not it speaks the session. Its log stays until the office
// acknowledges it: the unit's memory (kept by the modem across calls) counts the fixes the
// office confirmed, and each call starts after them.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

#include "tools/unitsim/Line.h"
#include "tools/unitsim/OfficeLog.h"
#include "tools/unitsim/Records.h"
#include "tools/unitsim/Script.h"
#include "tools/unitsim/SessionLog.h"
#include "tools/unitsim/UploadRecords.h"

namespace unitsim {

// What a unit remembers from one call to the next.
struct UnitMemory {
    int acknowledged = 0;     // log records the office confirmed
    std::map<int, int> faulted;  // per fix: sends garbled by its fault so far
    // Per time-stamp kind: the last update the office gave with its upload,
    // reported back at each call (none yet: the unit's factory stamp).
    std::map<std::uint16_t, UploadStamp> stamps;
};

class DataUnit {
public:
    DataUnit(const UnitScript& unit, Line& line, OfficeLog& log, UnitMemory& memory, bool incoming = false);

    // Handles one byte from the office. False once the unit dropped the call.
    bool Feed(std::uint8_t byte);

private:
    enum class State { AwaitFill, AwaitSyncEnd, Exchanging, Dropped };

    void SyncByte(std::uint8_t byte);
    void Synchronised();
    void SendRecords();
    Bytes WithFault(Bytes frame, int number) const;
    void SendWithNoise(const Bytes& bytes);
    void FrameByte(std::uint8_t byte);
    void BinaryFrameByte(std::uint8_t byte);
    void LineFrameByte(std::uint8_t byte);
    void FrameDone(const Bytes& frame);
    void AnswerSpecialAction(const Bytes& frame);
    void NoteUploadItem(const Bytes& frame);
    void KeepStamp(const Bytes& frame);
    void SessionFrame(std::uint16_t type, const Bytes& frame);
    void SendFrame(const Bytes& frame);
    void SendHeader();
    void SendCallBackInit();
    void ReplyCount();
    void SendLog();
    void SendSpot();
    std::uint16_t LastSequence() const;

    const UnitScript& m_unit;
    Line& m_line;
    OfficeLog& m_log;
    const SessionLog m_sessionLog;
    std::mt19937 m_noise;
    State m_state = State::AwaitFill;
    char m_fill = 0;
    int m_fillRun = 0;
    std::string m_sync;
    bool m_binary = true;
    Bytes m_frame;       // office frame being gathered
    std::size_t m_sinceNoise = 0;
    int& m_acknowledged;
    std::map<int, int>& m_faulted;  // a fault garbles its fix `faultSends` times, in whichever calls
    std::map<std::uint16_t, UploadStamp>& m_stamps;
    bool m_incoming;
    int m_next = 0;             // next log record to send
    int m_sentThisCall = 0;
    int m_countType = -1;       // upload count being received
    int m_countItems = 0;
    int m_itemsLeft = 0;
};

}  // namespace unitsim
