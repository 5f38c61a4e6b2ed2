// The modem's answer to "AT+CMGL=4" (list every SMS of the store, PDU mode):
// one "+CMGL: <index>,<status>,[<alpha>],<length>" header per entry,
// followed by the PDU as hexadecimal text.
//
// The parser walks the untrusted text once, from marker to marker:
//   marker -> index -> ',' -> status -> ',' -> alpha field -> ',' -> length
//          -> first letter or digit -> PDU (the run of letters and digits).
// An entry whose index or status has no digits is skipped (the walk goes on
// at the next marker); a text that ends before an entry's PDU ends the walk.
// An entry without a PDU before the next marker is skipped. Numbers are read
// with at most 9 significant digits, so they never overflow.
#pragma once

#include <string>
#include <vector>

namespace drevant {

// Status of a listed entry, as the modem numbers them.
enum E_SmsStoreStatus : int {
    eSmsReceivedUnread = 0,
    eSmsReceivedRead = 1,
    eSmsStoredUnsent = 2,
    eSmsStoredSent = 3,
};

struct SmsListingEntry {
    int index = 0;
    int status = 0;
    std::string pdu;
};

struct SmsListing {
    bool anyMarker = false;  // at least one "+CMGL:" was found
    std::vector<SmsListingEntry> entries;
};

SmsListing ParseSmsListing(const std::string& text);

// Received entries are the ones the office must process: unread, and read
// ones (left by an office that stopped between listing and deleting).
inline bool IsReceivedSms(int status) { return status == eSmsReceivedUnread || status == eSmsReceivedRead; }

}  // namespace drevant
