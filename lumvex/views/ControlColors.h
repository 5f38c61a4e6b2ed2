// The colour rules of CColorCtrl: which text colour and background a
// control gets when it asks for its colours.
//
// A colour value is 32 bits: top byte 0xFF unset (the default applies), top
// byte 0x80 a system colour whose index is in the low 24 bits (read from
// the application palette at each request), anything else a red-green-blue
// colour in the low 24 bits.
//
// Invariants:
// - Resolve answers nothing (the control keeps its usual colours) when text
//   and background are unset and there is no pattern, and for a scroll bar
//   without a background.
// - An unset background becomes the window colour for edit boxes and list
//   boxes and the button-face colour for every other kind; an unset text
//   the button-text colour for buttons and the window-text colour for the
//   others.
// - While blinking, the colours (and pattern) of the current phase replace
//   the steady ones.
#pragma once

#include "platform/ui/QtText.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QPixmap>

#include <optional>

class QWidget;

constexpr COLORREF CLR_UNSET = 0xFF000000u;
constexpr COLORREF kSystemColorFlag = 0x80000000u;

constexpr COLORREF SystemColor(int index)
{
    return kSystemColorFlag | static_cast<COLORREF>(index);
}

// Kinds of control asking for colours.
constexpr int CTLCOLOR_MSGBOX = 0;
constexpr int CTLCOLOR_EDIT = 1;
constexpr int CTLCOLOR_LISTBOX = 2;
constexpr int CTLCOLOR_BTN = 3;
constexpr int CTLCOLOR_DLG = 4;
constexpr int CTLCOLOR_SCROLLBAR = 5;
constexpr int CTLCOLOR_STATIC = 6;

// System colour indexes the rules and the windows use.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;

// The colour of a system colour index, from the application palette now.
QColor SystemColorValue(int index);

struct ResolvedColors {
    QColor text;
    QColor background;
    QBrush brush;  // the background, or the pattern when there is one
    bool opaque = false;
};

// The colour state a CColorCtrl carries; the owner sets the members.
struct ControlColors {
    int m_nTimerId = 0;  // the blink timer, 0 when none runs
    int m_nBlinkPhase = 0;
    int m_nBlinkPeriod = 1000;  // milliseconds
    bool m_bTextBlink = false;
    bool m_bBkBlink = false;
    bool m_bNearestColors = false;
    bool m_bOpaque = false;
    COLORREF m_crText = CLR_UNSET;
    COLORREF m_crBlinkText[2] = {CLR_UNSET, CLR_UNSET};
    COLORREF m_crBackground = CLR_UNSET;
    QPixmap m_bmpBackground;
    COLORREF m_crBlinkBk[2] = {CLR_UNSET, CLR_UNSET};
    QPixmap m_bmpBlinkBk[2];

    bool IsBlinking() const { return m_bTextBlink || m_bBkBlink; }
    // The colours for a request by a control of the given kind.
    std::optional<ResolvedColors> Resolve(int controlKind) const;
};

// Puts resolved colours into the widget's palette (remembering the palette
// it had), or gives that palette back when there are none.
void ApplyControlColors(QWidget& widget, const std::optional<ResolvedColors>& colors,
                        std::optional<QPalette>& ownPalette);
