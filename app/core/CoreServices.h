#pragma once

namespace orvel {

// Declares the core's services in the process's service container: the
// settings, the shortcuts, alerts, the taskbar entry, the desktop's icons and
// tooltips, and the shared files and profile services the application uses.
// Declaring builds nothing.
void registerCoreServices();

// Puts the application's own versions of four shared services in place of
// those the shared library declared: the environment helper, the API client
// and its settings (on the application's cloud addresses) and the folders.
void replaceSharedServices();

} // namespace orvel
