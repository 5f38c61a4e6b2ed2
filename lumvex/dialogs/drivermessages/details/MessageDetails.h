// What the two detail dialogs show of one driver message, worked out
// without a window.
//
// Incoming: the title and the text's colours follow the message's kind
// (report white on blue, reply black on yellow, Benefon status white on
// blue, unclassified white on navy; tested in that order, a later match
// winning; none: "Incoming Message" in the system's colours).
// Outgoing: replies pending, how replies come back, the units sent to, and
// the driver presets its response mask permits (for an in-cab text only).
// Both dialogs only display; neither changes the message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class COnScreenMessage;
class CDriverPresetCollection;

namespace drivermessages {

struct TextColours {
    std::uint32_t background;  // COLORREF
    std::uint32_t text;
};

struct IncomingDetails {
    std::string title = "Incoming Message";
    std::optional<TextColours> colours;
    std::string messageText;
    std::string sentAt;
    std::string delivery;
    std::string unit;
    std::string serial;
};

struct OutgoingDetails {
    std::string messageText;
    std::string sentAt;
    std::string repliesPending;
    std::string delivery;
    std::string repliesSentBy;
    std::vector<std::string> units;             // sorted
    std::vector<std::string> permittedReplies;  // sorted
    std::string serial;
};

IncomingDetails DescribeIncoming(const COnScreenMessage& message);
OutgoingDetails DescribeOutgoing(const COnScreenMessage& message, const CDriverPresetCollection* presets);

}  // namespace drivermessages
