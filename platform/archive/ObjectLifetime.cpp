/*
 * Keeps a linked list of listeners per thread and reports each destroyed object to those of the
 * current thread. A listener must be destroyed on the thread that created it, because unlinking
 * may change that thread's list head.
 */
#include "platform/archive/ObjectLifetime.h"

namespace archive_detail {

namespace {
thread_local ObjectListener* t_firstListener = nullptr;
}

ObjectListener::ObjectListener() : m_next(t_firstListener)
{
    if (m_next)
        m_next->m_previous = this;
    t_firstListener = this;
}

ObjectListener::~ObjectListener()
{
    if (m_previous)
        m_previous->m_next = m_next;
    else
        t_firstListener = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
}

void ObjectDestroyed(const CObject* object) noexcept
{
    // The next pointer is read after the callback, so a listener must not destroy itself inside
    // it.
    for (ObjectListener* listener = t_firstListener; listener; listener = listener->m_next)
        listener->OnObjectDestroyed(object);
}

}  // namespace archive_detail
