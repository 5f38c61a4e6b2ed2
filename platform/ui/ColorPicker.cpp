/*
 * Paints a colour swatch over a normal push button and opens a colour dialog on a click. An
 * accepted colour passes through ColorChosen, which stores it and then calls the reaction, while
 * SetColor stores and repaints without calling it.
 */
#include "platform/ui/ColorPicker.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>

namespace platform::ui {

namespace {
constexpr int kSwatchMargin = 5;
}

CXTColorPicker::CXTColorPicker(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(40, 22);
    QObject::connect(this, &QPushButton::clicked, this, [this] { ChooseColor(); });
}

void CXTColorPicker::SetColor(COLORREF color)
{
    // Only the three colour bytes are kept, so 0xFF112233 is stored as 0x00112233 and GetColor
    // never returns a set top byte.
    m_color = color & 0x00FFFFFFu;
    update();
}

bool CXTColorPicker::ChooseColor()
{
    QColorDialog dialog(ColorFromColorRef(m_color), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    ColorChosen(ColorRefFromColor(dialog.selectedColor()));
    return true;
}

void CXTColorPicker::ColorChosen(COLORREF color)
{
    SetColor(color);
    if (m_onChosen) {
        m_onChosen(m_color);
    }
}

void CXTColorPicker::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(kSwatchMargin, kSwatchMargin, -kSwatchMargin, -kSwatchMargin);
    painter.fillRect(swatch, ColorFromColorRef(m_color));
    painter.setPen(palette().color(QPalette::ButtonText));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // by one to stay on the swatch's edge.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void DDX_XTColorPicker(bool saveAndValidate, CXTColorPicker& picker, COLORREF& color)
{
    if (saveAndValidate) {
        color = picker.GetColor();
    } else {
        picker.SetColor(color);
    }
}

}  // namespace platform::ui
