/*
 * Cuts a text into tokens in a single pass and stores them in the array itself. The outer loop
 * builds one token per round; the inner loop takes characters until a delimiter outside quotes or
 * the end of the input. Trimming and the empty-token test follow once the token is complete.
 */
#include "shared/util/TokenArray.h"

#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

void Trim(std::string& token)
{
    const std::size_t first = token.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) {
        token.clear();
        return;
    }
    token = token.substr(first, token.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

CTokenArray::CTokenArray(const char* text, const char* delimiters, int mode)
{
    TokenizeString(text, delimiters, mode);
}

int CTokenArray::TokenizeString(const char* text, const char* delimiters, int mode)
{
    clear();
    if (text == nullptr) {
        return 0;
    }
    const std::string input = text;
    const std::string separators = delimiters != nullptr ? delimiters : "";
    const bool quoted = (mode & eQuoted) != 0;
    std::size_t pos = 0;
    bool endedOnDelimiter = false;

    while (pos < input.size()) {
        std::string token;
        bool insideQuotes = false;
        endedOnDelimiter = false;
        while (pos < input.size()) {
            const char c = input[pos++];
            // Delimiters are tested before quotes, so a double quote listed as a delimiter
            // separates tokens and never opens a group.
            if (!insideQuotes && separators.find(c) != std::string::npos) {
                endedOnDelimiter = true;
                break;
            }
            if (quoted && c == kQuote) {
                insideQuotes = !insideQuotes;
                if (mode & eKeepQuotes) {
                    token += c;
                }
            } else if (insideQuotes && c == kEscape && pos < input.size() &&
                       (input[pos] == kQuote || input[pos] == kEscape)) {
                if (mode & eKeepEscapes) {
                    token += c;
                }
                // Taking the escaped character here keeps an escaped quote from closing the group.
                token += input[pos++];
            } else {
                token += c;
            }
        }
        // Trimming comes before the empty test, so a blank token counts as empty; white space from
        // inside quotes is trimmed too.
        if (mode & eTrim) {
            Trim(token);
        }
        if (!token.empty() || (mode & eKeepEmpty)) {
            push_back(token);
        }
    }
    // For "a," the loop ends after "a", so the empty token behind the last delimiter is added
    // here.
    if (endedOnDelimiter && (mode & eKeepEmpty)) {
        push_back(std::string());
    }
    return static_cast<int>(size());
}
