/*
 * Decodes a hexadecimal SMS-SUBMIT PDU into a destination and a text. ReadSubmit first turns the
 * hex into octets, then walks them with one running offset, checking the remaining length before
 * it reads further fields. The data coding octet then picks the branch: 8-bit and UCS2 data are
 * copied octet by octet, while other codings are unpacked seven bits at a time and looked up in
 * the alphabet tables. Malformed hex or data that ends too early gives nullopt rather than a
 * partial message.
 */
#include "tools/unitsim/SubmitReader.h"

#include <cstdint>
#include <vector>

namespace unitsim {

namespace {

// The GSM 7-bit default alphabet, as UTF-8; the escape to the extension
// table (0x1B) is read with kExtension.
const char* const kDefaultAlphabet[128] = {
    "@", "£", "$", "¥", "è", "é", "ù", "ì", "ò", "Ç", "\n", "Ø", "ø", "\r", "Å", "å",
    "Δ", "_", "Φ", "Γ", "Λ", "Ω", "Π", "Ψ", "Σ", "Θ", "Ξ", "",  "Æ", "æ", "ß", "É",
    " ", "!", "\"", "#", "¤", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "¡", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Ä", "Ö", "Ñ", "Ü", "§",
    "¿", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "ä", "ö", "ñ", "ü", "à",
};

// Maps the septet that follows an escape; a code without an entry here becomes a space.
std::string Extension(std::uint8_t septet)
{
    switch (septet) {
        case 0x0A: return "\f";
        case 0x14: return "^";
        case 0x28: return "{";
        case 0x29: return "}";
        case 0x2F: return "\\";
        case 0x3C: return "[";
        case 0x3D: return "~";
        case 0x3E: return "]";
        case 0x40: return "|";
        case 0x65: return "€";
        default: return " ";
    }
}

std::optional<std::vector<std::uint8_t>> Octets(const std::string& hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> octets;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        // Checked before std::stoi, which would accept a sign or leading blank and throw on other
        // text.
        if (pair.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
        octets.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
    }
    return octets;
}

// Septet `index` of the packed user data, or -1 past its end.
int Septet(const std::vector<std::uint8_t>& data, std::size_t bitStart, std::size_t index)
{
    // Septets are packed from the low bit up. Index 1 starts at bit 7: the top bit of octet 0
    // becomes its lowest bit, and the low six bits of octet 1 supply the rest.
    const std::size_t bit = bitStart + index * 7;
    const std::size_t octet = bit / 8;
    if (octet >= data.size()) return -1;
    unsigned value = data[octet] >> (bit % 8);
    // At shift 0 or 1 all seven bits lie in one octet, so a septet ending the data needs no octet
    // after it.
    if (bit % 8 > 1) {
        if (octet + 1 >= data.size()) return -1;
        value |= static_cast<unsigned>(data[octet + 1]) << (8 - bit % 8);
    }
    return static_cast<int>(value & 0x7F);
}

}  // namespace

std::optional<SubmittedSms> ReadSubmit(const std::string& hexPdu)
{
    const auto octets = Octets(hexPdu);
    if (!octets || octets->empty()) return std::nullopt;
    const std::vector<std::uint8_t>& pdu = *octets;
    // The first octet counts the service-centre octets after it; a count of 0 puts the message at
    // offset 1.
    std::size_t at = 1 + pdu[0];  // past the service-centre part
    auto need = [&](std::size_t count) { return at + count <= pdu.size(); };
    if (!need(3)) return std::nullopt;
    const std::uint8_t first = pdu[at];
    at += 2;  // first octet, message reference
    const std::size_t digits = pdu[at];
    const std::uint8_t addressType = pdu[at + 1];
    at += 2;
    // Two digits share an octet, so 11 digits take 6. The 3 more are the protocol and coding
    // octets and at least one octet after them.
    if (!need((digits + 1) / 2 + 3)) return std::nullopt;
    SubmittedSms sms;
    if ((addressType & 0x70) == 0x10) sms.destination = "+";
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t pair = pdu[at + i / 2];
        // The low half comes first: 0x21 reads as "12". With an odd count the high half of the
        // last octet is never read. Halves of 10 and above show as '?'.
        const int digit = i % 2 == 0 ? pair & 0x0F : pair >> 4;
        sms.destination += static_cast<char>(digit < 10 ? '0' + digit : '?');
    }
    at += (digits + 1) / 2;
    const std::uint8_t coding = pdu[at + 1];
    at += 2;  // protocol identifier, data coding scheme
    const int validity = (first >> 3) & 0x03;
    // Format 2 is a single octet, 0 means the field is absent, and 1 and 3 take seven octets.
    at += validity == 2 ? 1 : validity == 0 ? 0 : 7;
    if (!need(1)) return std::nullopt;
    const std::size_t length = pdu[at++];
    const std::vector<std::uint8_t> data(pdu.begin() + static_cast<std::ptrdiff_t>(std::min(at, pdu.size())), pdu.end());
    const bool hasHeader = (first & 0x40) != 0;
    // The header's own length octet is not in its count, so a value of 5 means 6 octets to skip.
    const std::size_t header = hasHeader && !data.empty() ? data[0] + 1u : 0u;
    const bool eightBit = (coding & 0xC0) == 0 ? (coding & 0x0C) == 0x04 : (coding & 0xF0) == 0xF0 && (coding & 0x04);
    const bool ucs2 = (coding & 0xC0) == 0 && (coding & 0x0C) == 0x08;
    if (eightBit || ucs2) {
        // In these codings the length counts octets, header included, so both bounds must hold
        // before indexing.
        if (length > data.size() || header > length) return std::nullopt;
        for (std::size_t i = header; i < length; ++i) {
            if (eightBit) {
                sms.text += static_cast<char>(data[i]);
            } else {
                static const char* const kHex = "0123456789ABCDEF";
                sms.text += kHex[data[i] >> 4];
                sms.text += kHex[data[i] & 0x0F];
            }
        }
        return sms;
    }
    // 7-bit: `length` counts septets, the header's included.
    const std::size_t headerSeptets = (header * 8 + 6) / 7;
    // Text resumes on a septet boundary after the header: 6 octets are 48 bits, rounded up to 7
    // septets, so reading starts at bit 49.
    for (std::size_t i = headerSeptets; i < length; ++i) {
        const int septet = Septet(data, 0, i);
        if (septet < 0) return std::nullopt;
        if (septet == 0x1B && i + 1 < length) {
            // Moves the index on as well, so an escape pair uses up two septets of the length but
            // yields one character.
            const int next = Septet(data, 0, ++i);
            if (next < 0) return std::nullopt;
            sms.text += Extension(static_cast<std::uint8_t>(next));
        } else {
            sms.text += kDefaultAlphabet[septet];
        }
    }
    return sms;
}

}  // namespace unitsim
