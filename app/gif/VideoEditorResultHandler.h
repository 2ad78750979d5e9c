#pragma once

#include "app/core/system/AlertsPresenterService.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/library/ScreenCaptureStoreService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Ends a trim window: closes it and, unless it was cancelled, brings the
// trimmed movie into the library; a failure is shown as an error.
class VideoEditorResultHandler {
public:
    void handle(const VideoEditorResult& result, VideoEditorWindowController* windowController);

private:
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel
