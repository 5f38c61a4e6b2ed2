#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"

#include "lumvex/dialogs/drivermessages/common/PresetText.h"
#include "platform/ui/QtText.h"

#include <QLabel>
#include <QTextCursor>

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
    setFont(courier);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        EnforceLimit();
        UpdateRemainingChars();
    });
}

void CInCabEdit::SetMaxChars(int maximum)
{
    m_maxChars = maximum;
    EnforceLimit();
    UpdateRemainingChars();
}

void CInCabEdit::SetRemainingCharsWindow(QLabel* window, const std::string& prefix)
{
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
    std::snprintf(count, sizeof count, "%03i", RemainingChars());
    m_counter->setText(platform::ui::ToQt(m_prefix + " " + count));
}

void CInCabEdit::EnforceLimit()
{
    if (m_enforcing || RemainingChars() >= 0) return;
    m_enforcing = true;
    QString text = toPlainText();
    while (!text.isEmpty() && CountedLength(text) > m_maxChars) text.chop(1);
    setPlainText(text);
    moveCursor(QTextCursor::End);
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
