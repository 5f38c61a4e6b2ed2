// unitsim: a GSM modem and the units behind it, on a pseudo-terminal, as the
// office's test peer.
//
//   unitsim --link <path> --script <file> [--state <file>] [--transcript <file>]
//
// It makes <path> a symbolic link to the slave side of a new pseudo-terminal,
// prints "ready" on its standard output once the link exists, plays the
// script until SIGTERM (or SIGINT), then prints one line for each thing the
// office did not do as the script expected and exits 1, or exits 0 when
// everything was as expected. A script or start-up failure exits 2.
// --state keeps the units' acknowledged fixes in a file that simulators
// given the same file share (see UnitState.h): a unit resends only what no
// office call confirmed, whichever simulator the call went through.
// --transcript writes every byte each way: lines "office> <ms> "
// or "unit>   <ms> " followed by the bytes, printable ones as they are and
// the others as \r, \n, \\ or \xHH.
//
// Script: one statement a line; blank lines and lines starting with '#' are
// ignored; words are separated by blanks.
//
//   modem manufacturer|model|revision|serial <text>
//                        answers to AT+CGMI, ATI and AT+CGMM, AT+CGMR, AT+CGSN
//   echo on|off          command echo at start (ATE0/ATE1 change it); default on
//   pace <baud>|off      answers paced at baud/10 bytes a second; default 9600
//   pace-office on|off   the office's bytes are taken at the same rate; default off
//   silent               the modem never answers
//   cmgf 0|1             message format at start (1: AT+CMGL=4 fails until AT+CMGF=0)
//   answer <command> <line>|<line>...   the answer lines to a command (no "OK" added)
//   partial <command> <text>            sends the text bare, then falls silent
//   sms <index> <status> <pdu hex>      an SMS in the store (status 0 to 3)
//   send-error <text>    AT+CMGS answers this instead of "+CMGS: <mr>" and "OK"
//   send-failures <n>    only the first n submissions fail (with send-error's
//                        text or "+CMS ERROR: 500")
//   incoming <ms> <index> <pdu hex>     an unread SMS joins the store that
//                        long after start
//   send-reference <mr>  the first message reference; default 1
//   escape-guard <ms>    quiet after "+++" before "OK" (default 1000)
//   ring <number> [after=<ms>] [every=<ms>] [connect-after=<ms>] [clip=no]
//                        that unit calls once the line was quiet so long after start,
//                        and rings again every so often until answered (every=0, the
//                        default: once); CONNECT follows ATA after connect-after (300)
//   unit <number> key=value ...         the unit ATD<number> reaches:
//        dial=connect|busy|no-carrier|no-dialtone|no-answer|silent
//        records=<n> seed=<n>   records sent after synchronising
//        noise-before=<n>       noise bytes before the synchronisation answer
//        noise-every=<n>        a noise byte after every n bytes of frames
//        drop-after=<n>         "NO CARRIER" instead of record n+1
//        pause=<ms>             pause before each record
//        sync=no                never answers the synchronisation
//        session=<n>            speaks the data-call session with n fixes in its log,
//                               kept until the office acknowledges them
//        canned=<n>             record n of that log is a driver's canned message
//                               ("ON WAY", preset 1, unsolicited) in place of a fix
//        journey=<on>-<off>     a session unit's ignition goes on and off at these minutes
//                               after its log's start: two ignition records join its log
//                               (repeatable, each journey after the one before)
//        log-start=<yyyy-mm-dd>T<hh:mm>   UTC time of a session unit's first fix
//                               (default 2025-01-01T00:00)
//        ack-every=<n> caps=<bits> accept-geofences=<n> purpose=<n> claims=<number>
//                               acknowledgement interval, header capabilities (1 phonebook
//                               upload, 2 geofence upload, 4 time-stamp protocol, 8
//                               temperature configuration), the geofence count it confirms,
//                               call-back purpose (1 call-back, 2 emergency, any other: sent
//                               as it is) and number. A session unit writes each phonebook
//                               entry and geofence it takes to the transcript ("unit <number>
//                               took phonebook entry|geofence ..."), and keeps the office's
//                               time stamp of each kind ("... keeps <kind> time stamp ...")
//                               to report at its next call through this simulator
//        spot=fix|none|garbled|other   answer of a unit that called in when the
//                               office asks only for its position (default fix)
//        special=full|ack-only|none   how it answers a special action: in full (a spot
//                               fix or its parameters first where the action asks),
//                               the acknowledgement alone, or not at all
//        fault=wrong-tail@<n>|unknown-type@<n>|bad-checksum@<n>   on record n
//        fault=long-unknown-type@<n>   record n becomes a 1200-byte frame of
//                               no known type, with no "$" inside
//        device=stepp           a Falcom STEPP logger instead of a session unit:
//          stepp-fixes=<n> stepp-every=<s> stepp-age=<s>   n logged fixes, s apart,
//                               the newest s old when the call connected
//          stepp-live=<n> stepp-pins=yes stepp-start=no stepp-end=no stepp-gap=<ms>
//                               live fixes first, an ignition-on pins line after
//                               each fix, no start or end mark, a pause per line
//        device=trackbox trackbox-file=<path> [trackbox-delay=<ms>]
//                               a TrackBox unit: sends the file with sz (lrzsz)
//                               that long after the call is up (default 300)
//        fault-sends=<n>        a session unit garbles a faulty fix on its first n
//                               sends, over all calls (default 1)
//   reject <number> <nn> <text>   the unit answers "---", nn and the text + CR
//   expect command <text>     the office sent this command (expected commands in order)
//   expect no-command <text>  the office never sent it
//   expect deleted|kept <index>   SMS store entry deleted or not
//   expect sent <pdu hex>     the office submitted this PDU
//   expect sync <text>        the office sent this synchronisation string
//   expect frames <n>         good frames received from the office
//   expect bad-frames <n>     malformed frames received from the office
//   expect frame-type <n>     a good frame of this wire type was received
//   expect special <action> <parameter> [<text>]   a unit received this special action
//
// Instead of a modem the simulator may play a base unit on its port:
//   radio-base [after=<ms>] [every=<ms>]   a radio base unit (0x5555 frames);
//                             default 500 ms; with every=, sends again that often
//   tdma-base [after=<ms>] [every=<ms>]    a TDMA base (96-character report lines)
//   send base-fix [unit=<n>] [age=<s>] | base-no-fix | remote-fix unit=<n> |
//        remote-no-fix unit=<n> | noise count=<n> |
//        report source=<n> [type=E] [bad-checksum] [length=<n>]
//                             sent in order, the delay after the office
//                             opened the line (set its speed or sent a byte),
//                             once or every so often
//   expect host-init          the office sent the radio host initialisation
//
// A number dialled that no unit line names answers "NO CARRIER". An AT+CMGS
// whose length does not match its PDU is always reported as a difference.
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/unitsim/BaseUnitPeer.h"
#include "tools/unitsim/Line.h"
#include "tools/unitsim/Modem.h"
#include "tools/unitsim/UnitState.h"
#include "tools/unitsim/OfficeLog.h"
#include "tools/unitsim/Script.h"

