#pragma once

#include <utility>
#include <variant>

namespace orvel {

// The outcome of an operation that either produces a value or fails with one of
// the component's own errors. Nothing is thrown across library boundaries.
template<class T, class E>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return m_state.index() == 0; }
    bool isFailure() const { return m_state.index() == 1; }
    explicit operator bool() const { return isSuccess(); }

    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const E& error() const { return std::get<1>(m_state); }

    bool operator==(const Result&) const = default;

private:
    template<std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& value) : m_state(index, std::forward<V>(value)) {}

    std::variant<T, E> m_state;
};

// The outcome of an operation without a value.
template<class E>
class Result<void, E> {
public:
    static Result success() { return Result(); }
    static Result failure(E error) { return Result(std::move(error)); }

    bool isSuccess() const { return !m_failed; }
    bool isFailure() const { return m_failed; }
    explicit operator bool() const { return isSuccess(); }
    const E& error() const { return m_error; }

private:
    Result() = default;
    explicit Result(E error) : m_failed(true), m_error(std::move(error)) {}

    bool m_failed = false;
    E m_error{};
};

} // namespace orvel
