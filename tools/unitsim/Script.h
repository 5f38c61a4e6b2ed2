// The simulator's script: what the modem and the units behind it are, which
// faults they show, and what the office is expected to do.
//
// The script is read once at start-up; the run only reads it. A line that
// cannot be understood stops the program before it says "ready", so a test
// never runs against a half-read script. The format is described at the top
// of main.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "tools/unitsim/DeviceScript.h"

namespace unitsim {

// How a dialled number answers.
enum class DialOutcome { Connect, Busy, NoCarrier, NoDialtone, NoAnswer, Silent };

// How a unit answers the office's special actions: in full, with the
// acknowledgement alone (no spot fix, no parameter records), or not at all.
enum class SpecialAnswer { Full, AckOnly, None };

// One injected fault on the frames a unit sends, by 1-based frame position.
enum class FrameFault { WrongTail, UnknownType, LongUnknownType, BadChecksum };

// What a unit that called in sends when the office asks only for its
// position: a real-time fix, nothing, five unreadable frames, or a record
// that is not a position.
enum class SpotReply { Fix, None, Garbled, Other };

// A journey of a session unit: ignition on and off, in minutes after the
// start of its log.
struct JourneyScript {
    int onMinute = 0;
    int offMinute = 0;
};

struct UnitScript {
    std::string number;
    DialOutcome dial = DialOutcome::Connect;
    int rejectReason = -1;         // -1: synchronise with "!!!!!!"; else "---" and two digits
    std::string rejectText;        // sent after the reason digits, ended by a carriage return
    bool answerSync = true;        // false: the unit never answers the synchronisation
    int noiseBeforeSync = 0;       // noise bytes sent before the answer
    int records = 0;               // records sent after synchronising
    std::uint32_t seed = 1;        // generates the records and the noise
    int noiseEvery = 0;            // one noise byte after every n bytes of frames (0: none)
    int dropAfter = 0;             // carrier lost after n records (0: never)
    int pauseMs = 0;               // pause before each record (a slow unit)
    std::map<int, FrameFault> faults;
    int faultSends = 1;            // a session unit's fault garbles its fix on this many sends
    // The data-call session: -1 sends `records` after synchronising; else
    // the unit holds this many fixes in its log and speaks the session
    // (header, time stamps, upload counts, the download with acknowledgements).
    int session = -1;
    std::vector<JourneyScript> journeys;  // ignition records in the session log, in time order
    COleDateTime logStart {2025, 1, 1, 0, 0, 0};  // UTC time of the session log's first fix
    int ackEvery = 50;            // fixes between acknowledgement requests
    int canned = 0;               // this record of the log (1-based) is a driver's canned message (0: none)
    int capabilities = 0;         // header capability bits
    int acceptGeofences = -1;     // geofences the unit says it took (-1: all sent)
    int purpose = 1;              // call-back purpose when the unit calls in
    std::string claimedNumber;    // data number of its call-back record (default: its number)
    SpotReply spot = SpotReply::Fix;
    SpecialAnswer special = SpecialAnswer::Full;
    DeviceScript device;          // a STEPP logger or TrackBox unit instead of a session unit
};

// A unit that calls the office.
struct RingScript {
    std::string number;
    int afterMs = 500;
    int everyMs = 0;  // rings again this often until answered (0: rings once)
    bool clip = true;
    int connectMs = 300;  // from ATA to CONNECT, as a modem negotiating the carrier
};

struct SmsEntry {
    int index = 0;
    int status = 0;  // 0 unread, 1 read, 2 stored unsent, 3 stored sent
    std::string pdu; // hexadecimal, service-centre part included
};

// An SMS that arrives in the store (unread) once the run is so old.
struct IncomingSms {
    int afterMs = 0;
    SmsEntry entry;
};

// What a base unit sends on its port, in script order.
struct BaseUnitSend {
    enum class Type { BaseFix, BaseNoFix, RemoteFix, RemoteNoFix, Noise, Report };
    Type type = Type::Noise;
    int unit = 0;          // radio unit number; TDMA source of a report
    int ageSeconds = 0;    // base fix: how old its time stamp is when sent
    int count = 0;         // noise bytes
    char reportType = 'N'; // 'E' an emergency
    bool badChecksum = false;
    int length = 96;       // report line length, CR LF included
};

// A radio base unit (0x5555 frames) or a TDMA base (report lines) instead
// of a modem: it sends its frames `afterMs` after start, and again every
// `everyMs` when set, as a base that keeps reporting its remotes.
struct BaseUnitScript {
    enum class Kind { None, Radio, Tdma };
    Kind kind = Kind::None;
    int afterMs = 500;
    int everyMs = 0;  // 0: once
    std::vector<BaseUnitSend> sends;
};

// What the office must have done when the run ends.
struct Expectation {
    enum class Kind { Command, NoCommand, Deleted, Kept, Sent, Sync, Frames, BadFrames, FrameType, HostInit, Special };
    Kind kind;
    std::string text;  // command, PDU or synchronisation text
    int number = 0;    // SMS index, frame count or wire type
};

struct Script {
    // Modem identification: ATI, AT+CGMI, AT+CGMM, AT+CGMR, AT+CGSN.
    std::string manufacturer = "SIMULATED";
    std::string model = "GSM MODEM";
    std::string revision = "1.0";
    std::string serial = "000000000000000";
    bool echo = true;
    int baud = 9600;  // 0: no pacing
    bool paceOffice = false;  // the office's bytes are taken at the line rate too
    bool silent = false;
    int messageFormat = 0;  // AT+CMGF at start: 0 PDU, 1 text
    // Commands (upper case) whose answer is replaced: lines sent between
    // CR LF pairs; a partial answer is sent bare and the modem falls silent.
    std::map<std::string, std::vector<std::string>> answers;
    std::map<std::string, std::string> partials;
    std::vector<SmsEntry> store;
    std::optional<std::string> sendError;  // e.g. "+CMS ERROR: 500"
    int sendFailures = -1;                 // submissions that fail (-1: all while sendError is set)
    std::vector<IncomingSms> incoming;
    int messageReference = 1;
    std::vector<UnitScript> units;
    std::optional<RingScript> ring;
    int escapeGuardMs = 1000;  // quiet after "+++" that returns to command mode
    BaseUnitScript baseUnit;
    std::vector<Expectation> expectations;

    const UnitScript* FindUnit(const std::string& number) const;
};

// Reads a script; on failure gives nullopt and sets `error` to the line and
// what is wrong with it.
std::optional<Script> ReadScript(const std::string& text, std::string& error);

}  // namespace unitsim
