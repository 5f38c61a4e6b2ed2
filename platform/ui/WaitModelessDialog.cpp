/*
 * Builds a small wait box whose labels and ring of dots stay current while its caller keeps the
 * user-interface thread busy. The constructor lays out the widgets, starts the animation, shows
 * the box and pumps events once. After that, painting and close requests are handled when events
 * are pumped, as SetWaitObject does on each call. Both ways of closing check one flag and record
 * the outcome in another, which the caller can poll.
 */
#include "platform/ui/WaitModelessDialog.h"

#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace platform::ui {

namespace {

// Also the number of dots, so each frame moves the brightest dot on by one place and the last
// frame leads into the first.
constexpr int kFrameCount = 12;
constexpr int kFrameMs = 80;
constexpr int kFrameSize = 32;
constexpr int kTextWidth = 240;

// A frame of the busy animation, a turning ring of dots. A frame is drawn
// when first shown: a short wait shows one or two of them.
QImage BusyFrame(int frame)
{
    QImage image(kFrameSize, kFrameSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kFrameSize / 2.0, kFrameSize / 2.0);
    for (int dot = 0; dot < kFrameCount; ++dot) {
        // Adding kFrameCount keeps the remainder from going negative: frame 0, dot 11 gives age 1,
        // the dot just behind the brightest.
        const int age = (frame - dot + kFrameCount) % kFrameCount;
        QColor colour(30, 80, 160);
        // The integer step is 200 / 12 = 16, so alpha falls from 255 at age 0 to 79 at age 11.
        colour.setAlpha(255 - age * (200 / kFrameCount));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.save();
        painter.rotate(dot * 360.0 / kFrameCount);
        painter.drawEllipse(QPointF(0, -kFrameSize * 0.36), 2.6, 2.6);
        painter.restore();
    }
    return image;
}

}  // namespace

CWaitModelessDialog::CWaitModelessDialog(QWidget* parent)
    : QDialog(parent), m_reason(new QLabel(this)), m_object(new QLabel(this)), m_animation(new CAnimateCtrl(this))
{
    setWindowTitle(" ");
    setModal(false);
    auto* pleaseWait = new QLabel(kPleaseWait, this);
    m_reason->setMinimumWidth(kTextWidth);
    m_object->setMinimumWidth(kTextWidth);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_animation, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(pleaseWait, 0, 1);
    layout->addWidget(m_reason, 1, 1);
    layout->addWidget(m_object, 2, 1);
    m_animation->Open(kFrameCount, QSize(kFrameSize, kFrameSize), BusyFrame, kFrameMs);
    m_animation->Play(0, kFrameCount - 1, -1);
    show();
    QApplication::processEvents();  // drawn before the caller starts waiting
}

CWaitModelessDialog::~CWaitModelessDialog()
{
    // The animation control is a child widget, destroyed only after this body, so it is still
    // valid here.
    m_animation->Stop();
    m_animation->Close();
}

void CWaitModelessDialog::SetTitle(const std::string& title)
{
    setWindowTitle(ToQt(title));
}

void CWaitModelessDialog::SetWaitReason(const std::string& reason)
{
    // Pumps no events, so set the reason before the object: SetWaitObject then gets both drawn.
    m_reason->setText(ToQt(reason));
}

void CWaitModelessDialog::SetWaitObject(const std::string& object)
{
    m_object->setText(ToQt(object));
    // Also delivers pending clicks and keys, so WasClosed() may change during this call.
    QApplication::processEvents();
}

void CWaitModelessDialog::EnableCloseBox()
{
    m_closeBoxEnabled = true;
}

void CWaitModelessDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closeBoxEnabled) {
        event->ignore();
        return;
    }
    m_closed = true;
    QDialog::closeEvent(event);
}

void CWaitModelessDialog::reject()
{
    // Escape arrives here without a close event, so the flag is checked again.
    if (m_closeBoxEnabled) {
        m_closed = true;
        QDialog::reject();
    }
}

}  // namespace platform::ui
