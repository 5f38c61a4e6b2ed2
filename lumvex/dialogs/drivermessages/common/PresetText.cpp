/*
 * Converts driver texts between their stored form and the forms shown in lists and edits, and
 * measures or cuts them by the same two-character line break.
 */
#include "lumvex/dialogs/drivermessages/common/PresetText.h"

#include "platform/ui/QtText.h"

namespace drivermessages {

std::string ShowLineFeedsInOneLine(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        if (c == '\r') continue;
        shown += c == '\n' ? kShownLineFeed : c;
    }
    return shown;
}

int CountedLength(const QString& editText)
{
    return static_cast<int>(editText.size() + editText.count(QLatin1Char('\n')));
}

QString ToEditText(const std::string& text)
{
    QString shown = platform::ui::ToQt(text);
    // Pairs go first; only then are stray carriage returns dropped.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

std::string FromEditText(const QString& text)
{
    QString stored = text;
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return platform::ui::FromQt(stored);
}

std::string CutToMaximum(const std::string& text, int maximum)
{
    // A negative maximum means no limit.
    if (maximum < 0 || static_cast<int>(text.size()) <= maximum) return text;
    std::size_t end = static_cast<std::size_t>(maximum);
    // Cutting "ab\r\ncd" to 3 would keep a lone "\r", so the result is "ab".
    if (end > 0 && text[end - 1] == '\r' && text[end] == '\n') --end;
    return text.substr(0, end);
}

}  // namespace drivermessages
