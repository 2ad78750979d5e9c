#pragma once

#include "Platform/dispatch/SerialQueue.h"

#include <QString>

#include <utility>

namespace orvel {

// A value whose every access runs on its own labelled serial queue. get() and
// set() are each one step; a read-change-write that must not lose a
// concurrent change goes through mutate(), which runs as one step. The change
// passed to mutate() must not access the same holder.
template<class T>
class Atomic {
public:
    Atomic(T initialValue, QString queueLabel) : m_queue(std::move(queueLabel)), m_value(std::move(initialValue)) {}

    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    T get() const
    {
        return m_queue.sync([this] { return m_value; });
    }

    void set(T value)
    {
        m_queue.sync([this, &value] { m_value = std::move(value); });
    }

    template<class Change>
    void mutate(Change&& change)
    {
        m_queue.sync([this, &change] { std::forward<Change>(change)(m_value); });
    }

private:
    mutable SerialQueue m_queue;
    T m_value;
};

} // namespace orvel
