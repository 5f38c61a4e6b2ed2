// A device log download that replaces the session protocol on an open data
// call: a TrackBox logger that called in sends its log file by ZModem; a
// Falcom STEPP logger that was called is configured and asked for its log
// window. The modem thread builds one download per call with what it holds
// (the line, the unit, its log thread and the real-time sink), runs it, and
// reports the call with the completion code the download answers.
//
// Invariants:
// - The download owns the log thread's period for its unit: it starts
//   logging when it begins and has stopped it (the records handed to the log
//   database) before Download returns.
// - Every record goes to the log thread exactly once; copies for real-time
//   display go to the real-time queue, never through the log arbitrator, so
//   no record reaches the weekly files twice.
// - Download stores its completion code in the call notification and
//   answers the same code; it never hangs up the call.
#pragma once

#include "comms/messages/Message.h"
#include "platform/datetime/COleDateTime.h"
#include "drevant/engine/logging/LogThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCallNotification;

namespace drevant {

class CModemPort;

// What the modem thread lends a download for the length of one call. The
// pointers stay valid until Download has returned; none is owned.
struct UnitLogDownloadContext {
    CModemPort* port = nullptr;                  // the connected data call
    std::string portName;                        // for the diagnostics lines
    std::string unitId;                          // the unit's unique identifier
    CCallNotification* notification = nullptr;  // its request holds the unit's settings
    CUnsequencedLogThread* logThread = nullptr;  // writes the records; its source is the log queue
    RealTimeQueue* realTime = nullptr;           // copies for real-time display
    std::string lowPriorityCallBackNumber;       // the number a unit reports geofence alarms to
    COleDateTime nextLogEntryTime;               // the unit resource's: where its log window starts
    double waitScale = 1.0;                      // multiplies the download's own waits (1 in the program)
    // The modem thread's record dump on the diagnostics (received-records level).
    std::function<void(const CMessage&)> showRecord;
    // The modem thread's state and counts refresh on the windows.
    std::function<void()> refreshWindows;
};

class IUnitLogDownload {
public:
    virtual ~IUnitLogDownload();
    // Runs the whole download over the call and answers its completion code
    // (NPhoneGlobals::E_OutboundCallCompletionType), also set in the
    // notification: 13 call ok, 14 call ok with data loss, 5 or 8 the unit
    // did not start or did not finish its log, 7 an invalid record,
    // 60 a line that could not be written.
    virtual std::uint8_t Download() = 0;
};

enum class EUnitLogDownloadKind { TrackBox, FalcomStepp };

// The download of the given kind for one call; null when the kind has none.
std::unique_ptr<IUnitLogDownload> MakeUnitLogDownload(EUnitLogDownloadKind kind,
                                                      const UnitLogDownloadContext& context);

}  // namespace drevant
