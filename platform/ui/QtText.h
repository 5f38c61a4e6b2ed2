// Where the system's text and colour values meet Qt.
//
// The model holds Windows-1252 bytes; Qt holds Unicode. Every text reaches a
// widget through ToQt and comes back through FromQt, so the conversion lives
// in one place. Colours cross as COLORREF values (0x00BBGGRR); the top byte
// is not part of the colour and is ignored by ColorFromColorRef.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}

namespace platform::ui {

QString ToQt(const std::string& text);
// Characters Windows-1252 cannot hold become '?'.
std::string FromQt(const QString& text);

// How a date edit shows its date: day before month, as every window writes
// dates, whatever the locale's own short form.
inline constexpr const char* kDateEditFormat = "dd/MM/yyyy";

QColor ColorFromColorRef(COLORREF color);
COLORREF ColorRefFromColor(const QColor& color);

}  // namespace platform::ui
