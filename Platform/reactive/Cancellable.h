#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace orvel {

// A subscription. Destroying it, or calling cancel(), ends the subscription;
// keep it for as long as the events are wanted.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) {}
    Cancellable(Cancellable&& other) noexcept : m_onCancel(std::exchange(other.m_onCancel, {})) {}
    Cancellable& operator=(Cancellable&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_onCancel = std::exchange(other.m_onCancel, {});
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    ~Cancellable() { cancel(); }

    void cancel()
    {
        if (auto onCancel = std::exchange(m_onCancel, {}))
            onCancel();
    }

    bool isActive() const { return bool(m_onCancel); }

private:
    std::function<void()> m_onCancel;
};

// The subscriptions an owner keeps until it goes away.
using CancellableSet = std::vector<Cancellable>;

inline void operator+=(CancellableSet& set, Cancellable&& cancellable)
{
    set.push_back(std::move(cancellable));
}

} // namespace orvel
