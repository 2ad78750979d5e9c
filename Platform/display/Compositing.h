#pragma once

namespace orvel::Compositing {

// Whether a compositing manager runs on the application's screen. Without
// one, translucent windows are not blended with what lies below them: their
// transparent parts come out black, so a window must be shaped to what it
// paints opaquely. Main thread.
bool isActive();

} // namespace orvel::Compositing