namespace {

constexpr int kExitExpected = 0;
constexpr int kExitDiffered = 1;
constexpr int kExitFailed = 2;
constexpr int kQuietTickMs = 20;      // a modem escape ends within this of its guard time
constexpr int kBaseUnitTickMs = 10;

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

struct Options {
    std::string link;
    std::string script;
    std::string state;
    std::string transcript;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--link") options.link = value;
        else if (name == "--script") options.script = value;
        else if (name == "--state") options.state = value;
        else if (name == "--transcript") options.transcript = value;
        else return false;
    }
    return argc % 2 == 1 && !options.link.empty() && !options.script.empty();
}

int Fail(const std::string& text) {
    std::cerr << "unitsim: " << text << std::endl;
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return Fail("usage: unitsim --link <path> --script <file> [--state <file>] [--transcript <file>]");
    }
    std::ifstream scriptFile(options.script);
    if (!scriptFile) return Fail("cannot read the script " + options.script);
    std::stringstream text;
    text << scriptFile.rdbuf();
    std::string error;
    const auto script = unitsim::ReadScript(text.str(), error);
    if (!script) return Fail(error);

    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    unitsim::Line line;
    line.SetPacing(script->baud);
    line.SetReceivePacing(script->paceOffice);
    line.SetStopFlag(&g_stop);
    if (!options.transcript.empty() && !line.OpenTranscript(options.transcript)) {
        return Fail("cannot write the transcript " + options.transcript);
    }
    if (!line.Open(options.link, error)) return Fail(error);

    unitsim::OfficeLog log;
    unitsim::Modem modem(*script, line, log);
    const unitsim::UnitState unitState(options.state);
    if (unitState.Kept()) modem.KeepUnitStateIn(&unitState);
    unitsim::BaseUnitPeer baseUnit(*script, line, log);
    const bool isBaseUnit = script->baseUnit.kind != unitsim::BaseUnitScript::Kind::None;
    std::cout << "ready" << std::endl;

    const int tickMs = isBaseUnit ? kBaseUnitTickMs : kQuietTickMs;
    while (!g_stop) {
        pollfd wait{line.Descriptor(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, tickMs);
        const auto now = std::chrono::steady_clock::now();
        if (ready > 0 && (wait.revents & POLLIN)) {
            if (isBaseUnit) baseUnit.Feed(line.Take());
            else modem.Feed(line.Take());
        } else if (isBaseUnit) {
            baseUnit.Tick(now);
        } else {
            modem.Tick(now);
        }
    }

    const auto differences = unitsim::Differences(*script, log);
    for (const auto& difference : differences) std::cout << "differs: " << difference << '\n';
    std::cout.flush();
    return differences.empty() ? kExitExpected : kExitDiffered;
}
