/*
 * Splits and filters text one byte at a time. SplitOnDelimiter cuts at the first delimiter, and
 * SplitToArrayOnDelimiter repeats that cut on the remainder until nothing is left. The two
 * functions that split or strip copy their input first, because an output may be the same string.
 */
#include "shared/util/StringManipulator.h"

namespace {

bool IsIn(char c, const std::string& set)
{
    return set.find(c) != std::string::npos;
}

}  // namespace

int CStringManipulator::SplitOnDelimiter(const std::string& text, const std::string& delimiters,
                                         std::string& left, std::string& right, E_IncludeMode mode)
{
    const std::string source = text;  // left or right may be text itself
    const std::size_t at = source.find_first_of(delimiters);
    if (at == std::string::npos) {
        left = source;
        right.clear();
        return -1;
    }
    const char delimiter = source[at];
    left = source.substr(0, at);
    // A delimiter in last place makes at + 1 equal the size, which substr accepts and answers with
    // an empty text.
    right = source.substr(at + 1);
    if (mode == eDropDelimiter) {
        // neither part keeps it
    } else if (mode == eDelimiterEndsLeft) {
        left += delimiter;
    } else {
        right.insert(right.begin(), delimiter);
    }
    // For "a;b" and delimiters ",;" this is 1; a delimiter listed twice gives its first index.
    return static_cast<int>(delimiters.find(delimiter));
}

int CStringManipulator::SplitToArrayOnDelimiter(const std::string& text, const std::string& delimiters,
                                                std::vector<std::string>& pieces)
{
    std::string rest = text;
    std::string piece;
    int appended = 0;
    do {
        // rest is both input and right part, which relies on the copy made inside. "a,,b," yields
        // "a", "" and "b", then rest is empty and the loop ends.
        SplitOnDelimiter(rest, delimiters, piece, rest, eDropDelimiter);
        pieces.push_back(piece);
        ++appended;
    } while (!rest.empty());
    return appended;
}

int CStringManipulator::CheckValidCharacters(const std::string& text, const std::string& valid,
                                             int& invalidCount)
{
    invalidCount = 0;
    int first = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsIn(text[i], valid)) {
            // Only the first invalid character finds the count at 0, so later ones leave the
            // position alone.
            if (invalidCount++ == 0) {
                first = static_cast<int>(i);
            }
        }
    }
    return first;
}

int CStringManipulator::StripOnValid(const std::string& text, const std::string& valid, std::string& kept,
                                     std::string& dropped)
{
    const std::string source = text;  // kept or dropped may be text itself
    kept.clear();
    dropped.clear();
    int first = -1;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (IsIn(source[i], valid)) {
            kept += source[i];
        } else {
            if (first < 0) {
                first = static_cast<int>(i);
            }
            dropped += source[i];
        }
    }
    return first;
}
