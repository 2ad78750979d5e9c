/*
 * Accepts the title-bar request and sends nothing to the display server.
 */
#include "Platform/windows/NullWindowManagerHints.h"

namespace orvel {

void NullWindowManagerHints::askForCloseButtonOnly(QWindow&) {}

} // namespace orvel
