#include "platform/ui/PaintThreads.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace platform::ui {

namespace {

// Narrow and tall: the painter splits fills by rows, and this many rows
// give every thread of the pool a share on any machine.
constexpr int kWidth = 8;
constexpr int kRows = 4096;
// Half covering: a blend, not the copy an opaque fill takes.
const QColor kHalfBlack(0, 0, 0, 128);

}  // namespace

void MakePaintThreads()
{
    QImage image(kWidth, kRows, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect(), kHalfBlack);
}

}  // namespace platform::ui
