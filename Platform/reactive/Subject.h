#pragma once

#include "Platform/reactive/Publisher.h"

#include <atomic>
#include <map>

namespace orvel {

namespace detail {

// The subscribers of one subject. Delivery works on a snapshot taken under the
// lock and calls the subscribers outside it, so a subscriber may subscribe,
// cancel or send again while it is being called.
template<class T>
class SubscriberList {
public:
    using Receiver = std::function<void(const T&)>;

    std::uint64_t add(Receiver receiver)
    {
        std::lock_guard lock(m_mutex);
        const std::uint64_t id = ++m_lastId;
        m_receivers.emplace(id, std::make_shared<Receiver>(std::move(receiver)));
        return id;
    }

    void remove(std::uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        m_receivers.erase(id);
    }

    void deliver(const T& value) const
    {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Receiver>>> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot.assign(m_receivers.begin(), m_receivers.end());
        }
        for (const auto& [id, receiver] : snapshot) {
            if (isSubscribed(id))
                (*receiver)(value);
        }
    }

    bool isSubscribed(std::uint64_t id) const
    {
        std::lock_guard lock(m_mutex);
        return m_receivers.count(id) != 0;
    }

    std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_receivers.size();
    }

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_lastId = 0;
    std::map<std::uint64_t, std::shared_ptr<Receiver>> m_receivers;
};

template<class T>
Cancellable subscription(const std::shared_ptr<SubscriberList<T>>& list, std::uint64_t id)
{
    return Cancellable([weakList = std::weak_ptr(list), id] {
        if (auto owner = weakList.lock())
            owner->remove(id);
    });
}

} // namespace detail

// A subject that passes every value sent to the subscribers of that moment.
template<class T>
class PassthroughSubject {
public:
    void send(const T& value) const { m_subscribers->deliver(value); }

    [[nodiscard]] Cancellable sink(std::function<void(const T&)> receiver) const
    {
        return publisher().sink(std::move(receiver));
    }

    Publisher<T> publisher() const
    {
        return Publisher<T>([weakList = std::weak_ptr(m_subscribers)](auto receiver) {
            auto list = weakList.lock();
            if (!list)
                return Cancellable();
            return detail::subscription(list, list->add(std::move(receiver)));
        });
    }

    std::size_t subscriberCount() const { return m_subscribers->count(); }

private:
    std::shared_ptr<detail::SubscriberList<T>> m_subscribers = std::make_shared<detail::SubscriberList<T>>();
};

// A subject that holds a current value: a new subscriber receives it at once,
// and every value sent replaces it and reaches the subscribers. Each value sent
// is numbered, and a subscriber takes only values newer than the last it took:
// a send on another thread just as it subscribes reaches it once, and the
// value found on subscribing is dropped when a newer one reached it first.
template<class T>
class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial = T()) : m_state(std::make_shared<State>(std::move(initial))) {}

    T value() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->value.value;
    }

    void send(const T& value) const
    {
        mutate([&value](T& current) { current = value; });
    }

    // Changes the current value in one step and publishes the result.
    template<class Change>
    void mutate(Change&& change) const
    {
        const Numbered changed = [&] {
            std::lock_guard lock(m_state->mutex);
            change(m_state->value.value);
            ++m_state->value.number;
            return m_state->value;
        }();
        m_state->subscribers.deliver(changed);
    }

    [[nodiscard]] Cancellable sink(std::function<void(const T&)> receiver) const
    {
        return publisher().sink(std::move(receiver));
    }

    Publisher<T> publisher() const
    {
        return Publisher<T>([weakState = std::weak_ptr(m_state)](std::function<void(const T&)> receiver) {
            auto state = weakState.lock();
            if (!state)
                return Cancellable();
            auto list = std::shared_ptr<detail::SubscriberList<Numbered>>(state, &state->subscribers);
            auto takeIfNewer = [receiver = std::move(receiver),
                                lastTaken = std::make_shared<std::atomic<std::uint64_t>>(0)](const Numbered& sent) {
                std::uint64_t taken = lastTaken->load();
                do {
                    if (sent.number <= taken)
                        return;
                } while (!lastTaken->compare_exchange_weak(taken, sent.number));
                receiver(sent.value);
            };
            const std::uint64_t id = list->add(takeIfNewer);
            takeIfNewer(currentValue(*state));
            return detail::subscription(list, id);
        });
    }

private:
    struct Numbered {
        T value;
        std::uint64_t number = 1;
    };

    struct State {
        explicit State(T initial) : value{std::move(initial)} {}
        mutable std::mutex mutex;
        Numbered value;
        detail::SubscriberList<Numbered> subscribers;
    };

    static Numbered currentValue(const State& state)
    {
        std::lock_guard lock(state.mutex);
        return state.value;
    }

    std::shared_ptr<State> m_state;
};

// Shares one subscription to the source among all its subscribers: the first
// subscriber connects it, every value reaches all subscribers of that moment,
// and the last one to cancel disconnects it. A subscriber that comes later
// sees only later values.
template<class T>
Publisher<T> share(const Publisher<T>& source)
{
    struct Shared {
        std::mutex mutex;
        std::size_t subscriberCount = 0;
        Cancellable upstream;
        detail::SubscriberList<T> subscribers;
    };
    auto shared = std::make_shared<Shared>();
    return Publisher<T>([source, shared](std::function<void(const T&)> receiver) {
        const std::uint64_t id = shared->subscribers.add(std::move(receiver));
        bool connect;
        {
            std::lock_guard lock(shared->mutex);
            connect = shared->subscriberCount++ == 0;
        }
        if (connect) {
            Cancellable upstream = source.sink([weakShared = std::weak_ptr(shared)](const T& value) {
                if (auto owner = weakShared.lock())
                    owner->subscribers.deliver(value);
            });
            std::lock_guard lock(shared->mutex);
            shared->upstream = std::move(upstream);
        }
        // Each subscription keeps the shared state alive, even once the
        // publisher is gone.
        return Cancellable([shared, id] {
            shared->subscribers.remove(id);
            Cancellable disconnected;
            {
                std::lock_guard lock(shared->mutex);
                if (--shared->subscriberCount == 0)
                    disconnected = std::move(shared->upstream);
            }
        });
    });
}

} // namespace orvel
