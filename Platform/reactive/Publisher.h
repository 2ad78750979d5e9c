#pragma once

#include "Platform/reactive/Cancellable.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvel {

// A stream of values of type T that never fails. Subscribers receive values on
// the thread that sends them unless an operator moves delivery to the main
// thread (receiveOnMain, debounce, throttle).
template<class T>
class Publisher {
public:
    using Output = T;
    using Receiver = std::function<void(const T&)>;
    using SubscribeFunction = std::function<Cancellable(Receiver)>;

    explicit Publisher(SubscribeFunction subscribe) : m_subscribe(std::move(subscribe)) {}

    [[nodiscard]] Cancellable sink(Receiver receiver) const { return m_subscribe(std::move(receiver)); }

    template<class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
    Publisher<U> map(F transform) const
    {
        return Publisher<U>([source = *this, transform](typename Publisher<U>::Receiver receiver) {
            return source.sink([transform, receiver](const T& value) { receiver(transform(value)); });
        });
    }

    Publisher filter(std::function<bool(const T&)> predicate) const
    {
        return Publisher([source = *this, predicate](Receiver receiver) {
            return source.sink([predicate, receiver](const T& value) {
                if (predicate(value))
                    receiver(value);
            });
        });
    }

    // Passes a value on only when it differs from the one passed before.
    Publisher removeDuplicates() const
    {
        return Publisher([source = *this](Receiver receiver) {
            struct Last {
                std::mutex mutex;
                std::optional<T> value;
            };
            auto last = std::make_shared<Last>();
            return source.sink([last, receiver](const T& value) {
                {
                    std::lock_guard lock(last->mutex);
                    if (last->value && *last->value == value)
                        return;
                    last->value = value;
                }
                receiver(value);
            });
        });
    }

    // Passes every value after the first `count`.
    Publisher dropFirst(std::size_t count = 1) const
    {
        return Publisher([source = *this, count](Receiver receiver) {
            auto seen = std::make_shared<std::atomic<std::size_t>>(0);
            return source.sink([seen, count, receiver](const T& value) {
                if (seen->fetch_add(1) >= count)
                    receiver(value);
            });
        });
    }

    // Passes the first value that satisfies the predicate, and nothing after it.
    Publisher first(std::function<bool(const T&)> predicate = [](const T&) { return true; }) const
    {
        return Publisher([source = *this, predicate](Receiver receiver) {
            auto passed = std::make_shared<std::atomic<bool>>(false);
            return source.sink([passed, predicate, receiver](const T& value) {
                if (!passed->load() && predicate(value) && !passed->exchange(true))
                    receiver(value);
            });
        });
    }

    // Publishes, for every value, the accumulation of the previous result
    // (`initial` at first) with it.
    template<class U, class F>
    Publisher<U> scan(U initial, F accumulate) const
    {
        return Publisher<U>([source = *this, initial, accumulate](typename Publisher<U>::Receiver receiver) {
            struct Accumulated {
                explicit Accumulated(U initialValue) : value(std::move(initialValue)) {}
                std::mutex mutex;
                U value;
            };
            auto accumulated = std::make_shared<Accumulated>(initial);
            return source.sink([accumulated, accumulate, receiver](const T& value) {
                U result;
                {
                    std::lock_guard lock(accumulated->mutex);
                    accumulated->value = accumulate(accumulated->value, value);
                    result = accumulated->value;
                }
                receiver(result);
            });
        });
    }

    // Publishes (previous, current) for every value; the first value comes
    // with no previous one.
    Publisher<std::pair<std::optional<T>, std::optional<T>>> pairs() const
    {
        using Pair = std::pair<std::optional<T>, std::optional<T>>;
        return scan(Pair(), [](const Pair& last, const T& value) { return Pair(last.second, value); });
    }

    // Delivers every value on the main thread, always one queued turn later;
    // nothing arrives after the subscription was cancelled on the main thread.
    Publisher receiveOnMain() const;

    // Delivers a value on the main thread once no newer one came for the interval.
    Publisher debounce(std::chrono::milliseconds interval) const;

    // Delivers at most one value per interval on the main thread: the first at
    // once, then the latest (or the first, with latest false) of each interval.
    Publisher throttle(std::chrono::milliseconds interval, bool latest = true) const;

private:
    SubscribeFunction m_subscribe;
};

namespace detail {

// Runs work on the main thread after a delay (0 = next turn). Defined in
// Publisher.cpp so that this header needs no Qt.
void scheduleOnMain(std::chrono::milliseconds delay, std::function<void()> work);

struct SubscriptionFlag {
    std::atomic<bool> active = true;
};

inline Cancellable combineCancellables(std::shared_ptr<std::vector<Cancellable>> parts,
                                       std::shared_ptr<SubscriptionFlag> flag = {})
{
    return Cancellable([parts, flag] {
        if (flag)
            flag->active = false;
        parts->clear();
    });
}

} // namespace detail

