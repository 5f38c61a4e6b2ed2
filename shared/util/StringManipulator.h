// Splitting text at delimiter characters and sorting its characters into
// valid and invalid ones.
//
// Every character test is by byte: a delimiter or valid-character list is a
// set of bytes, not a substring. Positions are byte offsets. Outputs may be
// the same string objects as the inputs.
#pragma once

#include <string>
#include <vector>

class CStringManipulator {
public:
    // Where the delimiter met goes.
    enum E_IncludeMode : int {
        eDropDelimiter = 0,         // in neither part
        eDelimiterEndsLeft = 1,     // appended to the left part
        eDelimiterStartsRight = 2,  // (any other value) kept at the start of the right part
    };

    // left = text up to the first character found in delimiters; right = the
    // rest after it, with the delimiter placed by mode. Returns the index
    // within delimiters of the delimiter met; -1 (left = text, right empty)
    // when the text holds none.
    static int SplitOnDelimiter(const std::string& text, const std::string& delimiters, std::string& left,
                                std::string& right, E_IncludeMode mode);

    // Appends the pieces between delimiters to pieces (not emptied first),
    // until the rest is empty: at least one piece, and no trailing empty
    // piece after a final delimiter. Returns the number appended.
    static int SplitToArrayOnDelimiter(const std::string& text, const std::string& delimiters,
                                       std::vector<std::string>& pieces);

    // invalidCount = the characters of text not in valid; returns the
    // position of the first of them, or -1.
    static int CheckValidCharacters(const std::string& text, const std::string& valid, int& invalidCount);

    // kept = the characters of text in valid, dropped = the others, both in
    // order; returns the position of the first dropped character, or -1.
    static int StripOnValid(const std::string& text, const std::string& valid, std::string& kept,
                            std::string& dropped);
};
