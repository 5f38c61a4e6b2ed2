// The "AT+CMGL=4" listing parser on well-formed and damaged listings.
#include "drevant/engine/ports/SmsListing.h"

#include <gtest/gtest.h>

namespace drevant_test {
namespace {

using drevant::ParseSmsListing;

// Runs ParseSmsListing over a table of listing texts and compares the marker flag and the entries
// it returns. Entry holds the three compared fields with a defaulted equality, so Entries can turn
// a listing into a vector that one expectation checks.
struct Entry {
    int index;
    int status;
    std::string pdu;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const drevant::SmsListing& listing)
{
    std::vector<Entry> entries;
    for (const auto& e : listing.entries) entries.push_back({e.index, e.status, e.pdu});
    return entries;
}

TEST(SmsListingTest, Listings)
{
    struct Case {
        const char* name;
        std::string text;
        bool anyMarker;
        std::vector<Entry> entries;
    };
    // A header yields an entry only when its numbers can be read and a PDU line follows. In the
    // fifth row 0791 becomes the PDU of entry 1, while header 2 has nothing after it and is
    // dropped, though anyMarker stays true.
    const Case cases[] = {
        {"three entries",
         "AT+CMGL=4\r\r\n+CMGL: 1,0,,5\r\n0791AB\r\n+CMGL: 2,1,,4\r\n07FF\r\n+CMGL: 12,0,,3\r\nABC\r\n\r\nOK\r\n",
         true,
         {{1, 0, "0791AB"}, {2, 1, "07FF"}, {12, 0, "ABC"}}},
        {"an alphanumeric field", "+CMGL: 3,2,\"Bob\",9\r\n00AA\r\nOK", true, {{3, 2, "00AA"}}},
        {"no entries", "\r\nOK\r\n", false, {}},
        {"error", "\r\nERROR\r\n", false, {}},
        {"text ends before the PDU", "+CMGL: 1,0,,5\r\n0791\r\n+CMGL: 2,0,,5\r\n", true, {{1, 0, "0791"}}},
        {"entry without a PDU before the next", "+CMGL: 1,0,,5\r\n+CMGL: 2,0,,5\r\nAB", true, {{2, 0, "AB"}}},
        {"header without numbers", "+CMGL: x,0,,5\r\nAB\r\n+CMGL: 4,0,,2\r\nCD", true, {{4, 0, "CD"}}},
        {"header cut short", "+CMGL: 7,0", true, {}},
        {"overlong numbers stay bounded", "+CMGL: 99999999999999,1,,5\r\nAB", true, {{999999999, 1, "AB"}}},
    };
    for (const auto& c : cases) {
        // All rows share the same two expectations, so a failure has to carry the row's name.
        SCOPED_TRACE(c.name);
        const auto listing = ParseSmsListing(c.text);
        EXPECT_EQ(listing.anyMarker, c.anyMarker);
        EXPECT_EQ(Entries(listing), c.entries);
    }
}

}  // namespace
}  // namespace drevant_test
