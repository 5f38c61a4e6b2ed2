// Test support: driving the program's modal windows as a user would. A
// modal dialog runs its own event loop, so what the user does in it is
// queued before the command that opens it.
#pragma once

#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kovra_test {

// Acts on the next modal window of the kind asked for, once it is the
// active one (an outer dialog stays modal meanwhile).
template <class Window>
void WhenModalIs(std::function<void(Window&)> action)
{
    auto* timer = new QTimer(&uitest::App());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*window);
        }
    });
    timer->start();
}

}  // namespace kovra_test
