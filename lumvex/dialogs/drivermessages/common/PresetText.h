// How driver texts are shown and counted.
//
// Texts are Windows-1252 bytes with "\r\n" line breaks, as the units and
// the stored presets hold them. A one-line list shows a line feed as the
// not sign (code 172) and drops carriage returns. An edit holds "\n" line
// breaks; a break counts two characters against a text's maximum, as it
// takes two bytes once sent.
#pragma once

#include <QString>

#include <string>

namespace drivermessages {

inline constexpr char kShownLineFeed = static_cast<char>(172);

// "a\r\nb" -> "a¬b".
std::string ShowLineFeedsInOneLine(const std::string& text);
// Characters a text counts against its maximum: a line break counts two.
int CountedLength(const QString& editText);
// The edit's text for a stored text, and back (Windows-1252, "\r\n").
QString ToEditText(const std::string& text);
std::string FromEditText(const QString& text);
// The stored text cut to at most `maximum` bytes, never inside a "\r\n".
std::string CutToMaximum(const std::string& text, int maximum);

}  // namespace drivermessages
