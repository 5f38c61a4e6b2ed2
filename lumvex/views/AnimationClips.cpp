/*
 * Paints the frames of both toolbar clips from a frame number alone, with no drawing state kept
 * between calls. CellPhoneFrame and MailBoxFrame each hand a drawing function to DrawFrame, which
 * supplies the cleared image and the painter. The frame number decides the count of wave arcs, how
 * far the mailbox is open and the caption colours.
 */
#include "lumvex/views/AnimationClips.h"

#include "platform/ui/ReadableFonts.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace AnimationClips {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPhoneBody(70, 70, 80);
const QColor kPhoneScreen(150, 200, 150);
const QColor kWave(30, 110, 220);
const QColor kMailBody(40, 90, 170);
const QColor kLetter(250, 250, 240);
const QColor kYellow(255, 230, 0);
const QColor kRed(220, 0, 0);

// One frame on a transparent background, drawn by draw(painter).
template <typename Draw>
QImage DrawFrame(QSize size, Draw draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so without this fill stray data would
    // show around the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image;
}

void DrawPhone(QPainter& painter)
{
    painter.setPen(kInk);
    painter.setBrush(kPhoneBody);
    painter.drawRoundedRect(QRectF(6.5, 11.5, 14, 26), 3, 3);
    painter.drawRect(QRectF(16.5, 4.5, 2, 7));  // aerial
    painter.setBrush(kPhoneScreen);
    painter.drawRect(QRectF(8.5, 14.5, 10, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawRect(9 + column * 3, 25 + row * 3, 2, 2);
        }
    }
}

// Waves spread from the aerial: frame n of the sending frames shows
// (n % 4) + 1 arcs on each side.
void DrawWaves(QPainter& painter, int frame)
{
    QPen pen(kWave, 1.6);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF aerial(17.5, 5);
    for (int arc = 0; arc <= frame % 4; ++arc) {
        // Frame 5 gives 5 % 4 = 1, so arcs 0 and 1 are drawn, with radii 5 and 10.
        const double radius = 5 + arc * 5;
        const QRectF box(aerial.x() - radius, aerial.y() - radius, radius * 2, radius * 2);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: this arc
        // runs from -40 to 40 degrees, the next from 140 to 200.
        painter.drawArc(box, -40 * 16, 80 * 16);   // right side
        painter.drawArc(box, 140 * 16, 60 * 16);   // left side
    }
}

// Opening runs from 0 (closed) to 1 (wide open).
void DrawMailbox(QPainter& painter, double opening)
{
    painter.setPen(kInk);
    // Post and box.
    painter.setBrush(QColor(110, 80, 50));
    painter.drawRect(QRectF(18.5, 28.5, 4, 11));
    QPainterPath box;
    box.moveTo(4.5, 29.5);
    box.lineTo(4.5, 14.5);
    // The negative sweep takes the arc over the top, from (4.5, 14.5) to (36.5, 14.5), forming the
    // domed roof.
    box.arcTo(QRectF(4.5, 6.5, 32, 16), 180, -180);
    box.lineTo(36.5, 29.5);
    box.closeSubpath();
    painter.setBrush(kMailBody);
    painter.drawPath(box);
    // The flag stands up as the box opens.
    painter.save();
    // The origin moves to the box's right edge so that the flag turns about its foot.
    painter.translate(36.5, 18.5);
    painter.rotate(-90 * opening);
    painter.setBrush(kRed);
    painter.drawRect(QRectF(0, -1.5, 9, 3));
    painter.restore();
    if (opening > 0) {
        // The letter shows through the opening door.
        painter.setBrush(kLetter);
        painter.drawRect(QRectF(9.5, 16.5 - 6 * opening, 18, 10));
        painter.setBrush(kMailBody.darker(140));
        painter.drawRect(QRectF(4.5, 29.5 - 3, 32, 3 + 9 * opening));
    }
}

void DrawCaption(QPainter& painter, int frame)
{
    const QRect& area = MailCaptionRect();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(frame == kMailRestFrame ? 11 : 15);
    font.setBold(frame != kMailRestFrame);
    painter.setFont(platform::ui::ReadableFont(font));
    if (frame == kMailRestFrame) {
        painter.setPen(kInk);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("no unread\nmessages"));
        return;
    }
    painter.fillRect(area, MailCaptionBackground(frame));
    painter.setPen(MailCaptionText(frame));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("MESSAGE"));
}

}  // namespace

const QRect& MailCaptionRect()
{
    static const QRect area(44, 6, 102, 28);
    return area;
}

QColor MailCaptionBackground(int frame)
{
    // MailCaptionText uses the same parity test with the colours swapped; the two have to change
    // together or the word could vanish into its background.
    return frame % 2 == 1 ? kYellow : kRed;
}

QColor MailCaptionText(int frame)
{
    return frame % 2 == 1 ? kRed : kYellow;
}

QImage CellPhoneFrame(int frame)
{
    return DrawFrame(QSize(kPhoneWidth, kPhoneHeight), [frame](QPainter& painter) {
        DrawPhone(painter);
        // Frames 8 to 17 lack waves, so a looping clip pauses for ten frames, one second at 100 ms
        // each.
        if (frame < kPhoneSendingFrames) {
            DrawWaves(painter, frame);
        }
    });
}

QImage MailBoxFrame(int frame)
{
    return DrawFrame(QSize(kMailWidth, kMailHeight), [frame](QPainter& painter) {
        // The cast comes before the division, as whole-number division would give 0 up to frame 7;
        // frame 4 gives 4 / 8 = 0.5.
        DrawMailbox(painter, static_cast<double>(frame) / (kMailFrames - 1));
        DrawCaption(painter, frame);
    });
}

}  // namespace AnimationClips
