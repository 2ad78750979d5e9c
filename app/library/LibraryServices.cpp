/*
 * Ties the library's service interfaces to the classes that implement them, under the string names
 * by which LazyInjected members and resolve calls look them up, so a name changed here has to
 * change at those places too.
 */
#include "app/library/LibraryServices.h"

#include "app/library/AppScreenCaptureHelper.h"
#include "app/library/PasteboardInputManager.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/library/ThumbnailsCreator.h"
#include "app/library/ocr/OCRItemsManager.h"
#include "app/library/ocr/TextRecognizer.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerLibraryServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
        QStringLiteral("screenCaptureHelperService"));
    container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
    container.registerType<ThumbnailsService, ThumbnailsCreator>(QStringLiteral("thumbnailsService"));
    // Registered with a factory because the recognizer's constructor takes the settings service.
    // The lookup sits inside the lambda, so the settings need not be registered before this
    // function runs.
    container.registerService<TextRecognizerService>(QStringLiteral("textRecognizerService"), [] {
        return std::make_shared<TextRecognizer>(
            ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService")));
    });
    container.registerType<OCRItemsService, OCRItemsManager>(QStringLiteral("ocrItemsService"));
    container.registerType<PasteboardInputService, PasteboardInputManager>(QStringLiteral("pasteboardInputService"));
}

} // namespace orvel
