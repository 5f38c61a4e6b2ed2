/*
 * Turns rich text into a styled Qt document and finds a narrow width for it. FillTextDocument lays
 * down paragraphs and runs, with FormatOf choosing each run's font; FitTextWidth then measures the
 * filled document at trial widths.
 */
#include "lumvex/dialogs/events/RtfTextDocument.h"

#include "platform/text/Cp1252.h"
#include "platform/ui/ReadableFonts.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace lumvex::events {

namespace {

QTextCharFormat FormatOf(const platform::RtfRun& run)
{
    QFont font;
    if (!run.font.empty()) font.setFamily(QString::fromStdString(platform::Cp1252ToUtf8(run.font)));
    // RTF gives sizes in half points, so 24 becomes 12 pt.
    font.setPointSizeF(run.halfPoints / 2.0);
    font.setWeight(run.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(run.italic);
    const QFont readable = platform::ui::ReadableFont(font);
    QTextCharFormat format;
    // A run that names no font keeps the document's own family and takes just size, weight, slant
    // and colour.
    if (!run.font.empty()) {
        format.setFontFamilies({readable.family()});
        format.setFontStretch(readable.stretch());
    }
    format.setFontPointSize(readable.pointSizeF());
    format.setForeground(QColor(run.colour.red, run.colour.green, run.colour.blue));
    format.setFontWeight(readable.weight());
    format.setFontItalic(readable.italic());
    return format;
}

// Changes the document's text width as a side effect, so the caller must set the final width
// afterwards.
int HeightAt(QTextDocument& document, int width)
{
    document.setTextWidth(width);
    return static_cast<int>(std::ceil(document.size().height()));
}

}  // namespace

void FillTextDocument(QTextDocument& document, std::string_view rtf)
{
    document.clear();
    document.setDocumentMargin(2);
    QTextCursor cursor(&document);
    bool first = true;
    for (const platform::RtfParagraph& paragraph : platform::ReadRtf(rtf).paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(paragraph.alignment == platform::RtfAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
        // A cleared document already holds one empty block; inserting another for the first
        // paragraph would leave a blank line on top.
        if (first) cursor.setBlockFormat(block);
        else cursor.insertBlock(block);
        first = false;
        for (const platform::RtfRun& run : paragraph.runs) {
            cursor.insertText(QString::fromStdString(platform::Cp1252ToUtf8(run.text)), FormatOf(run));
        }
    }
}

int FitTextWidth(QTextDocument& document, int screenWidth)
{
    int lo = 0;
    int hi = screenWidth;
    int reference = -1;
    int found = screenWidth / 2;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int height = HeightAt(document, mid);
        // The first probe is half the screen width, and its height becomes the limit: for 1000
        // pixels that is 500, and later probes lie below it.
        if (reference < 0) reference = height;
        if (height > reference) {
            lo = mid + 1;
        } else {
            found = mid;
            hi = mid - 1;
        }
    }
    // The loop stops when both bounds meet, which can leave that last width unmeasured.
    if (HeightAt(document, lo) <= reference) found = std::min(found, lo);
    document.setTextWidth(found);
    return found;
}

}  // namespace lumvex::events
