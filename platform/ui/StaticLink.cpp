#include "platform/ui/StaticLink.h"

#include "platform/ui/QtText.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace platform::ui {

namespace {

bool OpenWithDesktop(const std::string& target)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(ToQt(target)));
}

CStaticLink::Opener& CurrentOpener()
{
    static CStaticLink::Opener opener = OpenWithDesktop;
    return opener;
}

}  // namespace

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
}

bool CStaticLink::Open() const
{
    return !m_target.empty() && CurrentOpener()(m_target);
}

void CStaticLink::SetOpener(Opener opener)
{
    CurrentOpener() = opener ? std::move(opener) : Opener(OpenWithDesktop);
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Open();
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace platform::ui
