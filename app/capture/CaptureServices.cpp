/*
 * Ties the capture service interfaces to the managers that implement them, in the shared container
 * and each under its own string key.
 */
#include "app/capture/CaptureServices.h"

#include "app/capture/CaptureWindowsService.h"
#include "app/capture/PreviousSelectionService.h"
#include "app/capture/SelectionPresetService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerCaptureServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<SelectionPresetService, SelectionPresetsManager>(QStringLiteral("selectionPresetsService"));
    container.registerType<PreviousSelectionService, PreviousSelectionManager>(
        QStringLiteral("previousSelectionService"));
    // Thread::Main is passed for this service alone; the two above leave the container's default.
    container.registerType<CaptureWindowsService, CaptureWindowsManager>(QStringLiteral("captureWindowsService"),
                                                                         ServiceContainer::Thread::Main);
}

} // namespace orvel
