/*
 * Wraps an int descriptor in a move-only type, where -1 stands for none and 0 already counts as
 * valid.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace orvel {

// Owns one socket's descriptor and closes it when it goes.
class UniqueSocket {
public:
    UniqueSocket() = default;
    explicit UniqueSocket(int descriptor) : m_descriptor(descriptor) {}
    ~UniqueSocket()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    UniqueSocket(UniqueSocket&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept
    {
        // The old descriptor is not closed here: it passes to other, whose destructor closes it.
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    bool isValid() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

} // namespace orvel
