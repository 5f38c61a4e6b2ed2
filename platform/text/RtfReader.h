// Reads the small rich-text (RTF) subset the event descriptions are written
// in and turns it into paragraphs of styled runs, for a window to lay out.
//
// Understood: groups, the font table (\fonttbl), the colour table
// (\colortbl), \pard, \qc, \plain, \fN, \fsN (half points), \cfN, \b, \i
// (with an optional 0 to switch off), \par, \'hh, the escaped \\ \{ \}, and
// plain bytes as Windows-1252 text. Every other control word is skipped with
// its parameter; a group marked \* is skipped whole.
//
// The input is untrusted: any byte sequence gives a result. A missing closing
// brace (as non-emergency descriptions have) ends the text where the input
// ends; a surplus closing brace is ignored; an unknown font or colour number
// gives the default font or black; parameters are clamped; groups nest at
// most kMaxDepth deep (deeper ones share the formatting of that level).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RtfColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RtfColour&) const = default;
};

struct RtfRun {
    std::string text;  // Windows-1252 bytes
    std::string font;  // the font table's name; empty when unknown
    int halfPoints = 24;
    RtfColour colour;
    bool bold = false;
    bool italic = false;
    bool operator==(const RtfRun&) const = default;
};

enum class RtfAlignment { Left, Centre };

struct RtfParagraph {
    RtfAlignment alignment = RtfAlignment::Left;
    std::vector<RtfRun> runs;
    std::string Text() const;
    bool operator==(const RtfParagraph&) const = default;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;
    // All text, paragraphs ended by '\n'.
    std::string Text() const;
};

inline constexpr int kRtfMaxDepth = 64;

RtfDocument ReadRtf(std::string_view rtf);

}  // namespace platform
