// Calls handed from any thread to the application's main (user-interface)
// thread, queued or waited for, each for a Qt object of that thread.
//
// Qt's queued invocations post an event that Qt allocates on the sending
// thread and that the main thread reads (the main frame's event filter
// among others) and frees; Qt orders both through its own locks, which
// ThreadSanitizer cannot see as Qt is not built with it, so every call, its
// captures and its event looked like a race. These calls go through a queue
// of our own instead: a mutex-guarded list that the main thread empties when
// an eventfd it watches is written. No memory made by the sender is touched
// on the main thread before it has taken the queue's lock.
//
// Invariants:
// - `context` lives on the application's main thread.
// - Calls queued from one thread run in that order, one at a time, on the
//   main thread (also from a nested event loop).
// - A call whose object is destroyed before it runs is dropped unrun;
//   SendCall then returns false instead of waiting for ever.
// - SendCall on the main thread runs the call at once.
// - Never SendCall while holding a lock the main thread may need.
#pragma once

#include <functional>

class QObject;

namespace platform::ui {

// Queues `call` to run on the main thread for `context`; returns at once.
void PostCall(QObject* context, std::function<void()> call);

// Runs `call` on the main thread for `context` and returns once it has run
// (true) or been dropped with its object (false).
bool SendCall(QObject* context, std::function<void()> call);

}  // namespace platform::ui
