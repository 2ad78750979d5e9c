/*
 * Assembles the property maps that describe a capture and sends the share and pin events. The
 * share, pin and annotation builders start from the current capture frame, add their own fields
 * and let insertCanvasProperties() fill in the annotation layer's part; screencastProperties()
 * extends the annotation map instead. No map is stored here: frame, settings and annotations are
 * read at each call, so the result describes that moment, and annotationProperties() has to run
 * while the annotation window still exists.
 */
#include "app/capture/SceneAnalytics.h"

#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/CaptureSettingsAction.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/CaptureSettingKey.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/recording/RecordingOptions.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "Platform/defaults/UserDefaults.h"

namespace orvel {

// Both arguments are held by reference, so the frames manager and the windows must outlive this
// object.
SceneAnalytics::SceneAnalytics(const ScreenCaptureSceneFramesManager& framesManager, const CaptureWindows& windows)
    : m_framesManager(framesManager), m_windows(windows)
{
}

namespace {

QString actionTriggerWords(ActionTrigger trigger)
{
    // A trigger other than shortcut is reported as a button click.
    return camelCaseToWords(trigger == ActionTrigger::shortcut ? QStringLiteral("shortcut")
                                                               : QStringLiteral("buttonClick"));
}

// The stored format in capitals; anything but "gif" counts as MP4.
QString screencastType()
{
    const std::optional<QString> stored = UserDefaults::standard().value<QString>(QStringLiteral("videoFormat"));
    // An unset format compares unequal to "gif" and so gives MP4. The comparison is
    // case-sensitive: a stored "GIF" gives MP4 too.
    return stored == QStringLiteral("gif") ? QStringLiteral("GIF") : QStringLiteral("MP4");
}

// The title of the stored quality, as its menu shows it; anything unknown counts as medium.
QString screencastQuality()
{
    const std::optional<QString> stored = UserDefaults::standard().value<QString>(QStringLiteral("videoQuality"));
    // A missing value and an unknown one both end as nullopt here, so a single fallback below
    // covers the two cases.
    const std::optional<VideoQuality> quality = stored ? fromRawValue<VideoQuality>(*stored) : std::nullopt;
    return CaptureSettingsAction::selectVideoQuality(quality.value_or(VideoQuality::medium)).title();
}

} // namespace

void SceneAnalytics::insertCanvasProperties(AnalyticsProperties& properties,
                                                AnnotationViewController& annotationViewController)
{
    // Read once, so that the list and its count agree: three entries are reported with a count of
    // 3.
    const QList<qint64> colours = annotationViewController.analyticsColorTypes();
    properties[ActionProperty::annotations] = annotationViewController.analyticsAnnotationTypes();
    properties[ActionProperty::colorSelection] = colours;
    properties[ActionProperty::colorSelectionCount] = qint64(colours.size());
    // An undo or redo state that holds no value yet is reported as not used.
    properties[ActionProperty::undoUsed] = annotationViewController.undoAnalyticsTapped().value().value_or(false);
    properties[ActionProperty::redoUsed] = annotationViewController.redoAnalyticsTapped().value().value_or(false);
}

AnalyticsProperties SceneAnalytics::shareProperties(AnnotationViewController& annotationViewController)
{
    const QRectF frame = m_framesManager.captureFrame();
    // The share method set here is only a default drawn from the login state;
    // trackShareScreenshot() may replace it.
    AnalyticsProperties properties{
        {ActionProperty::shareMethod,
         m_userStore->isLoggedIn() ? QStringLiteral("default") : QStringLiteral("clipboard")},
        {ActionProperty::width, frame.width()},
        {ActionProperty::height, frame.height()},
    };
    insertCanvasProperties(properties, annotationViewController);
    return properties;
}

AnalyticsProperties SceneAnalytics::pinProperties(AnnotationViewController& annotationViewController,
                                                  bool viaShortcut)
{
    const QRectF frame = m_framesManager.captureFrame();
    AnalyticsProperties properties{
        {ActionProperty::actionTrigger,
         actionTriggerWords(viaShortcut ? ActionTrigger::shortcut : ActionTrigger::buttonClick)},
        {ActionProperty::width, frame.width()},
        {ActionProperty::height, frame.height()},
    };
    insertCanvasProperties(properties, annotationViewController);
    return properties;
}

AnalyticsProperties SceneAnalytics::annotationProperties()
{
    const AnnotationWindowController* annotationWindow = m_windows.annotationWindowController();
    if (!annotationWindow)
        return {};
    const QRectF frame = m_framesManager.captureFrame();
    // The camera counts as enabled when the settings name a video device; this doesn't tell
    // whether it is running.
    AnalyticsProperties properties{
        {ActionProperty::width, frame.width()},
        {ActionProperty::height, frame.height()},
        {ActionProperty::isCameraEnabled, m_inputSettings->videoInputDevice().has_value()},
        // A GIF has no sound: the microphone chosen for movies is not recorded.
        {ActionProperty::isMicrophoneEnabled, recordedMicrophone(*m_inputSettings).has_value()},
        {ActionProperty::screencastType, screencastType()},
        {ActionProperty::screencastQuality, screencastQuality()},
    };
    insertCanvasProperties(properties, *annotationWindow->contentViewController());
    return properties;
}

AnalyticsProperties SceneAnalytics::screencastProperties(qint64 lengthSeconds)
{
    // Without an annotation window this map is empty, and the length becomes the only property: 12
    // seconds then gives a map with just screencastLength 12.
    AnalyticsProperties properties = annotationProperties();
    properties[ActionProperty::screencastLength] = lengthSeconds;
    return properties;
}

void SceneAnalytics::trackShareScreenshot(const std::optional<QString>& shareMethod, ActionTrigger trigger,
                                          AnnotationViewController& annotationViewController)
{
    AnalyticsProperties properties = shareProperties(annotationViewController);
    properties[ActionProperty::actionTrigger] = actionTriggerWords(trigger);
    properties[ActionProperty::screenshotSize] = m_inputSettings->screenshotQuality() == ScreenshotSize::large
        ? QStringLiteral("Retina")
        : QStringLiteral("Regular");
    // A method given by the caller wins over the login-based one from shareProperties(). This has
    // to come after that call and before track(), or the event would carry the default.
    if (shareMethod)
        properties[ActionProperty::shareMethod] = *shareMethod;
    m_analyticsService->track(ActionType::shareScreenshot, properties);
}

void SceneAnalytics::trackPin(AnnotationViewController& annotationViewController, bool viaShortcut)
{
    m_analyticsService->track(ActionType::pinScreenshotWindow, pinProperties(annotationViewController, viaShortcut));
}

} // namespace orvel
