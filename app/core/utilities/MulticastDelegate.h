#pragma once

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// Fans one event out to several listeners. Listeners are held weakly unless
// asked otherwise: a released listener drops out by itself. Delivery works on
// a snapshot that keeps every shared listener alive until the loop is over, so
// listeners added or released while an event is delivered do not change that
// delivery; a window or other QObject destroyed during the delivery is skipped.
// No lock: each owner uses its instance from one thread at a time.
template<class T>
class MulticastDelegate {
public:
    // One listener as the delegate holds it: a shared object, a QObject that
    // is a T (until it is destroyed), or a T that is no QObject, heard as long
    // as the QObject that owns it lives.
    class Listener {
    public:
        template<class Shared>
            requires std::convertible_to<Shared*, T*>
        Listener(const std::shared_ptr<Shared>& listener) : m_listener(listener.get()), m_shared(listener)
        {
        }

        template<class Object>
            requires std::derived_from<Object, QObject> && std::derived_from<Object, T>
        Listener(Object* object) : m_listener(object), m_owner(object), m_ownedByObject(true)
        {
        }

        static Listener ownedBy(QObject* owner, T* listener)
        {
            Listener held;
            held.m_listener = listener;
            held.m_owner = owner;
            held.m_ownedByObject = true;
            return held;
        }

    private:
        friend class MulticastDelegate;

        Listener() = default;

        T* alive() const
        {
            const bool isAlive = m_ownedByObject ? !m_owner.isNull() : !m_shared.expired();
            return isAlive ? m_listener : nullptr;
        }

        T* m_listener = nullptr;
        std::weak_ptr<T> m_shared;
        QPointer<QObject> m_owner;
        bool m_ownedByObject = false;
    };

    explicit MulticastDelegate(bool strongReferences = false) : m_strongReferences(strongReferences) {}

    bool isEmpty() const { return liveListeners().empty(); }

    // Adding a listener that is already there keeps one entry.
    void add(const Listener& listener)
    {
        if (!listener.alive() || contains(listener.m_listener))
            return;
        pruneReleased();
        m_entries.push_back(Entry {listener, m_strongReferences ? listener.m_shared.lock() : nullptr});
    }

    // Replaces every listener by the given ones, in order.
    void setDelegates(const std::vector<Listener>& listeners)
    {
        m_entries.clear();
        for (const Listener& listener : listeners)
            add(listener);
    }

    // Calls the closure once for every listener alive at the call, in the
    // order they were added.
    void invoke(const std::function<void(T&)>& deliver) const
    {
        for (const Held& held : liveListeners()) {
            if (T* listener = held.listener.alive())
                deliver(*listener);
        }
    }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<T> strongHold;
    };

    // A listener alive when the snapshot was taken; a shared one is kept so.
    struct Held {
        Listener listener;
        std::shared_ptr<T> keptAlive;
    };

    std::vector<Held> liveListeners() const
    {
        std::vector<Held> listeners;
        for (const Entry& entry : m_entries) {
            if (entry.listener.alive())
                listeners.push_back(Held {entry.listener, entry.listener.m_shared.lock()});
        }
        return listeners;
    }

    bool contains(const T* listener) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [listener](const Entry& entry) { return entry.listener.alive() == listener; });
    }

    void pruneReleased()
    {
        std::erase_if(m_entries, [](const Entry& entry) { return !entry.listener.alive(); });
    }

    bool m_strongReferences;
    std::vector<Entry> m_entries;
};

} // namespace orvel
