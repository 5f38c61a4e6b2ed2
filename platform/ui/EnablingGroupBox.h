// A group box that enables or disables every control lying inside it.
//
// The dialogs arrange controls over a box and switch them together, even
// when the box itself is hidden and only marks an area. SetEnableAll walks
// the box's window and switches each control whose rectangle lies wholly
// inside the box's rectangle, whether it is a child of the box or not.
//
// Invariants:
// - Only controls are switched, never containers (group boxes, frames,
//   plain widgets holding others, tab and stacked widgets, scroll areas,
//   button boxes, the box itself): Qt keeps the children of a disabled
//   parent disabled, so switching a container would overrule an inner box.
//   Containers are searched for controls instead.
// - The box keeps its rectangle in a layout while hidden.
// - Boxes applied one after the other each decide their own controls: an
//   inner box applied after its outer box wins for the controls inside it.
#pragma once

#include <QGroupBox>

namespace platform::ui {

class CEnablingGroupBoxStatic : public QGroupBox {
public:
    explicit CEnablingGroupBoxStatic(QWidget* parent = nullptr);
    explicit CEnablingGroupBoxStatic(const QString& title, QWidget* parent = nullptr);

    void SetEnableAll(bool enable);

    // Whether the widget counts as a container rather than a control.
    static bool IsContainer(const QWidget* widget);
};

}  // namespace platform::ui
