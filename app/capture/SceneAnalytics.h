#pragma once

#include "app/capture/ScreenCaptureSceneTypes.h"
#include "app/core/analytics/ActionProperty.h"

#include "Platform/container/ServiceContainer.h"

#include <QString>

#include <optional>

namespace orvel {

class AnalyticsService;
class AnnotationViewController;
class CaptureWindows;
class InputSettingsService;
class ScreenCaptureSceneFramesManager;
class UserAccountStoreService;

// The analytics of the capture on screen: the properties of a share, a pin,
// an annotation and a recording, read from the selection and the annotation
// layer, and the share event itself. Main thread.
class SceneAnalytics {
public:
    SceneAnalytics(const ScreenCaptureSceneFramesManager& framesManager, const CaptureWindows& windows);

    AnalyticsProperties shareProperties(AnnotationViewController& annotationViewController);
    AnalyticsProperties pinProperties(AnnotationViewController& annotationViewController, bool viaShortcut);
    // Empty without an annotation window.
    AnalyticsProperties annotationProperties();
    AnalyticsProperties screencastProperties(qint64 lengthSeconds);
    void trackShareScreenshot(const std::optional<QString>& shareMethod, ActionTrigger trigger,
                              AnnotationViewController& annotationViewController);
    void trackPin(AnnotationViewController& annotationViewController, bool viaShortcut);

private:
    // Width, height, annotations, colours, undo and redo of the capture on screen.
    void insertCanvasProperties(AnalyticsProperties& properties, AnnotationViewController& annotationViewController);

    const ScreenCaptureSceneFramesManager& m_framesManager;
    const CaptureWindows& m_windows;
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
};

} // namespace orvel
