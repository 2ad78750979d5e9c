#pragma once

#include <atomic>
#include <functional>

namespace orvel {

// Runs a block the first time it is asked and never again.
class Once {
public:
    void run(const std::function<void()>& block);

private:
    std::atomic<bool> m_already = false;
};

} // namespace orvel
