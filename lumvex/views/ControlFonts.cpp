/*
 * Builds a control's font from a base font, flag bits and a height, then sets it on the widget.
 * ApplyFont picks the base, ApplyFontFlags alters a copy of it, and the result is kept in m_font.
 */
#include "lumvex/views/ControlFonts.h"

#include <cstdlib>

QFont ApplyFontFlags(QFont font, int setFlags, int clearFlags, int height)
{
    const struct {
        int flag;
        void (*apply)(QFont&, bool);
    } attributes[] = {
        {FONT_BOLD, [](QFont& f, bool on) { f.setWeight(on ? QFont::Bold : QFont::Normal); }},
        {FONT_ITALIC, [](QFont& f, bool on) { f.setItalic(on); }},
        {FONT_UNDERLINE, [](QFont& f, bool on) { f.setUnderline(on); }},
        {FONT_STRIKEOUT, [](QFont& f, bool on) { f.setStrikeOut(on); }},
    };
    for (const auto& attribute : attributes) {
        if (setFlags & attribute.flag) {
            attribute.apply(font, true);
        }
    }
    // Running after the set pass makes clearing win: set flags 3 with clear flag 1 leave italic on
    // and bold off.
    for (const auto& attribute : attributes) {
        if (clearFlags & attribute.flag) {
            attribute.apply(font, false);
        }
    }
    if (height != 0) {
        font.setPixelSize(std::abs(height));
    }
    return font;
}

std::optional<QFont> WindowFont(const QWidget& widget)
{
    if (widget.testAttribute(Qt::WA_SetFont) || widget.parentWidget() != nullptr) {
        return widget.font();
    }
    return std::nullopt;
}

bool ControlFonts::ApplyFont(QWidget& widget)
{
    if (m_nSetFlags != 0 || m_nClearFlags != 0 || m_nHeight != 0) {
        // An earlier result serves as the base again, so an attribute once set stays on until a
        // clear flag removes it.
        const std::optional<QFont> base = m_font ? m_font : WindowFont(widget);
        if (!base) {
            return false;
        }
        m_font = ApplyFontFlags(*base, m_nSetFlags, m_nClearFlags, m_nHeight);
    }
    if (!m_font) {
        return false;
    }
    widget.setFont(*m_font);
    return true;
}
