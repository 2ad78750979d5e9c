#pragma once

namespace orvel {

// Declares the application's services in the process's service container:
// thirty-seven singletons, each built at its first resolution: those of the
// folders below the shell (registerServicesBelowTheShell) and the shell's own. Four of them
// (statusItemService, onboardingService, imageEditorService and
// captureWindowsService) may be resolved on the main thread only. Declaring
// builds nothing.
void registerApplicationServices();

} // namespace orvel
