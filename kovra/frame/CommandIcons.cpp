#include "kovra/frame/CommandIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace kovra {

namespace {

// Menus, the toolbar, and both again on a screen of twice the density.
constexpr int kIconSizes[] = {16, 23, 32, 46};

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
    QSvgRenderer renderer(CommandIconPath(name));
    if (!renderer.isValid()) {
        return {};
    }
    QIcon icon;
    for (int size : kIconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kovra
