#pragma once

namespace orvel {

// Connects the session bus on a pool thread while the start goes on. The tray
// icon asks the bus whether a StatusNotifier host runs as it is made, and the
// accessibility bridge starts on the bus as the icon shows: each would
// otherwise wait for the connection (a few round trips to the bus) on the way
// to the icon. The application object must stand; its destruction waits for
// the pool.
void connectSessionBusAhead();

} // namespace orvel
