/*
 * Paints a small icon for each entry of kImages and hands them out as one shared list.
 * MessageImageList runs Draw over the table on its first call and returns the same vector
 * afterwards, so the order of the table is the index callers use.
 */
#include "lumvex/views/messages/MessageImages.h"

#include "platform/ui/ReadableFonts.h"

#include <QPainter>

namespace {

constexpr int kSize = 16;

struct ImageLook {
    QColor disc;  // transparent: no disc
    QColor ink;
    char letter;
};

const ImageLook kImages[] = {
    {QColor(0, 160, 0), Qt::white, 'O'},  {QColor(255, 220, 0), Qt::black, 'I'},
    {QColor(0, 0, 255), Qt::white, 'R'},  {Qt::transparent, QColor(220, 0, 0), '!'},
    {Qt::transparent, Qt::black, 'S'},    {Qt::transparent, Qt::black, 'D'},
    {QColor(0, 0, 128), Qt::white, 'T'},  {QColor(0, 160, 0), Qt::white, 'T'},
};

QPixmap Draw(const ImageLook& look)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Zero alpha marks an entry without a disc; its letter is drawn at 14 pixels instead of 10,
    // having no circle to fit into.
    if (look.disc.alpha() != 0) {
        painter.setBrush(look.disc);
        painter.setPen(look.disc.darker());
        painter.drawEllipse(1, 1, kSize - 2, kSize - 2);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(look.disc.alpha() != 0 ? 10 : 14);
    font.setBold(true);
    painter.setFont(platform::ui::ReadableFont(font));
    painter.setPen(look.ink);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QString(QLatin1Char(look.letter)));
    return pixmap;
}

}  // namespace

const std::vector<QPixmap>& MessageImageList()
{
    // Built on first call rather than at program start, because a QPixmap needs the Qt application
    // object to exist.
    static const std::vector<QPixmap> images = [] {
        std::vector<QPixmap> list;
        for (const ImageLook& look : kImages) list.push_back(Draw(look));
        return list;
    }();
    return images;
}
