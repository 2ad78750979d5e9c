#pragma once

#include <functional>

namespace orvel::testing {

// Runs the work on a thread of its own once the program's end has destroyed
// the static objects made after this call, and has the end wait for it: as a
// queue's work that nothing waits for does when the program ends under it.
// Call it before the first use of what the work reaches.
void runAfterTheProgramsStaticsEnded(std::function<void()> work);

} // namespace orvel::testing
