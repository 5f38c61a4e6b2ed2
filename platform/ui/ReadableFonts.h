// The one way the program asks for a font family by name.
//
// The families the windows and documents name (Impact for the event
// headings, Arial, Times New Roman, Courier New, MS Sans Serif...) are often
// not installed here, and fontconfig then answers with what it matches best,
// which may be a symbol font: a stock Debian answers "Impact" with the
// PostScript Dingbats (D050000L), whose letters' code points hold pictures,
// and a heading reads as a row of dingbats. ReadableFont checks the font the
// system really gives and, when that cannot write text, puts a readable
// family of the same kind in its place: sans serif, serif or fixed pitch,
// with the named family's look (Impact: heavy and narrow).
//
// Invariants:
// - A font that writes text keeps its family: an installed Impact is used.
// - "Writes text" means the font drawn for Latin text has every character of
//   a probe: letters and digits, and the punctuation of Windows-1252 (curly
//   quotes, dashes, the euro sign) that every font made for such text has.
//   A symbol font laid out as Latin-1 has the letters' code points, so they
//   alone prove nothing; it lacks the punctuation.
// - The family chosen for a name and kind is worked out once per process.
// - Symbol fonts meant as symbols (the map's) are drawn from icons and do
//   not come here.
#pragma once

#include <QFont>
#include <QString>

namespace platform::ui {

// `requested` as the system gives it, or with a readable family of its
// kind in place of a family that would be drawn in symbols. Size, weight,
// italics and the rest stay as asked; a named family's look (weight,
// width) is kept by the replacement.
QFont ReadableFont(const QFont& requested);
// The same for a family by name, in the application's default size.
QFont ReadableFont(const QString& family);

// Whether the font the system draws for `font`'s Latin text writes text.
bool WritesText(const QFont& font);

}  // namespace platform::ui
