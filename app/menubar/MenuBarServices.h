#pragma once

namespace orvel {

// Declares the menu bar's own services: the status item and the recorded
// time shown on it, which may be resolved on the main thread only, the
// capture actions and the shortcut texts of menu items. Declaring builds nothing.
void registerMenuBarServices();

// Declares the services of the menu bar and of every folder it builds on,
// from the core up: all the application's services but the shell's own.
void registerServicesBelowTheShell();

} // namespace orvel
