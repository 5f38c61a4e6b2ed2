// A value that one thread may replace while others read it.
//
// Numbers in the preferences are std::atomic; texts, date-times and lists
// cannot be, so they are kept in a SharedValue: every read hands out a copy
// taken under the value's own lock, every write replaces the whole value.
//
// Invariants:
// - A reader never sees a value half-written.
// - No lock is held while the caller works with its copy.
#pragma once

#include <mutex>
#include <utility>

namespace drevant {

template <class T>
class SharedValue {
public:
    SharedValue() = default;
    SharedValue(T value) : m_value(std::move(value)) {}
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    T Get() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }
    void Set(T value)
    {
        std::lock_guard guard(m_lock);
        m_value = std::move(value);
    }

    operator T() const { return Get(); }
    SharedValue& operator=(T value)
    {
        Set(std::move(value));
        return *this;
    }

private:
    mutable std::mutex m_lock;
    T m_value {};
};

}  // namespace drevant
