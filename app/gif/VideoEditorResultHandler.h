#pragma once

#include "app/core/AppScreenCaptureHelperService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/library/ScreenCapturesManager.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Ends a video editor window for the menu-bar list and the after-recording
// actions: closes it and, for a trimmed movie, names it as a new recording
// ("Screen Cast <date>.mp4") beside itself and hands it to the library; a
// failure is shown as an error. Main thread.
class VideoEditorResultHandler {
public:
    void handle(const VideoEditorResult& result, VideoEditorWindowController* windowController);

private:
    LazyInjected<AppScreenCaptureHelperService> m_screencaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    ScreenCapturesManager m_screencapturesManager;
};

} // namespace orvel
