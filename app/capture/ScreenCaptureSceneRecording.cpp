#include "app/capture/ScreenCaptureScene.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/SelectionWindowController.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/recording/TimerBeforeRecordingManager.h"
#include "app/recording/UnavailableScreencastScene.h"

namespace orvel {

void ScreenCaptureScene::startScreencast(const QString& source)
{
    beginRecording(source);
}

void ScreenCaptureScene::beginRecording(const QString& source)
{
    AnalyticsProperties properties = m_analytics->annotationProperties();
    properties[ActionProperty::actionTrigger] = source;
    m_analyticsService->track(ActionType::startRecording, properties);
    setState(ScreenCaptureState::recording);
}

void ScreenCaptureScene::startRecording()
{
    if (m_state != ScreenCaptureState::recording)
        return;
    m_toolbarsManager->setRecordButtonLoading(true);
    m_screencastScene->startRecording(m_framesManager->captureFrame());
}

void ScreenCaptureScene::stopScreencast()
{
    if (m_state != ScreenCaptureState::recording && m_state != ScreenCaptureState::paused)
        return;
    m_screencastScene->stopRecording();
    m_analyticsService->track(ActionType::stopRecording, m_analytics->screencastProperties(0));
    endRecordingScene();
}

void ScreenCaptureScene::startCountdownBeforeRecording(int seconds)
{
    m_windows->closeSelectionHeaderAndSizeControl();
    // The live screen shows through the selection, and takes the clicks.
    if (SelectionWindowController* selection = m_windows->selectionController()) {
        selection->removeInitialImage(false);
        selection->timerBeforeRecordingWillStart(seconds);
    }
    // Annotating is over once the recording is on its way; Escape still
    // stops the countdown.
    if (AnnotationWindowController* annotationWindow = m_windows->annotationWindowController())
        annotationWindow->prepareForScreencast();
}

void ScreenCaptureScene::cancelTimerBeforeRecording()
{
    m_timerBeforeRecordingManager->cancel();
    endRecordingScene();
}

void ScreenCaptureScene::endRecordingScene()
{
    setState(ScreenCaptureState::hidden);
}

void ScreenCaptureScene::screencastWillStart(const QRectF& rect)
{
    m_windows->closeSelectionHeaderAndSizeControl();
    if (SelectionWindowController* selection = m_windows->selectionController())
        selection->removeInitialImage(false);
    m_windows->unregisterKeys();
    if (AnnotationWindowController* annotationWindow = m_windows->annotationWindowController())
        annotationWindow->prepareForScreencast();
    m_toolbarsManager->screencastWillStart(rect);
}

void ScreenCaptureScene::screencastDidFailToStart(const ErrorValue& error)
{
    m_toolbarsManager->screencastDidFailToStart(error);
    m_windows->runBelowAlert([&] { m_alertsPresenter->showError(error.description); });
    endRecordingScene();
}

void ScreenCaptureScene::screencastDidStop(const std::optional<ErrorValue>& error)
{
    m_toolbarsManager->screencastDidStop(error);
    endRecordingScene();
}

} // namespace orvel
