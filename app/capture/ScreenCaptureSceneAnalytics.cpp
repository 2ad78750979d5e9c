/*
 * The scene's analytics helpers do nothing here: the four property functions return an empty set
 * whatever they are given, and the two void functions leave their arguments untouched, so a caller
 * sees no effect from them.
 */
#include "app/capture/ScreenCaptureScene.h"

namespace orvel {

AnalyticsProperties ScreenCaptureScene::shareAnalyticsProperties(AnnotationViewController&) { return {}; }
AnalyticsProperties ScreenCaptureScene::pinAnalyticsProperties(AnnotationViewController&, bool) { return {}; }
AnalyticsProperties ScreenCaptureScene::annotationAnalyticsProperties() { return {}; }
AnalyticsProperties ScreenCaptureScene::screencastAnalyticsProperties(qint64) { return {}; }
void ScreenCaptureScene::trackShareScreenshot(const std::optional<QString>&, ActionTrigger, AnnotationViewController&) {}
void ScreenCaptureScene::insertCanvasProperties(AnalyticsProperties&, AnnotationViewController&) {}

} // namespace orvel
