#include "app/core/utilities/Once.h"

namespace orvel {

void Once::run(const std::function<void()>& block)
{
    // Marked before the block runs, in one step, so that a block asking again
    // (or a second thread) cannot run it twice.
    if (m_already.exchange(true))
        return;
    block();
}

} // namespace orvel
