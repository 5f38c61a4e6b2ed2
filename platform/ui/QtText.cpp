/*
 * Passes text between Windows-1252 bytes and Qt's Unicode by way of UTF-8, and splits and rebuilds
 * colours channel by channel.
 */
#include "platform/ui/QtText.h"

#include "platform/text/Cp1252.h"

namespace platform::ui {

QString ToQt(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string FromQt(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

QColor ColorFromColorRef(COLORREF color)
{
    // Red is the lowest byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

COLORREF ColorRefFromColor(const QColor& color)
{
    return RGB(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
               static_cast<unsigned>(color.blue()));
}

}  // namespace platform::ui
