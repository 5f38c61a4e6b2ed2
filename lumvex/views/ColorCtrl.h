// CColorCtrl<T>: a label or edit box with its own text and background
// colours, optionally blinking between two colour sets.
//
// The colour rules are ControlColors::Resolve; this template applies them
// each time the control paints (so system colours are read at every paint)
// and runs the blink timer.
//
// Invariants:
// - The blink timer is started when the control is created (first
//   polished, before it is first shown or drawn) and only when text or
//   background blinking is on then; switching blinking on later starts none.
//   It stops with the control.
// - OnTimer(id) for the control's own timer swaps the blink phase (0, 1)
//   and repaints; tests step it instead of waiting.
// - Without custom colours the control keeps the palette it had.
#pragma once

#include "lumvex/views/ControlColors.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWidget>

#include <optional>
#include <type_traits>

// The kind of control a widget class asks for colours as.
template <typename T>
constexpr int ControlKindOf()
{
    if constexpr (std::is_base_of_v<QLineEdit, T>) {
        return CTLCOLOR_EDIT;
    } else if constexpr (std::is_base_of_v<QAbstractItemView, T>) {
        return CTLCOLOR_LISTBOX;
    } else if constexpr (std::is_base_of_v<QAbstractButton, T>) {
        return CTLCOLOR_BTN;
    } else if constexpr (std::is_base_of_v<QScrollBar, T>) {
        return CTLCOLOR_SCROLLBAR;
    } else {
        return CTLCOLOR_STATIC;
    }
}

template <typename T>
class CColorCtrl : public T, public ControlColors {
public:
    using T::T;

    ~CColorCtrl() override { OnDestroy(); }

    // Creation: starts the blink timer when blinking is on and none runs.
    void OnCreate()
    {
        m_bCreated = true;
        if (IsBlinking() && m_nTimerId == 0) {
            m_nTimerId = this->startTimer(m_nBlinkPeriod);
        }
    }

    void OnTimer(int id)
    {
        if (id == m_nTimerId && m_nTimerId != 0 && IsBlinking()) {
            m_nBlinkPhase ^= 1;
            this->update();
        }
    }

    void OnDestroy()
    {
        if (m_nTimerId != 0) {
            this->killTimer(m_nTimerId);
        }
        m_nTimerId = 0;
        m_nBlinkPhase = 0;
    }

    std::optional<ResolvedColors> CtlColor() const { return Resolve(ControlKindOf<T>()); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish && !m_bCreated) {
            OnCreate();
        }
        return T::event(event);
    }

    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == m_nTimerId && m_nTimerId != 0) {
            OnTimer(event->timerId());
        } else {
            T::timerEvent(event);
        }
    }

    void paintEvent(QPaintEvent* event) override
    {
        const std::optional<ResolvedColors> colors = CtlColor();
        ApplyControlColors(*this, colors, m_ownPalette);
        if (colors && !std::is_base_of_v<QLineEdit, T>) {
            QPainter painter(this);
            painter.fillRect(this->rect(), colors->brush);
        }
        T::paintEvent(event);
    }

private:
    bool m_bCreated = false;
    std::optional<QPalette> m_ownPalette;
};
