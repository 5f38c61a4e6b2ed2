/*
 * Checks the framing and checksum of a sentence, picks the class that matches its name and
 * supplies the field readers those classes decode with. Create runs Tokenize first, then looks up
 * token 0 in a table and calls Decode on a new object. Decoders fetch a token with Field and pass
 * it to a Read function, which checks the text before converting it and writes its output only on
 * success.
 */
#include "shared/nmea/NmeaSentence.h"

#include "shared/nmea/NmeaGPIOP.h"
#include "shared/nmea/NmeaGPLOG.h"
#include "shared/nmea/NmeaGPRMC.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";
constexpr std::size_t kMinimumLength = 4;   // "$" + "*hh"
// Empty fields have to keep their place among the tokens, because the decoders find fields by
// position.
constexpr int kTokenizeMode = CTokenArray::eQuoted | CTokenArray::eKeepQuotes | CTokenArray::eKeepEmpty |
                              CTokenArray::eKeepEscapes | CTokenArray::eTrim;
// Two-digit years: 80-99 are 1980-1999 (the era of satellite navigation
// began in 1980, and receivers send "050180" before their first fix), the
// rest 2000-2079.
constexpr int kFirstYearOfTheLastCentury = 80;

int FourDigitYear(int twoDigits)
{
    // For example, 80 gives 1980 and 79 gives 2079.
    return (twoDigits >= kFirstYearOfTheLastCentury ? 1900 : 2000) + twoDigits;
}

