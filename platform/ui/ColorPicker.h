// A button that shows a colour and lets the user choose another.
//
// The choice is delivered at once: the button's colour changes and the
// dialog's reaction (SetOnColorChosen) runs with the new COLORREF; the
// dialog's own colour member receives it when its data exchange runs
// (DDX_XTColorPicker).
#pragma once

#include "platform/ui/QtText.h"

#include <QPushButton>

#include <functional>

namespace platform::ui {

class CXTColorPicker : public QPushButton {
public:
    explicit CXTColorPicker(QWidget* parent = nullptr);

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void SetOnColorChosen(std::function<void(COLORREF)> reaction) { m_onChosen = std::move(reaction); }

    // Shows the colour dialog; true when the user chose a colour.
    bool ChooseColor();
    // The user's choice, as ChooseColor delivers it.
    void ColorChosen(COLORREF color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_color = RGB(0, 0, 0);
    std::function<void(COLORREF)> m_onChosen;
};

// The data exchange: towards the member when saving, else towards the button.
void DDX_XTColorPicker(bool saveAndValidate, CXTColorPicker& picker, COLORREF& color);

}  // namespace platform::ui
