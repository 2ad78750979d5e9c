#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// Fans one event out to several listeners. Listeners are held weakly unless
// asked otherwise: a released listener drops out by itself. Delivery works on
// a snapshot that keeps every listener alive until the loop is over, so
// listeners added or released while an event is delivered do not change that
// delivery. No lock: each owner uses its instance from one thread at a time.
template<class T>
class MulticastDelegate {
public:
    explicit MulticastDelegate(bool strongReferences = false) : m_strongReferences(strongReferences) {}

    bool isEmpty() const { return liveListeners().empty(); }

    // Adding a listener that is already there keeps one entry.
    void add(const std::shared_ptr<T>& listener)
    {
        if (!listener || contains(listener.get()))
            return;
        pruneReleased();
        m_entries.push_back(Entry {listener, m_strongReferences ? listener : nullptr});
    }

    // Replaces every listener by the given ones, in order.
    void setDelegates(const std::vector<std::shared_ptr<T>>& listeners)
    {
        m_entries.clear();
        for (const std::shared_ptr<T>& listener : listeners)
            add(listener);
    }

    // Calls the closure once for every listener alive at the call, in the
    // order they were added.
    void invoke(const std::function<void(T&)>& deliver) const
    {
        for (const std::shared_ptr<T>& listener : liveListeners())
            deliver(*listener);
    }

private:
    struct Entry {
        std::weak_ptr<T> listener;
        std::shared_ptr<T> strongHold;
    };

    std::vector<std::shared_ptr<T>> liveListeners() const
    {
        std::vector<std::shared_ptr<T>> listeners;
        for (const Entry& entry : m_entries) {
            if (std::shared_ptr<T> listener = entry.listener.lock())
                listeners.push_back(std::move(listener));
        }
        return listeners;
    }

    bool contains(const T* listener) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [listener](const Entry& entry) { return entry.listener.lock().get() == listener; });
    }

    void pruneReleased()
    {
        std::erase_if(m_entries, [](const Entry& entry) { return entry.listener.expired(); });
    }

    bool m_strongReferences;
    std::vector<Entry> m_entries;
};

} // namespace orvel
