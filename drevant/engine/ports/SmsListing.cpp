#include "drevant/engine/ports/SmsListing.h"

#include <cctype>
#include <cstddef>

namespace drevant {

namespace {

constexpr const char* kMarker = "+CMGL:";
constexpr std::size_t kMarkerLength = 6;
constexpr int kMaxDigits = 9;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Reads a decimal number at pos after blanks; false when there is no digit.
bool ReadNumber(const std::string& text, std::size_t& pos, int& value)
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
    value = 0;
    int digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        if (digits < kMaxDigits) value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

bool SkipComma(const std::string& text, std::size_t& pos)
{
    if (pos >= text.size() || text[pos] != ',') return false;
    ++pos;
    return true;
}

}  // namespace

SmsListing ParseSmsListing(const std::string& text)
{
    SmsListing listing;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t marker = text.find(kMarker, pos);
        if (marker == std::string::npos) break;
        listing.anyMarker = true;
        pos = marker + kMarkerLength;

        SmsListingEntry entry;
        if (!ReadNumber(text, pos, entry.index) || !SkipComma(text, pos) || !ReadNumber(text, pos, entry.status) ||
            !SkipComma(text, pos)) {
            continue;  // not an entry header: look for the next marker
        }
        // The alphanumeric field (usually empty) ends at the next comma.
        const std::size_t lengthComma = text.find(',', pos);
        if (lengthComma == std::string::npos) break;
        pos = lengthComma + 1;
        int unusedLength = 0;
        ReadNumber(text, pos, unusedLength);

        while (pos < text.size() && !IsAlnum(text[pos])) ++pos;
        if (pos >= text.size()) break;  // the text ends before the PDU
        if (text.compare(pos - 1, kMarkerLength, kMarker) == 0) {
            --pos;  // no PDU before the next entry: go on from its marker
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && IsAlnum(text[pos])) ++pos;
        entry.pdu = text.substr(start, pos - start);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

}  // namespace drevant
