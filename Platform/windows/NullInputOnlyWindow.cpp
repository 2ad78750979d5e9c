/*
 * Ignores both calls and keeps no state, matching isCovering()'s constant false.
 */
#include "Platform/windows/NullInputOnlyWindow.h"

namespace orvel {

void NullInputOnlyWindow::cover(QWindow&, const QRect&) {}

void NullInputOnlyWindow::uncover() {}

} // namespace orvel
