#pragma once

#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvel {

// The memory that thumbnails may take at once for the pictures they decode,
// each counted as the whole picture, which the reader may decode before it
// makes it small. Decodes share the budget; a picture larger than all of it
// waits until it is the only one. So a library with a few huge pictures can't
// have every thumbnail thread hold one at the same time. Any thread.
class ThumbnailDecodeBudget {
public:
    // The bytes of one decode, held while it lives.
    class Share {
    public:
        Share(Share&& other) noexcept : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(other.m_bytes) {}
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        Share& operator=(Share&&) = delete;
        ~Share();

    private:
        friend class ThumbnailDecodeBudget;
        Share(ThumbnailDecodeBudget& budget, qint64 bytes) : m_budget(&budget), m_bytes(bytes) {}

        ThumbnailDecodeBudget* m_budget;
        qint64 m_bytes;
    };

    explicit ThumbnailDecodeBudget(qint64 bytes) : m_bytes(bytes) {}

    // Waits until the bytes fit beside the decodes running (all of the budget
    // for a picture larger than it), and holds them until the share ends.
    Share take(qint64 bytes);
    // The bytes held now.
    qint64 heldBytes() const;

private:
    qint64 counted(qint64 bytes) const { return std::min(bytes, m_bytes); }
    void giveBack(qint64 bytes);

    const qint64 m_bytes;
    qint64 m_held = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_givenBack;
};

} // namespace orvel
