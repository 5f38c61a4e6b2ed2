// The Qt application's user-interface thread as the back end reaches it:
// each window gets a receiver target that delivers its messages on the
// thread the object was created on (the application's main thread). A post
// is a call queued to that thread (ThreadCalls.h); a send from another
// thread waits for its call to run there, and from the thread itself is a
// direct call.
//
// Invariants: as IUserInterfaceThread (Dispatcher.h). ProcessPending runs
// Qt's event loop once, which also runs the calls and sends waiting for the
// thread. Targets must not outlive this object.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <QObject>

#include <memory>

namespace platform::ui {

class QtUserInterfaceThread final : public QObject, public IUserInterfaceThread {
public:
    explicit QtUserInterfaceThread(QObject* parent = nullptr) : QObject(parent) {}

    std::unique_ptr<IDispatcher> AddReceiver(Handler handler) override;
    void ProcessPending() override;
    bool IsCurrentThread() const override;
};

}  // namespace platform::ui
