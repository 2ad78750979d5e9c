#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <cstddef>

namespace orvel {

// A control's delegate, held weakly: once the delegate object is destroyed
// the control finds no delegate and calls nobody.
template<class Interface>
class WeakDelegate {
public:
    template<class Delegate>
        requires std::derived_from<Delegate, QObject> && std::derived_from<Delegate, Interface>
    void set(Delegate* delegate)
    {
        m_object = delegate;
        m_interface = delegate;
    }

    void set(std::nullptr_t)
    {
        m_object = nullptr;
        m_interface = nullptr;
    }

    Interface* get() const { return m_object ? m_interface : nullptr; }

private:
    QPointer<QObject> m_object;
    Interface* m_interface = nullptr;
};

} // namespace orvel
