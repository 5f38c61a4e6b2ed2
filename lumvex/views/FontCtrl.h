// CFontCtrl<T>: a control whose font is its window font with bold, italic,
// underline and strike-out switched on or off and an optional height. It
// stacks on CColorCtrl: CFontCtrl<CColorCtrl<QLabel>> has both.
//
// Invariants: the font is applied when the control is created (first
// polished) and again by ChangeFont; a control whose window has no font and
// no font of its own is left alone.
#pragma once

#include "lumvex/views/ControlFonts.h"

#include <QEvent>

template <typename T>
class CFontCtrl : public T, public ControlFonts {
public:
    using T::T;

    void OnCreate()
    {
        m_bFontCreated = true;
        ApplyFont(*this);
    }

    void ChangeFont(bool redraw = true)
    {
        ApplyFont(*this);
        if (redraw) {
            this->update();
        }
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish && !m_bFontCreated) {
            OnCreate();
        }
        return T::event(event);
    }

private:
    bool m_bFontCreated = false;
};
