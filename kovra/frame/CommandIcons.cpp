#include "kovra/frame/CommandIcons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>
#include <set>

namespace kovra {

namespace {

// Menus, the toolbar, and both again on a screen of twice the density.
constexpr int kIconSizes[] = {16, 23, 32, 46};

// The drawn size a request of that size is served from: the smallest that
// covers it, else the largest (the choice a set of those four pixmaps gives).
int DrawnSizeFor(const QSize& requested)
{
    const int area = requested.width() * requested.height();
    for (int size : kIconSizes) {
        if (size * size >= area) return size;
    }
    return kIconSizes[std::size(kIconSizes) - 1];
}

// One picture's drawings: the SVG is read, and each of the sizes drawn,
// the first time a paint needs it. The drawings go into a plain icon,
// which then scales and shades (disabled, selected) them as an icon of the
// four drawn pixmaps would: a request is served by the drawn size that
// icon would choose, and that size is always drawn before it is asked.
class DrawnPicture {
public:
    explicit DrawnPicture(QString path) : m_path(std::move(path)) {}

    const QIcon& ServingSize(const QSize& requested)
    {
        const int size = DrawnSizeFor(requested);
        if (m_drawn.insert(size).second) Draw(size);
        return m_icon;
    }

private:
    void Draw(int size)
    {
        if (!m_renderer) m_renderer = std::make_unique<QSvgRenderer>(m_path);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer->render(&painter);
        painter.end();
        m_icon.addPixmap(pixmap);
    }

    QString m_path;
    std::unique_ptr<QSvgRenderer> m_renderer;
    std::set<int> m_drawn;
    QIcon m_icon;
};

class CommandIconEngine final : public QIconEngine {
public:
    explicit CommandIconEngine(std::shared_ptr<DrawnPicture> picture) : m_picture(std::move(picture)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture->ServingSize(size).pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int drawn = DrawnSizeFor(size);
        QSize actual(drawn, drawn);
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int size : kIconSizes) sizes.append(QSize(size, size));
        }
        return sizes;
    }
    QIconEngine* clone() const override { return new CommandIconEngine(m_picture); }
    QString key() const override { return QStringLiteral("KovraCommandIcon"); }

private:
    std::shared_ptr<DrawnPicture> m_picture;
};

}  // namespace

QString CommandIconPath(const char* name)
{
    return QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name));
}

QIcon CommandIcon(const char* name)
{
    if (name == nullptr || *name == '\0') {
        return {};
    }
    const QString path = CommandIconPath(name);
    if (!QFile::exists(path)) {
        return {};
    }
    return QIcon(new CommandIconEngine(std::make_shared<DrawnPicture>(path)));
}

}  // namespace kovra
