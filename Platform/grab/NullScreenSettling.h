#pragma once

#include "Platform/grab/ScreenSettling.h"

#include <memory>

namespace orvel {

// Where the display server cannot be asked: the screen counts as settled
// one turn of the main loop later.
class NullScreenSettling final : public ScreenSettling {
public:
    void whenWindowsLeft(const std::vector<WId>& windows, Settled settled) override;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvel
