#include "platform/ui/SplashWnd.h"

#include "platform/ui/QtText.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace platform::ui {

namespace {

constexpr int kDefaultWidth = 420;
constexpr int kDefaultHeight = 260;
constexpr int kMargin = 10;
constexpr int kLineHeight = 18;

}  // namespace

CSplashWnd::CSplashWnd(const QImage& image, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_image(image.isNull() ? DefaultImage() : image)
{
    setFixedSize(m_image.size());
}

QImage CSplashWnd::DefaultImage()
{
    QImage image(kDefaultWidth, kDefaultHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kDefaultHeight);
    sky.setColorAt(0, QColor(24, 62, 118));
    sky.setColorAt(1, QColor(8, 24, 52));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 180, 240), 3));
    painter.drawArc(QRect(kDefaultWidth - 150, 30, 110, 110), 30 * 16, 120 * 16);
    painter.drawArc(QRect(kDefaultWidth - 130, 50, 70, 70), 30 * 16, 120 * 16);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(28, 40, kDefaultWidth, 70), Qt::AlignLeft | Qt::AlignVCenter, "Kovra");
    QFont line = painter.font();
    line.setPointSize(11);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(QRect(30, 110, kDefaultWidth, 24), Qt::AlignLeft, "Vehicle tracking office");
    return image;
}

void CSplashWnd::SetText(const std::string& text)
{
    m_text = ToQt(text);
    update();
}

void CSplashWnd::SetError(const std::string& text)
{
    m_error = ToQt(text);
    update();
}

void CSplashWnd::Reposition()
{
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    raise();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    const QRect errorLine(kMargin, height() - kMargin - kLineHeight, width() - 2 * kMargin, kLineHeight);
    const QRect textLine = errorLine.translated(0, -kLineHeight);
    painter.fillRect(textLine.united(errorLine).adjusted(-kMargin / 2, -2, kMargin / 2, 2), QColor(0, 0, 0, 110));
    painter.setPen(Qt::white);
    painter.drawText(textLine, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.setPen(QColor(255, 110, 110));
    painter.drawText(errorLine, Qt::AlignLeft | Qt::AlignVCenter, m_error);
}

}  // namespace platform::ui
