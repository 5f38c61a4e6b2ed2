// The diagnostics view's feed: the engine's port threads describe every
// command, answer, synchronisation byte and record they handle, each text
// with a level (0 failures, 1 records sent, 2 records received, 3 commands,
// synchronisation and SMS sent, 4 responses and received SMS).
//
// A text goes to the sink set by SetDiagnosticsSink (tests record them
// there), else to the installed engine services' diagnostics view; without
// either it is posted to the main window as message 0x8104 with a
// DiagnosticLine, and dropped when there is no main window, as the view is
// then not there to show it. Every road carries the same DiagnosticLine.
#pragma once

#include "platform/dispatch/MessagePayload.h"

#include <functional>
#include <string>

namespace drevant {

// What a diagnostics line is about, from the most to the least important.
enum EDiagnosticLevel : int {
    eDiagFailure = 0,           // failures
    eDiagRecordsSent = 1,       // records sent to a unit
    eDiagRecordsReceived = 2,   // records received
    eDiagCommands = 3,          // commands, synchronisation, SMS sent
    eDiagResponses = 4,         // responses, received SMS
};

// The payload of the diagnostics message.
struct DiagnosticLine {
    std::string text;
    int level = eDiagFailure;
};

using DiagnosticsSink = std::function<void(const std::string& text, int level)>;

void DebugDumpToDiagnostics(const std::string& text, int level);
// An empty sink puts the main-window feed back.
void SetDiagnosticsSink(DiagnosticsSink sink);

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_DIAGNOSTICS_TEXT, drevant::DiagnosticLine);
