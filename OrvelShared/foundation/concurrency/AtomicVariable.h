#pragma once

#include "OrvelShared/foundation/concurrency/SpinLock.h"

#include <mutex>
#include <utility>

namespace orvel {

// A value guarded by a lock of its own: every read gets a whole copy, every
// write replaces the whole value. A read followed by a write is two steps.
template<class T>
class AtomicVariable {
public:
    explicit AtomicVariable(T value) : m_value(std::move(value)) {}

    AtomicVariable(const AtomicVariable&) = delete;
    AtomicVariable& operator=(const AtomicVariable&) = delete;

    T get() const
    {
        std::lock_guard lock(m_lock);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard lock(m_lock);
        m_value = std::move(value);
    }

private:
    mutable SpinLock m_lock;
    T m_value;
};

} // namespace orvel
