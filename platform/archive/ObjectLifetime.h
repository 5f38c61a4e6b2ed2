// Tells archives when an object they have mapped is destroyed.
//
// An archive maps object addresses to the indexes that back-references use.
// If an object is destroyed while an archive still maps its address, a later
// back-reference would hand out a dangling pointer (reading) or a new object
// at the same address would be written as a reference to the old one
// (storing). So every archive listens, on its own thread, for the
// destruction of objects and forgets them.
//
// Invariants:
// - A listener is created, used and destroyed on one thread, and only hears
//   of objects destroyed on that thread.
// - The list is trivially destructible thread-local state, so objects
//   destroyed late in a thread's exit are still safe.
#pragma once

class CObject;

namespace archive_detail {

class ObjectListener {
public:
    ObjectListener();
    virtual ~ObjectListener();
    ObjectListener(const ObjectListener&) = delete;
    ObjectListener& operator=(const ObjectListener&) = delete;

    virtual void OnObjectDestroyed(const CObject* object) noexcept = 0;

private:
    friend void ObjectDestroyed(const CObject* object) noexcept;
    ObjectListener* m_previous = nullptr;
    ObjectListener* m_next = nullptr;
};

// Called by CObject's destructor.
void ObjectDestroyed(const CObject* object) noexcept;

}  // namespace archive_detail
