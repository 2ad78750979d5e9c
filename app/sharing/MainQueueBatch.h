#pragma once

#include <functional>
#include <memory>

namespace orvel {

// Work for the main thread from any thread, run in as few turns of the main
// queue as it can: work added while a turn waits joins that turn. The work
// runs in the order it was added, always on a later turn, even when added on
// the main thread.
class MainQueueBatch {
public:
    MainQueueBatch();

    void add(std::function<void()> work);

private:
    struct Waiting;
    // Shared with the turn that waits, which may outlive the batch.
    std::shared_ptr<Waiting> m_waiting;
};

} // namespace orvel
