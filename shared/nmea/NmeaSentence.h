// One line of NMEA 0183 text turned into a decoded object.
//
// Create checks the framing ("$", the "*hh" checksum at the end, at least
// one field), picks the class by the sentence name and lets it decode its
// fields. Three sentences are known: "GPRMC" (recommended minimum position),
// and the two sentences of the Falcom STEPP units, "GPLOG" (start and end of
// a log dump) and "GPIOP" (inputs, outputs, analogue inputs, battery).
//
// What is done with bad input:
// - a framing fault or an unknown name refuses the whole line: Create returns
//   null and says why in its result;
// - a field that is empty, absent, malformed, too long for its format or out
//   of range is simply not valid: its bit stays clear and its getter returns
//   false, while every other field of the sentence is still decoded.
// Fields are read only within their own text; numbers are read without the
// locale (a decimal point is always ".").
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/util/TokenArray.h"

#include <cstdint>
#include <string>

enum E_NMEASentenceType {
    eNMEA_GPLOG = 0,
    eNMEA_GPIOP = 1,
    eNMEA_GPRMC = 3,
};

enum E_NMEAParseResult {
    eNMEA_OK = 0,
    eNMEA_UnknownSentence = 1,   // the name is none of "GPRMC", "GPLOG", "GPIOP"
    eNMEA_NoStart = 2,           // the text does not begin with "$"
    eNMEA_NoChecksum = 3,        // the third character from the end is not "*"
    eNMEA_BadChecksum = 4,       // "*hh" is not hexadecimal or differs from the computed one
    eNMEA_NoFields = 5,          // shorter than 4 characters, or no token
};

class CNmeaSentence {
public:
    virtual ~CNmeaSentence() = default;

    virtual E_NMEASentenceType GetType() const = 0;
    virtual void GetTypeString(std::string& out) const = 0;

    // The decoded sentence, owned by the caller; null with the reason in
    // result when the text is refused.
    static CNmeaSentence* Create(const char* text, E_NMEAParseResult& result);

    // XOR of the characters after a leading "$" up to the first "*" or the end.
    static std::uint8_t CheckSum(const char* text);
    // The text up to its first "*", followed by "*hh" of its CheckSum
    // (upper-case hexadecimal): completes or corrects a sentence to send.
    static std::string SetCheckSum(const char* text);

protected:
    CNmeaSentence() = default;
    CNmeaSentence(const CNmeaSentence&) = default;
    CNmeaSentence& operator=(const CNmeaSentence&) = default;

    static E_NMEAParseResult Tokenize(const char* text, CTokenArray& tokens);
    // The first n characters as decimal digits, unchecked (stops at the end
    // of the text).
    static int EvaluateDigits(const char* text, int n);
    // ddmm.mmmm or dddmm.mmmm as signed degrees; the minutes are the two
    // characters before the first "." (or the end) and what follows.
    static double EvaluateDegrees(const char* text);

    // Field readers used by the decoders: true and the value only when the
    // token has the field's form.
    static bool ReadDegrees(const std::string& token, double maxDegrees, double& out);
    static bool ReadLeadingNumber(const std::string& token, double& out);   // "nothing checked after it"
    static bool ReadWholeNumber(const std::string& token, double& out);
    static bool ReadBinaryByte(const std::string& token, std::uint8_t& out);
    // hhmmss[.fraction] and ddmmyy as a UTC date-time; yy 80-99 is 19yy,
    // 00-79 is 20yy.
    static bool ReadDateTime(const std::string& time, const std::string& date, COleDateTime& out);

    // A getter's answer: the value when all bits of part are valid.
    template <class T>
    static bool GetPart(std::uint32_t valid, std::uint32_t part, const T& value, T& out)
    {
        if ((valid & part) != part) {
            return false;
        }
        out = value;
        return true;
    }

    // The token at index when it exists and is not empty.
    static const std::string* Field(const CTokenArray& tokens, int count, int index);

private:
    virtual E_NMEAParseResult Decode(const CTokenArray& tokens, int count) = 0;
};
