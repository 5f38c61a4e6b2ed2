// Calls handed from any thread to the thread of a Qt object (in practice the
// user-interface thread), queued or waited for.
//
// Qt's queued invocations are ordered by Qt's own event queue, whose locks
// ThreadSanitizer cannot see (Qt is not built with it): it would report the
// call's captures, and the memory Qt allocates for the call on one thread
// and frees on the other, as races. These calls are ordered by a lock of our
// own as well, which the sanitizer does see; a waiting call waits on our own
// condition rather than on Qt's blocking invocation for the same reason.
//
// Invariants:
// - Calls queued from one thread run in that order, on the object's thread.
// - A call still queued when its object is destroyed never runs; SendCall
//   then returns false instead of waiting for ever.
// - SendCall on the object's own thread runs the call at once.
// - Never SendCall while holding a lock the object's thread may need.
#pragma once

#include <functional>

class QObject;

namespace platform::ui {

// Queues `call` to run on the thread of `context` and returns at once.
void PostCall(QObject* context, std::function<void()> call);

// Runs `call` on the thread of `context` and returns once it has run (true)
// or been dropped with its object (false).
bool SendCall(QObject* context, std::function<void()> call);

}  // namespace platform::ui
