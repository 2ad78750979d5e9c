#pragma once

#include "Platform/display/X11Connection.h"
#include "Platform/input/InputClock.h"

#include <memory>

namespace orvel {

// The X server's clock. Qt gives its own input events the server's time of
// them; the server's time now is asked of the server, on a connection of our
// own, as the time of a change to a property of a window nobody sees. The
// connection is opened at the first asking, not with the program.
class X11InputClock final : public InputClock {
public:
    X11InputClock();
    ~X11InputClock() override;

    std::optional<InputTime> now() const override;
    std::optional<InputTime> timeOf(const QInputEvent& event) const override;

private:
    // The connection and the window whose property changes tell the time.
    struct Stamper;

    mutable std::unique_ptr<Stamper> m_stamper;
};

} // namespace orvel
