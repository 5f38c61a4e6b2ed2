// A string array filled by a tokenizer with quoting rules.
//
// Tokens are separated by any of the delimiter characters. The mode bits:
//   eQuoted       double quotes group characters: delimiters inside quotes
//                 belong to the token, and a backslash inside quotes escapes
//                 a following double quote or backslash;
//   eKeepQuotes   the quote characters stay in the token;
//   eKeepEmpty    empty tokens are kept, one after a trailing delimiter too;
//   eKeepEscapes  the backslash of an escape inside quotes stays;
//   eTrim         white space is trimmed from both ends of each token.
// An empty text gives no token in any mode.
#pragma once

#include <string>
#include <vector>

class CTokenArray : public std::vector<std::string> {
public:
    enum E_TokenizeMode : int {
        eQuoted = 1,
        eKeepQuotes = 2,
        eKeepEmpty = 4,
        eKeepEscapes = 8,
        eTrim = 16,
    };

    CTokenArray() = default;
    CTokenArray(const char* text, const char* delimiters, int mode);

    // Replaces the contents with the tokens of text (none for a null text);
    // returns their number. mode is a combination of E_TokenizeMode bits.
    int TokenizeString(const char* text, const char* delimiters, int mode);
};
