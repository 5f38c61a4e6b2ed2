/*
 * Supplies a fixed list of report texts paired with levels, covering the whole range 0 to 4 that
 * ImageOf accepts.
 */
#include "lumvex/views/diagnostic/DiagnosticFeed.h"

namespace lumvex::diagnostic {

std::vector<std::pair<std::string, int>> SampleDiagnosticFeed()
{
    // The modem responses keep their raw CR and LF, and the time-out line has no colon, so
    // SplitDiagnostic gives it the action "---".
    return {
        {"COM1 ModemCommand:        ATZ", 3},
        {"COM1 ModemResponse:       ATZ\r\r\nOK\r\n", 4},
        {"COM1 ModemCommand:        AT+CGMM", 3},
        {"COM1 ModemResponse:       AT+CGMM\r\r\nGSM MODEM\r\n\r\nOK\r\n", 4},
        {"COM1 ModemCommand:        AT+CMGF=0", 3},
        {"COM1 ModemResponse:       \r\nOK\r\n", 4},
        {"COM2 SMS Sent:            VAN1 position request", 3},
        {"COM2 SMS Received:        VAN1 position report", 4},
        {"COM3 NMEA Sent:           $GPGGA,091500.00,5130.43,N,00007.66,W", 1},
        {"COM1 Bad Message:         unrecognised record 0x7F", 2},
        {"COM1 Time-out waiting for the modem", 0},
        {"Download of VAN3 complete: 412 records", 0},
    };
}

}  // namespace lumvex::diagnostic
