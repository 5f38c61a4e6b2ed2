#include "lumvex/views/ControlColors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

struct SystemRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows system colour indexes and the palette colours that play their part.
constexpr SystemRole kSystemRoles[] = {
    {0, QPalette::Active, QPalette::Button},             // scroll bar
    {1, QPalette::Active, QPalette::Window},             // desktop
    {2, QPalette::Active, QPalette::Highlight},          // active caption
    {3, QPalette::Active, QPalette::Mid},                // inactive caption
    {4, QPalette::Active, QPalette::Window},             // menu
    {5, QPalette::Active, QPalette::Base},               // window
    {6, QPalette::Active, QPalette::Shadow},             // window frame
    {7, QPalette::Active, QPalette::WindowText},         // menu text
    {8, QPalette::Active, QPalette::Text},               // window text
    {9, QPalette::Active, QPalette::HighlightedText},    // caption text
    {10, QPalette::Active, QPalette::Button},            // active border
    {11, QPalette::Active, QPalette::Button},            // inactive border
    {12, QPalette::Active, QPalette::Mid},               // application workspace
    {13, QPalette::Active, QPalette::Highlight},         // highlight
    {14, QPalette::Active, QPalette::HighlightedText},   // highlight text
    {15, QPalette::Active, QPalette::Button},            // button face
    {16, QPalette::Active, QPalette::Dark},              // button shadow
    {17, QPalette::Disabled, QPalette::Text},            // grey text
    {18, QPalette::Active, QPalette::ButtonText},        // button text
    {19, QPalette::Active, QPalette::WindowText},        // inactive caption text
    {20, QPalette::Active, QPalette::Light},             // button highlight
    {21, QPalette::Active, QPalette::Shadow},            // 3D dark shadow
    {22, QPalette::Active, QPalette::Midlight},          // 3D light
    {23, QPalette::Active, QPalette::ToolTipText},       // tool tip text
    {24, QPalette::Active, QPalette::ToolTipBase},       // tool tip background
    {26, QPalette::Active, QPalette::Link},              // hot-tracked item
};

bool IsUnset(COLORREF colour)
{
    return (colour & 0xFF000000u) == CLR_UNSET;
}

// The colour a value stands for now; nullopt for unset.
std::optional<QColor> ColourOf(COLORREF value)
{
    if (IsUnset(value)) {
        return std::nullopt;
    }
    if ((value & 0xFF000000u) == kSystemColorFlag) {
        return SystemColorValue(static_cast<int>(value & 0x00FFFFFFu));
    }
    return platform::ui::ColorFromColorRef(value);
}

}  // namespace

QColor SystemColorValue(int index)
{
    const QPalette palette = QApplication::palette();
    for (const SystemRole& entry : kSystemRoles) {
        if (entry.index == index) {
            return palette.color(entry.group, entry.role);
        }
    }
    return palette.color(QPalette::Window);
}

std::optional<ResolvedColors> ControlColors::Resolve(int controlKind) const
{
    const int phase = m_nBlinkPhase & 1;
    std::optional<QColor> text = ColourOf(m_bTextBlink ? m_crBlinkText[phase] : m_crText);
    std::optional<QColor> background = ColourOf(m_bBkBlink ? m_crBlinkBk[phase] : m_crBackground);
    const QPixmap& pattern = m_bBkBlink ? m_bmpBlinkBk[phase] : m_bmpBackground;

    if (!text && !background && pattern.isNull()) {
        return std::nullopt;
    }
    if (!background) {
        switch (controlKind) {
        case CTLCOLOR_EDIT:
        case CTLCOLOR_LISTBOX:
            background = SystemColorValue(COLOR_WINDOW);
            break;
        case CTLCOLOR_SCROLLBAR:
            return std::nullopt;
        default:
            background = SystemColorValue(COLOR_BTNFACE);
            break;
        }
    }
    if (!text) {
        text = SystemColorValue(controlKind == CTLCOLOR_BTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    }
    // On a true-colour screen every colour is its own nearest colour.
    ResolvedColors result;
    result.text = *text;
    result.background = *background;
    result.opaque = m_bOpaque || (m_bNearestColors && pattern.isNull());
    result.brush = pattern.isNull() ? QBrush(*background) : QBrush(pattern);
    return result;
}

void ApplyControlColors(QWidget& widget, const std::optional<ResolvedColors>& colors,
                        std::optional<QPalette>& ownPalette)
{
    if (!colors) {
        if (ownPalette) {
            widget.setPalette(*ownPalette);
            ownPalette.reset();
        }
        return;
    }
    if (!ownPalette) {
        ownPalette = widget.palette();
    }
    QPalette palette = *ownPalette;
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, colors->text);
        palette.setColor(QPalette::Inactive, role, colors->text);
    }
    // Only the edit field's own background goes through the palette; other
    // controls have theirs filled as they paint, so that a window drawing
    // its background before the control paints never shows a stale one.
    palette.setBrush(QPalette::Active, QPalette::Base, colors->brush);
    palette.setBrush(QPalette::Inactive, QPalette::Base, colors->brush);
    if (palette != widget.palette() || palette.resolveMask() != widget.palette().resolveMask()) {
        widget.setPalette(palette);
    }
}
