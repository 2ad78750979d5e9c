#pragma once

#include <QObject>
#include <QPointer>

namespace orvel {

// A listener held weakly through its QObject side: once the object is
// destroyed, get() gives null and the listener hears nothing more.
template<class Interface>
class WeakListener {
public:
    WeakListener() = default;

    template<class Listener>
    static WeakListener of(Listener* listener)
    {
        WeakListener weak;
        weak.m_object = listener;
        weak.m_listener = listener;
        return weak;
    }

    // A listener that is no QObject, held as long as the object that owns it.
    static WeakListener ownedBy(QObject* owner, Interface* listener)
    {
        WeakListener weak;
        weak.m_object = owner;
        weak.m_listener = listener;
        return weak;
    }

    Interface* get() const { return m_object ? m_listener : nullptr; }

private:
    QPointer<QObject> m_object;
    Interface* m_listener = nullptr;
};

} // namespace orvel