struct SentenceKind {
    const char* name;
    CNmeaSentence* (*make)();
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

// A decimal number at the start of text, without the locale; the length read
// in used. Only finite values count.
bool ParseNumber(const std::string& text, double& out, std::size_t& used)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading plus, so it is stepped over here; used is still
    // counted from begin and includes it.
    const char* start = (begin != end && *begin == '+') ? begin + 1 : begin;
    if (start == end || !(IsDigit(*start) || *start == '.' || *start == '-')) {
        return false;   // no "inf", "nan" or second sign
    }
    double value = 0;
    // The fixed format reads no exponent: "1e5" yields 1 with one character used, which
    // ReadWholeNumber then refuses.
    const auto parsed = std::from_chars(start, end, value, std::chars_format::fixed);
    if (parsed.ec != std::errc() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    used = static_cast<std::size_t>(parsed.ptr - begin);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Framing

std::uint8_t CNmeaSentence::CheckSum(const char* text)
{
    // Takes a full sentence or a bare body, since the dollar sign is skipped and the sum stops at
    // the star. "$A*41" and "A" both give 0x41.
    if (text == nullptr) return 0;
    if (*text == '$') ++text;
    std::uint8_t sum = 0;
    for (; *text != '\0' && *text != '*'; ++text) {
        sum ^= static_cast<std::uint8_t>(*text);
    }
    return sum;
}

std::string CNmeaSentence::SetCheckSum(const char* text)
{
    std::string sentence = text != nullptr ? text : "";
    const std::size_t star = sentence.find('*');
    if (star != std::string::npos) {
        sentence.erase(star);
    }
    // Room for the star, two hex digits and the terminating null.
    char suffix[4];
    std::snprintf(suffix, sizeof suffix, "*%02X", CheckSum(sentence.c_str()));
    return sentence + suffix;
}

E_NMEAParseResult CNmeaSentence::Tokenize(const char* text, CTokenArray& tokens)
{
    // Cleared first, so a framing error leaves no tokens of an earlier sentence behind.
    tokens.clear();
    std::string line = text != nullptr ? text : "";
    const std::size_t first = line.find_first_not_of(kWhiteSpace);
    line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(kWhiteSpace) - first + 1);

    if (line.size() < kMinimumLength) return eNMEA_NoFields;
    if (line[0] != '$') return eNMEA_NoStart;
    // The star must be third from the end. In "$A*41" it is at index 2, the body is "A", and 4 *
    // 16 + 1 = 65 matches its checksum.
    const std::size_t star = line.size() - 3;
    if (line[star] != '*') return eNMEA_NoChecksum;
    const int high = HexDigit(line[star + 1]);
    const int low = HexDigit(line[star + 2]);
    if (high < 0 || low < 0) return eNMEA_BadChecksum;

    const std::string body = line.substr(1, star - 1);
    if (CheckSum(body.c_str()) != high * 16 + low) return eNMEA_BadChecksum;
    if (tokens.TokenizeString(body.c_str(), ",", kTokenizeMode) < 1) return eNMEA_NoFields;
    return eNMEA_OK;
}

// The caller owns the returned sentence. On failure the return is null and result tells why.
CNmeaSentence* CNmeaSentence::Create(const char* text, E_NMEAParseResult& result)
{
    // A new sentence class needs an entry here to be created. The constructors are private and
    // reachable because each class befriends CNmeaSentence.
    static const SentenceKind kKinds[] = {
        {CNmeaGPRMC::GetTypeString(), []() -> CNmeaSentence* { return new CNmeaGPRMC; }},
        {CNmeaGPLOG::GetTypeString(), []() -> CNmeaSentence* { return new CNmeaGPLOG; }},
        {CNmeaGPIOP::GetTypeString(), []() -> CNmeaSentence* { return new CNmeaGPIOP; }},
    };
    CTokenArray tokens;
    result = Tokenize(text, tokens);
    if (result != eNMEA_OK) return nullptr;
    for (const SentenceKind& kind : kKinds) {
        if (tokens[0] != kind.name) continue;
        // Held by a unique_ptr so that a failed Decode frees the object.
        std::unique_ptr<CNmeaSentence> sentence(kind.make());
        result = sentence->Decode(tokens, static_cast<int>(tokens.size()));
        return result == eNMEA_OK ? sentence.release() : nullptr;
    }
    result = eNMEA_UnknownSentence;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Field readers

const std::string* CNmeaSentence::Field(const CTokenArray& tokens, int count, int index)
{
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= tokens.size() || tokens[index].empty()) {
        return nullptr;
    }
    // Points into tokens, so it holds only as long as the array is left unchanged.
    return &tokens[index];
}

// Does not check for digits itself; ReadDegrees and ReadDateTime do so with AllDigits beforehand.
int CNmeaSentence::EvaluateDigits(const char* text, int n)
{
    unsigned value = 0;   // unsigned: wraps instead of overflowing on long input
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return static_cast<int>(value);
}

double CNmeaSentence::EvaluateDegrees(const char* text)
{
    const std::string field = text != nullptr ? text : "";
    std::size_t point = field.find('.');
    if (point == std::string::npos) point = field.size();
    // The last two digits before the point begin the minutes. For "4807.038" that is index 2: 48
    // degrees plus 7.038 / 60 gives 48.1173.
    const std::size_t minutesStart = point >= 2 ? point - 2 : 0;
    const int degrees = EvaluateDigits(field.c_str(), static_cast<int>(minutesStart));
    double minutes = 0;
    std::size_t used = 0;
    ParseNumber(field.substr(minutesStart), minutes, used);
    return degrees + minutes / 60.0;
}

// Degrees as [d]ddmm[.mmmm]: at most three degree digits, two whole minute
// digits, digits only after the point; the value within maxDegrees and the
// minutes below 60.
bool CNmeaSentence::ReadDegrees(const std::string& token, double maxDegrees, double& out)
{
    std::size_t point = token.find('.');
    if (point == std::string::npos) point = token.size();
    // Two digits are minutes alone, five are three of degrees and two of minutes.
    if (point < 2 || point > 5) return false;
    if (!AllDigits(token, 0, point) || (point < token.size() && !AllDigits(token, point + 1, token.size()))) {
        return false;
    }
    if (EvaluateDigits(token.c_str() + point - 2, 2) >= 60) return false;
    const double value = EvaluateDegrees(token.c_str());
    // Checked on the sum, so with a limit of 90 "9000.00" passes and "9000.01" does not.
    if (value > maxDegrees) return false;
    out = value;
    return true;
}

bool CNmeaSentence::ReadLeadingNumber(const std::string& token, double& out)
{
    std::size_t used = 0;
    return ParseNumber(token, out, used);
}

bool CNmeaSentence::ReadWholeNumber(const std::string& token, double& out)
{
    double value = 0;
    std::size_t used = 0;
    // Whole means that the entire token is used, not that the number is an integer: "12.5" passes,
    // "12.5V" fails.
    if (!ParseNumber(token, value, used) || used != token.size()) return false;
    out = value;
    return true;
}

bool CNmeaSentence::ReadBinaryByte(const std::string& token, std::uint8_t& out)
{
    if (token.size() != 8) return false;
    std::uint8_t value = 0;
    for (char c : token) {
        if (c != '0' && c != '1') return false;
        // Each digit pushes the earlier ones up, so the first ends in bit 7: "00000101" gives 5.
        value = static_cast<std::uint8_t>(value << 1 | (c - '0'));
    }
    out = value;
    return true;
}

// hhmmss, optionally followed by a fraction of a second (ignored), and
// exactly ddmmyy; the result must be a real date-time.
bool CNmeaSentence::ReadDateTime(const std::string& time, const std::string& date, COleDateTime& out)
{
    constexpr std::size_t kFieldDigits = 6;
    if (time.size() < kFieldDigits || !AllDigits(time, 0, kFieldDigits)) return false;
    // A point with no digits after it passes too, as AllDigits is true for an empty range.
    if (time.size() > kFieldDigits && (time[kFieldDigits] != '.' || !AllDigits(time, kFieldDigits + 1, time.size()))) {
        return false;
    }
    if (date.size() != kFieldDigits || !AllDigits(date, 0, kFieldDigits)) return false;

    const char* t = time.c_str();
    const char* d = date.c_str();
    COleDateTime value;
    // Only digits have been checked so far, so a month of 13 is caught here. The date is day
    // first: "230394" is passed as 1994, 3, 23.
    if (value.SetDateTime(FourDigitYear(EvaluateDigits(d + 4, 2)), EvaluateDigits(d + 2, 2),
                          EvaluateDigits(d, 2), EvaluateDigits(t, 2), EvaluateDigits(t + 2, 2),
                          EvaluateDigits(t + 4, 2)) != 0 ||
        value.GetStatus() != COleDateTime::valid) {
        return false;
    }
    out = value;
    return true;
}