template<class T>
Publisher<T> Publisher<T>::receiveOnMain() const
{
    return Publisher([source = *this](Receiver receiver) {
        auto flag = std::make_shared<detail::SubscriptionFlag>();
        auto parts = std::make_shared<std::vector<Cancellable>>();
        parts->push_back(source.sink([flag, receiver](const T& value) {
            detail::scheduleOnMain(std::chrono::milliseconds(0), [flag, receiver, value] {
                if (flag->active)
                    receiver(value);
            });
        }));
        return detail::combineCancellables(parts, flag);
    });
}

template<class T>
Publisher<T> Publisher<T>::debounce(std::chrono::milliseconds interval) const
{
    return Publisher([source = *this, interval](Receiver receiver) {
        struct Pending {
            std::mutex mutex;
            std::optional<T> value;
            std::uint64_t generation = 0;
        };
        auto flag = std::make_shared<detail::SubscriptionFlag>();
        auto pending = std::make_shared<Pending>();
        auto parts = std::make_shared<std::vector<Cancellable>>();
        parts->push_back(source.sink([flag, pending, receiver, interval](const T& value) {
            std::uint64_t generation;
            {
                std::lock_guard lock(pending->mutex);
                pending->value = value;
                generation = ++pending->generation;
            }
            detail::scheduleOnMain(interval, [flag, pending, receiver, generation] {
                std::optional<T> due;
                {
                    std::lock_guard lock(pending->mutex);
                    if (generation != pending->generation)
                        return;
                    due = std::exchange(pending->value, std::nullopt);
                }
                if (flag->active && due)
                    receiver(*due);
            });
        }));
        return detail::combineCancellables(parts, flag);
    });
}

template<class T>
Publisher<T> Publisher<T>::throttle(std::chrono::milliseconds interval, bool latest) const
{
    return Publisher([source = *this, interval, latest](Receiver receiver) {
        struct Window {
            std::mutex mutex;
            bool open = false;
            std::optional<T> held;
        };
        auto flag = std::make_shared<detail::SubscriptionFlag>();
        auto window = std::make_shared<Window>();
        // Ends the current window: the value held back (if any) opens the next one.
        auto closeWindow = std::make_shared<std::function<void()>>();
        *closeWindow = [flag, window, receiver, interval, weakClose = std::weak_ptr(closeWindow)] {
            std::optional<T> due;
            {
                std::lock_guard lock(window->mutex);
                due = std::exchange(window->held, std::nullopt);
                window->open = due.has_value();
            }
            if (!due)
                return;
            if (flag->active)
                receiver(*due);
            if (auto close = weakClose.lock())
                detail::scheduleOnMain(interval, *close);
        };
        auto parts = std::make_shared<std::vector<Cancellable>>();
        parts->push_back(source.sink([flag, window, receiver, interval, latest, closeWindow](const T& value) {
            {
                std::lock_guard lock(window->mutex);
                if (window->open) {
                    if (latest || !window->held)
                        window->held = value;
                    return;
                }
                window->open = true;
            }
            detail::scheduleOnMain(std::chrono::milliseconds(0), [flag, receiver, value] {
                if (flag->active)
                    receiver(value);
            });
            detail::scheduleOnMain(interval, *closeWindow);
        }));
        // The subscription keeps the window-closing function alive.
        return Cancellable([parts, flag, closeWindow] {
            flag->active = false;
            parts->clear();
        });
    });
}

// Publishes the pair of the latest values of both publishers, once each has
// published at least one value.
template<class A, class B>
Publisher<std::pair<A, B>> combineLatest(const Publisher<A>& first, const Publisher<B>& second)
{
    using Pair = std::pair<A, B>;
    return Publisher<Pair>([first, second](typename Publisher<Pair>::Receiver receiver) {
        struct Latest {
            std::mutex mutex;
            std::optional<A> first;
            std::optional<B> second;
        };
        auto latest = std::make_shared<Latest>();
        auto emitIfComplete = [latest, receiver] {
            std::optional<Pair> pair;
            {
                std::lock_guard lock(latest->mutex);
                if (latest->first && latest->second)
                    pair.emplace(*latest->first, *latest->second);
            }
            if (pair)
                receiver(*pair);
        };
        auto parts = std::make_shared<std::vector<Cancellable>>();
        parts->push_back(first.sink([latest, emitIfComplete](const A& value) {
            {
                std::lock_guard lock(latest->mutex);
                latest->first = value;
            }
            emitIfComplete();
        }));
        parts->push_back(second.sink([latest, emitIfComplete](const B& value) {
            {
                std::lock_guard lock(latest->mutex);
                latest->second = value;
            }
            emitIfComplete();
        }));
        return detail::combineCancellables(parts);
    });
}

// Publishes every value of either publisher.
template<class T>
Publisher<T> merge(const Publisher<T>& first, const Publisher<T>& second)
{
    return Publisher<T>([first, second](typename Publisher<T>::Receiver receiver) {
        auto parts = std::make_shared<std::vector<Cancellable>>();
        parts->push_back(first.sink(receiver));
        parts->push_back(second.sink(receiver));
        return detail::combineCancellables(parts);
    });
}

} // namespace orvel
