// The font rules of CFontCtrl: a control's font rebuilt with attributes
// switched on or off and a chosen height.
//
// Flags: 1 bold, 2 italic, 4 underline, 8 strike-out. Set flags switch an
// attribute on, clear flags off; a clear flag wins over the same set flag.
// A height other than 0 replaces the font's height (its size in pixels,
// whatever its sign).
#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

constexpr int FONT_BOLD = 1;
constexpr int FONT_ITALIC = 2;
constexpr int FONT_UNDERLINE = 4;
constexpr int FONT_STRIKEOUT = 8;

QFont ApplyFontFlags(QFont font, int setFlags, int clearFlags, int height);

// The font a window uses: its own, or the one its parent gives it. A
// window without a parent and without a font of its own has none, as a
// control created without one.
std::optional<QFont> WindowFont(const QWidget& widget);

// The font state of a CFontCtrl; the owner sets the members.
struct ControlFonts {
    std::optional<QFont> m_font;  // the control's own font
    int m_nSetFlags = 0;
    int m_nClearFlags = 0;
    int m_nHeight = 0;  // 0: keep the height

    // Rebuilds the control's own font and gives it to the widget; false when
    // nothing was applied.
    bool ApplyFont(QWidget& widget);
};
