// Windows open inside the screen's available area.
//
// A window's first geometry comes from code (a fixed first size, a saved
// placement, a default size of its own) and need not fit the screen it opens
// on: a title bar or a bottom edge out of reach cannot be dragged back.
// FitFrameInto is the rule, on rectangles; FitIntoScreen applies it to a
// window and its screen's available geometry (the screen less the desktop's
// panels); CScreenFitter, installed on the application, applies it to every
// top-level window when it is first shown.
//
// Invariants:
// - A frame that lies inside the area is left exactly as it is.
// - Otherwise it is moved before it is shrunk, and shrunk only by what does
//   not fit; a window is never made smaller than its minimum size. A window
//   that no code has placed yet keeps its position to the window system
//   (which places it, Qt a dialog over its owner) and has only its size
//   fitted, except an owned window other than a dialog: it opens over the
//   middle of its owner, inside the area.
// - Until the window system reports a window's frame (before it is first
//   mapped), its owner's frame is taken, else a title bar of
//   kAssumedTitleBar pixels and borders of kAssumedBorder pixels.
// - Menus, tool tips and other pop-ups, and maximised, full-screen or
//   minimised windows, are left to the window system.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace platform::ui {

inline constexpr int kAssumedTitleBar = 30;
inline constexpr int kAssumedBorder = 4;

// The frame (decorations included) moved, then shrunk, into the area.
QRect FitFrameInto(const QRect& frame, const QRect& area);

// The window's decorations: the window system's once it has reported them,
// else its owner's, else the assumed ones.
QMargins WindowFrameMargins(const QWidget& window);

// Fits the window into the available geometry of the screen its frame is
// on (the primary screen when none). True when it was moved or resized.
bool FitIntoScreen(QWidget& window);

class CScreenFitter : public QObject {
public:
    // Watches every widget of the application from now on.
    explicit CScreenFitter(QObject* parent = nullptr);
    ~CScreenFitter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::ui
