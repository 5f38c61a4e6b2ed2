/*
 * Turns the id of a place in the frame into the widget that fills it. A registered factory is
 * tried first; a view without one, or whose factory returns null, gets a framed label carrying the
 * ViewName text, so CreateView has a widget for any id. A monitor has no placeholder and comes
 * back null.
 */
#include "kovra/frame/FrameViews.h"

#include <QLabel>

namespace kovra {

std::string ViewName(int viewId)
{
    switch (viewId) {
    case view::kMainMap:
        return "Main Map View";
    case view::kTote:
        return "Tote View";
    case view::kDiagnostic:
        return "Diagnostic View";
    case view::kMessage:
        return "Message View";
    case view::kOverview:
        return "Overview Map View";
    case view::kTrack:
        return "Track Vehicle View";
    default:
        return "View " + std::to_string(viewId);
    }
}

QWidget* CFrameViewProvider::CreateView(int viewId, QWidget* parent) const
{
    const auto found = m_views.find(viewId);
    if (found != m_views.end() && found->second) {
        if (QWidget* widget = found->second(parent)) {
            return widget;
        }
    }
    auto* placeholder = new QLabel(QString::fromStdString(ViewName(viewId)), parent);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setFrameShape(QFrame::StyledPanel);
    placeholder->setAutoFillBackground(true);
    placeholder->setObjectName(QString("placeholder-%1").arg(viewId));
    return placeholder;
}

QWidget* CFrameViewProvider::CreateMonitor(int dialogId, QWidget* owner) const
{
    const auto found = m_monitors.find(dialogId);
    QWidget* window = found != m_monitors.end() && found->second ? found->second(owner) : nullptr;
    // A factory may ignore the owner it was given. Reparenting needs the Qt::Window flag as well,
    // or the result would be embedded in the frame as a child.
    if (window != nullptr && (window->parentWidget() != owner || !window->isWindow())) {
        window->setParent(owner, window->windowFlags() | Qt::Window);
    }
    return window;
}

}  // namespace kovra
