// The rich-text pieces every event description is built from.
//
// All descriptions share one font table (font 2 Impact for headings, fonts 4
// and 5 Times New Roman for text) and one colour table (1 red, 2 olive,
// 3 blue). The header opens the document's group and has no closing brace of
// its own: only emergency descriptions close it (after the acknowledgement
// block), as the event windows have always shown them.
#pragma once

#include <string>
#include <string_view>

namespace EventRtf {

inline constexpr std::string_view kHeader =
    R"({\ansi\deff0\deftab720{\fonttbl{\f0\fswiss MS Sans Serif;}{\f1\froman\fcharset2 Symbol;})"
    R"({\f2\fswiss\fprq2 Impact;}{\f3\froman Times New Roman;}{\f4\froman\fprq2 Times New Roman;})"
    R"({\f5\froman Times New Roman;}}{\colortbl\red0\green0\blue0;\red255\green0\blue0;)"
    R"(\red128\green128\blue0;\red0\green0\blue255;}\deflang2057\pard\qc)";

// Category headings.
inline constexpr std::string_view kEmergencyHeading = R"(\plain\f2\fs40\cf1 Emergency:\par)";
inline constexpr std::string_view kWarningHeading = R"(\plain\f2\fs40\cf1 Warning:\par)";
inline constexpr std::string_view kInformationHeading = R"(\plain\f2\fs40\cf3 Information:\par)";

inline constexpr std::string_view kParagraphEnd = R"(\plain\f5\fs24\cf0\par)";
// Opens a large bold blue run (a unit id, a port); ended by kParagraphEnd.
inline constexpr std::string_view kLargeBlueRun = R"(\plain\f4\fs48\cf3\b )";
inline constexpr std::string_view kDetectedAt = R"(\plain\f5\fs24\par\par\par The event was detected at\par)";
inline constexpr std::string_view kReceivedFrom = R"(\plain\f5\fs24\cf0 received from:)";
inline constexpr std::string_view kClosingBrace = "}";

// GetRTFForDateTime: time, " on ", date.
inline constexpr std::string_view kDateTimeBold = R"(\plain\f5\fs28\cf0\b )";
inline constexpr std::string_view kDateTimeOn = R"(\plain\f5\fs28\cf0  on \plain\f5\fs28\cf0\b )";

inline constexpr std::string_view kRaisedAt =
    R"(\plain\f5\fs24\cf0 The event was \plain\f5\fs24\cf0\b\i raised \plain\f5\fs24\cf0 at:\par)";
inline constexpr std::string_view kReceivedAt =
    R"(\plain\f5\fs24\cf0 KOVRA base station \plain\f4\fs24\cf0\b\i received \plain\f5\fs24\cf0 notification at:\par)";
inline constexpr std::string_view kAcknowledgedAt =
    R"(\plain\f5\fs24 The event was \plain\f5\fs24\b\i acknowledged \plain\f5\fs24 by the user at:\plain\f5\fs24\cf0\par)";
inline constexpr std::string_view kNotAcknowledged = R"(\plain\f5\fs60 Not Acknowledged!\plain\f5\fs24\cf0\par)";

// WrapText2RTF: style 1 is the large heading font, every other style body text.
inline constexpr int kHeadingTextStyle = 1;
inline constexpr std::string_view kHeadingText = R"(\plain\f2\fs48\cf0 )";
inline constexpr std::string_view kBodyText = R"(\plain\f4\fs24\cf0 )";

// Outside text (a driver's message, a source, a more-info text) as RTF
// text: '\\', '{' and '}' escaped, so that a unit's text can neither hide
// nor swallow the rest of the description.
inline std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '{' || c == '}') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace EventRtf
