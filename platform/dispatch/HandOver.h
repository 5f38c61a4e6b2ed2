// Telling ThreadSanitizer about a hand-over it cannot see.
//
// Qt's event queue and its blocking invocations synchronise through futexes
// in Qt's own code, which is built without the sanitizer: it sees no order
// between what a thread did before it queued a call and what the call then
// does on the user-interface thread, and would report every message payload
// as a race. The side that hands over marks it (Release) before queuing; the
// side that takes it marks it (Acquire) before touching what it was given,
// both on the same address. In builds without the sanitizer both are empty.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define KOVRA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KOVRA_THREAD_SANITIZER 1
#endif
#endif

#if defined(KOVRA_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform {

inline void HandOverRelease([[maybe_unused]] const void* token)
{
#if defined(KOVRA_THREAD_SANITIZER)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void HandOverAcquire([[maybe_unused]] const void* token)
{
#if defined(KOVRA_THREAD_SANITIZER)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace platform
