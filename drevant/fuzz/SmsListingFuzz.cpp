// Fuzz target: the SMS store listing parser over arbitrary modem answers;
// every PDU it gives is a non-empty run of letters and digits.
#include "drevant/engine/ports/SmsListing.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const drevant::SmsListing listing = drevant::ParseSmsListing(text);
    for (const auto& entry : listing.entries) {
        if (entry.pdu.empty() || entry.index < 0 || entry.status < 0) std::abort();
        for (const char c : entry.pdu) {
            if (!std::isalnum(static_cast<unsigned char>(c))) std::abort();
        }
    }
    if (!listing.entries.empty() && !listing.anyMarker) std::abort();
    return 0;
}
