#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform::ui {

namespace {

// Set on a window once it has been fitted: later showings keep where the
// user put it.
constexpr const char* kFittedProperty = "kovraScreenFitted";

// Along one axis: the span [start, start + length) moved, then shrunk, into
// [areaStart, areaStart + areaLength).
void FitSpan(int& start, int& length, int areaStart, int areaLength)
{
    length = std::min(length, areaLength);
    start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

bool LeftToTheWindowSystem(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return !window.isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
           (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
}

QScreen* ScreenOf(const QWidget& window, const QRect& frame)
{
    if (QScreen* screen = QGuiApplication::screenAt(frame.center())) {
        return screen;
    }
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

}  // namespace

QRect FitFrameInto(const QRect& frame, const QRect& area)
{
    if (area.isEmpty() || area.contains(frame)) {
        return frame;
    }
    int left = frame.left();
    int top = frame.top();
    int width = frame.width();
    int height = frame.height();
    FitSpan(left, width, area.left(), area.width());
    FitSpan(top, height, area.top(), area.height());
    return QRect(left, top, width, height);
}

QMargins WindowFrameMargins(const QWidget& window)
{
    // A window not mapped yet will most likely be decorated as its owner is.
    for (const QWidget* known = &window; known != nullptr;
         known = known->parentWidget() != nullptr ? known->parentWidget()->window() : nullptr) {
        const QWindow* handle = known->windowHandle();
        if (handle != nullptr && handle->isVisible() && !handle->frameMargins().isNull()) {
            return handle->frameMargins();
        }
    }
    return QMargins(kAssumedBorder, kAssumedTitleBar, kAssumedBorder, kAssumedBorder);
}

bool FitIntoScreen(QWidget& window)
{
    if (LeftToTheWindowSystem(window)) {
        return false;
    }
    const QMargins margins = WindowFrameMargins(window);
    QRect frame = window.geometry().marginsAdded(margins);
    // An owned window nobody placed (not a dialog: Qt centres those itself)
    // opens over its owner's middle, where it can be seen.
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    const bool placeOverOwner = !window.testAttribute(Qt::WA_Moved) &&
                                qobject_cast<const QDialog*>(&window) == nullptr && owner != nullptr &&
                                owner->isVisible();
    if (placeOverOwner) {
        frame.moveCenter(owner->frameGeometry().center());
    }
    const QScreen* screen = ScreenOf(window, frame);
    if (screen == nullptr) {
        return false;
    }
    const QRect fitted = FitFrameInto(frame, screen->availableGeometry());
    if (placeOverOwner) {
        QRect client = fitted.marginsRemoved(margins);
        client.setSize(client.size().expandedTo(window.minimumSize()));
        window.setGeometry(client);
        return true;
    }
    if (fitted == frame) {
        return false;
    }
    QRect client = fitted.marginsRemoved(margins);
    client.setSize(client.size().expandedTo(window.minimumSize()));
    if (window.testAttribute(Qt::WA_Moved)) {
        window.setGeometry(client);
        return true;
    }
    // A window nobody placed yet is placed by the window system (a dialog
    // over its owner): only its size is ours to fit, so that it can be.
    if (client.size() == window.size()) {
        return false;
    }
    window.resize(client.size());
    return true;
}

CScreenFitter::CScreenFitter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

CScreenFitter::~CScreenFitter()
{
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool CScreenFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !window->property(kFittedProperty).toBool()) {
            window->setProperty(kFittedProperty, true);
            FitIntoScreen(*window);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::ui
