/*
 * Keeps the edit's text within its limit by reacting to each text change: EnforceLimit either
 * records the new text as the last good one or puts an acceptable one back, then the counter is
 * refreshed. Lengths and conversions come from the PresetText functions, so a line break costs two
 * here as well.
 */
#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"

#include "lumvex/dialogs/drivermessages/common/PresetText.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"

#include <QLabel>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>

namespace drivermessages {

namespace {
constexpr int kFontPoints = 14;
}

CInCabEdit::CInCabEdit(QColor text, QColor background, QWidget* parent) : QPlainTextEdit(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Base, background);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont courier(QStringLiteral("Courier New"), kFontPoints, QFont::Bold);
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    setFont(platform::ui::ReadableFont(courier));
    // The limit comes first, so the counter shows what is left after a refused change was undone.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        EnforceLimit();
        UpdateRemainingChars();
    });
}

void CInCabEdit::SetMaxChars(int maximum)
{
    // A lower limit applies at once to the text already in the edit.
    m_maxChars = maximum;
    EnforceLimit();
    UpdateRemainingChars();
}

void CInCabEdit::SetRemainingCharsWindow(QLabel* window, const std::string& prefix)
{
    // Keeps only the pointer, so the label must outlive its use here; null turns the counter off.
    // The label first changes at the next update.
    m_counter = window;
    m_prefix = prefix;
}

int CInCabEdit::RemainingChars() const
{
    return m_maxChars - CountedLength(toPlainText());
}

void CInCabEdit::UpdateRemainingChars()
{
    if (m_counter == nullptr) return;
    char count[16];
    // Pads to three digits: prefix "Left" with 7 remaining shows "Left 007".
    std::snprintf(count, sizeof count, "%03i", RemainingChars());
    m_counter->setText(platform::ui::ToQt(m_prefix + " " + count));
}

void CInCabEdit::EnforceLimit()
{
    // The setPlainText below emits textChanged and so calls this method again; the flag ends that
    // inner call.
    if (m_enforcing) return;
    if (RemainingChars() >= 0) {
        m_lastGood = toPlainText();
        m_lastCursor = textCursor().position();
        return;
    }
    // Typing or pasting past the limit is refused: the text stays as it
    // was. A text that was already too long (a lower limit) is cut.
    m_enforcing = true;
    // With 80 characters in the edit and the limit lowered to 50, the last good text no longer
    // fits either, so the current text loses characters from its end until it counts 50.
    QString text = CountedLength(m_lastGood) <= m_maxChars ? m_lastGood : toPlainText();
    while (!text.isEmpty() && CountedLength(text) > m_maxChars) text.chop(1);
    setPlainText(text);
    QTextCursor cursor = textCursor();
    // The restored text may be shorter than the remembered position, and a cursor cannot stand
    // past the end.
    cursor.setPosition(std::min(m_lastCursor, static_cast<int>(text.size())));
    setTextCursor(cursor);
    m_lastGood = text;
    m_enforcing = false;
}

std::string CInCabEdit::StoredText() const
{
    return FromEditText(toPlainText());
}

void CInCabEdit::SetStoredText(const std::string& text)
{
    setPlainText(ToEditText(text));
    moveCursor(QTextCursor::End);
}

}  // namespace drivermessages
