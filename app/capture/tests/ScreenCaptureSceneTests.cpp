#include "app/annotationtools/AnnotationWindowController.h"
#include "app/capture/CaptureInputs.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ScreenshotActions.h"
#include "app/capture/ScreenshotTaker.h"
#include "app/capture/SelectionFrameChanges.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SelectionWindowController.h"

#include "app/capture/tests/CaptureFakes.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/NotificationNames.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/settings/Settings.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/recording/SystemRecorders.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FakeDesktopIcons.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingImageEditor.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/SettingsAsFound.h"

#include "OrvelUI/images/SharedIcons.h"
#include "Platform/display/Compositing.h"
#include "Platform/grab/ScreenGrabber.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/CompositingManagerStandIn.h"
#include "Platform/testing/EventLoop.h"
#include "Screenshots/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Every test gets a new container content and a new scene, so the order inside SetUp matters:
// empty the container, register the services, resolve those the tests use, then build the scene.
// TearDown goes the other way round. A test that needs another scene assigns to m_scene and keeps
// the same services.
class ScreenCaptureSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so whatever an earlier test registered
        // must go before this test's services are added.
        container.removeAll();
        // Set before a scene exists, so that an alert raised at any point of a test already finds
        // its answer and no person is needed to press a button.
        m_alerts->answer = AlertResponse::firstButton;
        container.registerService<SettingsService>(QStringLiteral("settingsService"),
                                                   [] { return std::make_shared<Settings>(); });
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        container.registerType<SelectionPresetService, SelectionPresetsManager>(QStringLiteral("selectionPresetsService"));
        container.registerType<DevicePermissionService, DevicePermissionManager>(QStringLiteral("devicePermissionService"));
        container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
            QStringLiteral("screenCaptureHelperService"));
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        container.registerInstance<DesktopHideIconsService>(QStringLiteral("desktopHideIconsService"), m_desktop);
        container.registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), m_editor);
        container.registerType<TextRecognizerService, testing::FixedTextRecognizer>(QStringLiteral("textRecognizerService"));
        testing::registerHotKeySettings();
        container.registerType<UserNotificationsService, testing::RecordingNotifications>(QStringLiteral("userNotificationsService"));
        // The tests change and read settings through these three pointers, while the scene finds
        // its own through the container. Expectations such as latestSelection() after a closing
        // hold because both ends reach the same settings.
        m_settings = container.resolve<SettingsService>(QStringLiteral("settingsService"));
        m_inputSettings = container.resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
        m_presets = container.resolve<SelectionPresetService>(QStringLiteral("selectionPresetsService"));
        container.registerService<ScreenRecordingManagerAssembler>(
            QStringLiteral("screenRecordingManagerAssembler"),
            [] { return std::make_shared<ScreenRecordingManagerAssembler>(systemScreenRecordingManagerAssembler()); },
            ServiceContainer::Thread::Main);
        // Built after the registrations, so that a service the scene looks up while it is
        // constructed is already there. The observers are added afterwards, which keeps anything
        // posted during this first construction out of m_posted.
        m_scene = std::make_unique<ScreenCaptureScene>();
        // The lambda copies the name, since the loop variable refers to an element of a temporary
        // list, and holds this to reach m_posted. One observer per name lets the list show which
        // of the two was posted, and in what order.
        for (const QString& name : {NotificationNames::screencastStarted, NotificationNames::screencastStopped})
            m_observers.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const Notification&) { m_posted.append(name); }));
    }
    void TearDown() override
    {
        // The scene goes first, while the services and m_posted still exist: its windows are
        // closed by its destruction, and anything they look up or post on the way must still find
        // a living target.
        m_scene.reset();
        ServiceContainer::shared().removeAll();
    }

    // Needs a running QGuiApplication with a screen connected, because primaryScreen() gives null
    // without one and the result is dereferenced.
    QScreen& screen() const { return *QGuiApplication::primaryScreen(); }
    // In logical points, not device pixels, and on the desktop's own coordinates. The top-left
    // corner need not be (0, 0) when several screens are connected, which is why many tests add it
    // to their offsets.
    QRectF screenFrame() const { return screen().geometry(); }
    // Opens the overlay over the rectangle, with the pointer on its screen.
    void showSelection(const QRectF& rect)
    {
        QCursor::setPos(screenFrame().center().toPoint());
        // The first nullopt stands where a frozen picture would go, so the overlay opened here
        // lies over the live screen.
        m_scene->startSelection(&screen(), std::nullopt, std::nullopt, rect);
    }

    // Made first and gone last: the settings the tests change (what follows
    // a selection, the capture mode, the latest selection) are put back.
    const testing::SettingsAsFound m_settingsAtStart;
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<testing::RecordingAlerts> m_alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<testing::FakeDesktopIcons> m_desktop = std::make_shared<testing::FakeDesktopIcons>();
    std::shared_ptr<testing::RecordingImageEditor> m_editor = std::make_shared<testing::RecordingImageEditor>();
    std::shared_ptr<SettingsService> m_settings;
    std::shared_ptr<InputSettingsService> m_inputSettings;
    std::shared_ptr<SelectionPresetService> m_presets;
    std::unique_ptr<ScreenCaptureScene> m_scene;
    std::vector<Cancellable> m_observers;
    // Names in the order they were posted, repeats included, so that a comparison with a
    // one-element list also catches a notification sent twice.
    QStringList m_posted;
};

// One row of the table below: the state assigned first, the state assigned next, and the one
// notification that the second assignment must post.
struct Transition {
    ScreenCaptureState from;
    ScreenCaptureState to;
    QString notification;
};

TEST_F(ScreenCaptureSceneTest, EachAssignmentPostsOneNotification)
{
    using S = ScreenCaptureState;
    const QString started = NotificationNames::screencastStarted;
    const QString stopped = NotificationNames::screencastStopped;
    // The rows show that the target state alone decides: recording posts the started notification,
    // and hidden, selection and paused post the stopped one, wherever the scene came from.
    // Assigning the state it already has, as in hidden to hidden or paused to paused, posts as
    // well.
    const std::vector<Transition> table = {
        {S::hidden, S::hidden, stopped},       {S::hidden, S::selection, stopped},
        {S::selection, S::recording, started}, {S::hidden, S::recording, started},
        {S::recording, S::paused, stopped},    {S::paused, S::recording, started},
        {S::selection, S::paused, stopped},    {S::paused, S::paused, stopped},
        {S::recording, S::hidden, stopped},    {S::paused, S::hidden, stopped},
    };
    for (const Transition& row : table) {
        // A new scene per row keeps one row's state out of the next. The new scene is constructed
        // before the old one is destroyed, so two exist for a moment.
        m_scene = std::make_unique<ScreenCaptureScene>();
        m_scene->setState(row.from);
        // Setting the starting state posts a notification of its own, so the list is emptied
        // between the two assignments and holds what the second one caused.
        m_posted.clear();

        m_scene->setState(row.to);

        // Packs the two enum values into one number for the failure message: a from of value 1 and
        // a to of value 3 print 13.
        SCOPED_TRACE(int(row.from) * 10 + int(row.to));
        EXPECT_EQ(m_posted, QStringList{row.notification});
        EXPECT_EQ(m_scene->state(), row.to);
    }
}

TEST_F(ScreenCaptureSceneTest, HiddenStoresTheLatestSelectionEvenWhenAlreadyHidden)
{
    // Two different frames, because the second pass assigns hidden to a scene that is hidden
    // already. If the setter returned early for an unchanged state, the first frame would still be
    // stored and the second comparison would fail.
    for (const QRectF& frame : {QRectF(10, 20, 300, 200), QRectF(40, 50, 60, 70)}) {
        m_scene->framesManager().setCaptureFrame(frame);
        m_scene->setState(ScreenCaptureState::hidden);
        EXPECT_EQ(m_settings->latestSelection(), frame);
    }
}

TEST_F(ScreenCaptureSceneTest, TogglePauseAlternatesOnlyBetweenPausedAndRecording)
{
    // The start is selection, not recording, which pins down the fallback: a toggle from a state
    // that is neither paused nor recording gives paused, and the next toggle gives recording.
    m_scene->setState(ScreenCaptureState::selection);
    m_scene->togglePause();
    EXPECT_EQ(m_scene->state(), ScreenCaptureState::paused);
    m_scene->togglePause();
    EXPECT_EQ(m_scene->state(), ScreenCaptureState::recording);
}

// One row: the two settings and the scene's state before the capture arrives, then whether the
// image editor opens and which state the scene ends in.
struct EditorRoad {
    AfterSelectionAction afterSelection;
    CaptureModeType mode;
    ScreenCaptureState state;
    bool opensEditor;
    ScreenCaptureState stateAfter;
};

TEST_F(ScreenCaptureSceneTest, ACaptureOfTheToolGoesToTheEditorOnlyWhenAskedOrWhileARecordingIsUnderway)
{
    using S = ScreenCaptureState;
    const AfterSelectionAction show = AfterSelectionAction::showSelectedArea;
    const AfterSelectionAction pin = AfterSelectionAction::pinSelection;
    // Two roads lead to the editor and leave the state as it was: a recording that is running or
    // paused, whatever the settings say, or pinSelection together with the screenshot mode. The
    // remaining rows start hidden, open the overlay instead and end in selection.
    const std::vector<EditorRoad> table = {
        {pin, CaptureModeType::screenshot, S::hidden, true, S::hidden},
        {pin, CaptureModeType::screencast, S::hidden, false, S::selection},
        {pin, CaptureModeType::gif, S::hidden, false, S::selection},
        {show, CaptureModeType::screenshot, S::hidden, false, S::selection},
        {show, CaptureModeType::screenshot, S::recording, true, S::recording},
        {show, CaptureModeType::screencast, S::paused, true, S::paused},
        {pin, CaptureModeType::screenshot, S::paused, true, S::paused},
    };
    const QRectF rect(screenFrame().topLeft() + QPointF(100, 50), QSizeF(200, 80));
    for (const EditorRoad& row : table) {
        m_scene = std::make_unique<ScreenCaptureScene>();
        m_editor->openedPictures.clear();
        m_settings->setAfterSelectionAction(row.afterSelection);
        m_inputSettings->setCaptureMode(row.mode);
        m_scene->setState(row.state);
        QCursor::setPos(screenFrame().center().toPoint());
        QImage image(200, 80, QImage::Format_RGB32);
        image.fill(Qt::red);

        m_scene->didTakeScreenshot(CapturedScreenshot{image, rect, std::nullopt, 2, ScreenshotTrigger::cli});

        SCOPED_TRACE(int(row.afterSelection) * 100 + int(row.mode) * 10 + int(row.state));
        // An assertion that stops the test, not a mere expectation, because front() on an empty
        // list is undefined. The expected count is zero or one, so a picture opened twice fails
        // too.
        ASSERT_EQ(m_editor->openedPictures.size(), row.opensEditor ? 1U : 0U);
        if (row.opensEditor) {
            EXPECT_EQ(m_editor->openedPictures.front().windowFrame, rect.toRect());
            EXPECT_EQ(m_editor->openedPictures.front().mode, ImageEditorMode::captureScreenshot);
        }
        EXPECT_EQ(m_scene->state(), row.stateAfter);
        // Rows end with an overlay open or a recording state set, so the scene is closed before
        // the next row replaces it.
        m_scene->setState(S::hidden);
    }
}

TEST_F(ScreenCaptureSceneTest, TheOverlayRoadKeepsTheCaptureAnalyticsForTheFirstAnnotation)
{
    const QRectF rect(screenFrame().topLeft() + QPointF(100, 50), QSizeF(200, 80));
    QCursor::setPos(screenFrame().center().toPoint());
    // No image but a known rectangle: the capture goes to the overlay. The remaining values are
    // the tool's error, its three retries and the trigger, which must all turn up in the
    // properties kept for later.
    m_scene->didTakeScreenshot(
        CapturedScreenshot{std::nullopt, rect, ErrorValue(QStringLiteral("slow tool")), 3, ScreenshotTrigger::cli});

    ASSERT_TRUE(m_scene->anotateProperties());
    // The width and height come from the rectangle, 200 by 80, since this capture has no image to
    // measure. The retries are spelled as qint64 and the sizes as doubles to match the types
    // compared.
    const AnalyticsProperties expected{
        {ActionProperty::screenCaptureCmdRetries, qint64(3)},
        {ActionProperty::screenshotTrigger, QStringLiteral("Cli")},
        {ActionProperty::error, QStringLiteral("slow tool")},
        {ActionProperty::width, 200.0},
        {ActionProperty::height, 80.0},
    };
    EXPECT_EQ(testing::plainProperties(*m_scene->anotateProperties()), testing::plainProperties(expected));
    // Nothing is reported when the overlay opens. The properties wait in the scene until
    // annotating begins.
    EXPECT_TRUE(m_analytics->events.empty());

    // Three switches must yield two events, so not every change of the mode is reported. The first
    // event carries the properties kept from the capture; what the second one carries is left open
    // here.
    m_scene->setAnnotationModeEnabled(true);
    m_scene->setAnnotationModeEnabled(false);
    m_scene->setAnnotationModeEnabled(true);
    ASSERT_EQ(m_analytics->events.size(), 2U);
    EXPECT_EQ(m_analytics->events.front().event, ActionType::annotate);
    EXPECT_EQ(testing::plainProperties(m_analytics->events.front().properties), testing::plainProperties(expected));
}

TEST_F(ScreenCaptureSceneTest, ACaptureWithoutRectangleIsCentredAtItsSizeInPoints)
{
    CapturedScreenshot capture;
    capture.image = QImage(QSize(400, 300), QImage::Format_RGB32);
    const qreal ratio = screen().devicePixelRatio();
    // An image's size is in device pixels, while the rectangle is in points. With a ratio of 2 the
    // 400 by 300 image takes 200 by 150 points, and on a 1920 by 1080 screen at the origin it is
    // centred at (860, 465).
    const QSizeF size(400 / ratio, 300 / ratio);
    const QRectF expected(screenFrame().center() - QPointF(size.width() / 2, size.height() / 2), size);
    EXPECT_EQ(ScreenCaptureScene::imageRect(capture, screen()), expected);
    // With neither an image nor a rectangle there is no size to centre, and the result is empty
    // instead of a zero-sized rectangle.
    EXPECT_EQ(ScreenCaptureScene::imageRect(CapturedScreenshot{}, screen()), std::nullopt);
}

// One placement of the selection near an edge and whether the vertical toolbar inside it must
// replace the one below it.
struct EmbeddingCase {
    const char* name;
    // Distance of the selection's bottom from the screen's bottom, or of its
    // top from the screen's top, in points.
    bool nearBottom;
    qreal distance;
    bool embeds;
};

TEST_F(ScreenCaptureSceneTest, ASelectionNearAnEdgeSwapsTheBottomToolbarForTheVerticalToolbarAndKeepsItsHeader)
{
    // The rows come in pairs one point apart, so they pin the exact limits: 72 points below the
    // selection are enough for the bottom toolbar and 71 are not, 36 points above are enough for
    // the header and 35 are not. A change to the size or margin of either one moves these numbers.
    const std::vector<EmbeddingCase> table = {
        {"bottom toolbar fits", true, 72, false},
        {"bottom toolbar would hang below", true, 71, true},
        {"header fits", false, 36, false},
        {"header would rise above", false, 35, true},
    };
    for (const EmbeddingCase& row : table) {
        SCOPED_TRACE(row.name);
        const QRectF frame = screenFrame();
        const qreal height = 200;
        // QRectF::bottom() is the edge itself: y + height.
        const qreal top = row.nearBottom ? frame.bottom() - row.distance - height : frame.top() + row.distance;
        // On a 1080 point high screen at the origin, the row with 72 gives a top of 1080 - 72 -
        // 200 = 808, and the row with 35 gives a top of 35. Each placement comes close to one edge
        // and stays far from the opposite one, so a single limit is tested at a time.
        showSelection(QRectF(frame.left() + 100, top, 300, height));

        EXPECT_EQ(m_scene->windows().shouldEmbedToolbar(), row.embeds);
        EXPECT_EQ(m_scene->windows().toolbarWindowController()->viewController()->isHidden(), row.embeds);
        // The header, which holds the pin button, stays on the screen.
        const SelectionHeaderWindowController* header = m_scene->windows().selectionHeaderWindowController();
        EXPECT_FALSE(header->contentViewController()->fade().isHidden());
        EXPECT_TRUE(frame.contains(QRectF(header->window()->geometry())));
        // The opposite of the check on the bottom toolbar: one of the two toolbars is shown, never
        // both and never none.
        EXPECT_EQ(m_scene->windows().embeddedToolbarWindowController()->viewController()->isHidden(), !row.embeds);
        // Closing lets go of the selection's controller, which the next line confirms, so the next
        // row starts from a hidden scene and not from an overlay placed for this one.
        m_scene->setState(ScreenCaptureState::hidden);
        EXPECT_EQ(m_scene->windows().selectionController(), nullptr);
    }
}

TEST_F(ScreenCaptureSceneTest, TheFullScreenPresetTogglesBackAndEscapeWaitsForTheAnimation)
{
    const QRectF selection(screenFrame().topLeft() + QPointF(100, 100), QSizeF(300, 200));
    showSelection(selection);
    // Checked first, because the later loss of the key would prove nothing if the scene had not
    // held it to begin with.
    ASSERT_TRUE(m_scene->windows().hasEscapeKey());

    m_scene->selectionChanges().sizeControlDidSelectPreset(SelectionPresetType::fullScreen);
    // The key is let go as soon as the preset is chosen, while the frames manager already reports
    // the final frame. Code that reads captureFrame() during the animation therefore sees the
    // target, not a rectangle on the way.
    EXPECT_FALSE(m_scene->windows().hasEscapeKey());
    EXPECT_EQ(m_scene->framesManager().captureFrame(), screenFrame());
    // The selection being left is saved as the latest one, and choosing the same preset again
    // below returns to this very rectangle.
    EXPECT_EQ(m_settings->latestSelection(), selection);
    // The key's return marks the end of the animation. Waiting for it here also keeps the second
    // choice from starting in the middle of the first one's movement.
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_scene->windows().hasEscapeKey(); }, std::chrono::seconds(3)));

    m_scene->selectionChanges().sizeControlDidSelectPreset(SelectionPresetType::fullScreen);
    EXPECT_EQ(m_scene->framesManager().captureFrame(), selection);
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_scene->windows().hasEscapeKey(); }, std::chrono::seconds(3)));
    EXPECT_EQ(m_scene->state(), ScreenCaptureState::selection);
}

TEST_F(ScreenCaptureSceneTest, DoubleClickSwapsTheSelectionWithTheLatestOne)
{
    // 320 by 180 has the ratio of 16 to 9 and so fits the preset kept below, while the 300 by 200
    // selection does not.
    const QRectF remembered(screenFrame().topLeft() + QPointF(50, 60), QSizeF(320, 180));
    const QRectF selection(screenFrame().topLeft() + QPointF(200, 200), QSizeF(300, 200));
    // The latest selection and its preset must be in the settings before the double click, since
    // they are what the swap brings in.
    m_settings->saveLatestSelection(remembered);
    m_presets->setKeptPresetType(SelectionPresetType::p_16_9);
    showSelection(selection);
    m_scene->framesManager().setCaptureFrame(selection);

    m_scene->selectionChanges().selectionDidReceiveDoubleClick();
    EXPECT_EQ(m_scene->framesManager().captureFrame(), remembered);
    EXPECT_EQ(m_settings->latestSelection(), selection);
    // The preset changes along with the rectangle: 16 to 9 belongs to the remembered one, and the
    // second double click brings freeform back together with the first selection.
    EXPECT_EQ(m_presets->currentPresetType(), SelectionPresetType::p_16_9);
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_scene->windows().hasEscapeKey(); }, std::chrono::seconds(3)));

    m_scene->selectionChanges().selectionDidReceiveDoubleClick();
    EXPECT_EQ(m_scene->framesManager().captureFrame(), selection);
    EXPECT_EQ(m_settings->latestSelection(), remembered);
    EXPECT_EQ(m_presets->currentPresetType(), SelectionPresetType::freeform);
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// Over the live screen the action waits until the controls are off it; over a
// frozen picture, which is read from the overlay, it runs at once.
TEST_F(ScreenCaptureSceneTest, ActionsWaitForTheControlsToLeaveOnlyOverTheLiveScreen)
{
    const QRectF rect(screenFrame().topLeft() + QPointF(100, 100), QSizeF(300, 200));
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen picture" : "live screen");
        QCursor::setPos(screenFrame().center().toPoint());
        QImage picture(screenFrame().size().toSize(), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        m_scene->startSelection(&screen(), frozen ? std::optional(picture) : std::nullopt, std::nullopt, rect);
        // Both the action and the queued check below write to locals of this loop pass by
        // reference, so each is waited for before the pass ends.
        bool ran = false;
        m_scene->windows().finishAnnotation([&] { ran = true; });
        // Whether the action waited is told by the event loop's next turn:
        // a time a busy machine may overrun tells nothing.
        std::optional<bool> ranByTheNextTurn;
        // Queued after finishAnnotation() was called, this copies the value ran has when the event
        // loop first turns. A later change of ran does not alter the copy, so an action that ran
        // late stays distinguishable from one that ran at once.
        QMetaObject::invokeMethod(qApp, [&] { ranByTheNextTurn = ran; }, Qt::QueuedConnection);
        ASSERT_TRUE(testing::processEventsUntil([&] { return ranByTheNextTurn.has_value(); }));
        EXPECT_EQ(*ranByTheNextTurn, frozen);
        // Waiting must not turn into never running: over the live screen too, the action has to
        // come once the controls have gone.
        EXPECT_TRUE(testing::processEventsUntil([&] { return ran; }, std::chrono::seconds(2)));
        m_scene->setState(ScreenCaptureState::hidden);
    }
}

// The tool picked in one capture is the one the next capture starts with.
TEST_F(ScreenCaptureSceneTest, TheNextSceneStartsWithTheToolPickedLast)
{
    showSelection(QRectF(200, 150, 300, 200));
    EXPECT_EQ(m_scene->annotationMode(), AnnotationMode::arrow);
    m_scene->inputs().selectAnnotationMode(AnnotationMode::text);
    m_scene->setState(ScreenCaptureState::hidden);
    // Read after the closing, so the test requires the tool to be saved by then and leaves open
    // whether that happens at the pick or at the closing.
    EXPECT_EQ(m_settings->defaultAnnotationMode(), AnnotationMode::text);

    // The new scene has the tool straight from its construction, before any selection is started.
    m_scene = std::make_unique<ScreenCaptureScene>();
    EXPECT_EQ(m_scene->annotationMode(), AnnotationMode::text);
}

// A closed scene keeps nothing of its capture: its annotation layer is
// deleted, its overlay and the windows around the selection are hidden for
// the next capture, and it holds no share of the frozen screen.
TEST_F(ScreenCaptureSceneTest, ClosingHidesTheWindowsAndLetsGoOfTheFrozenScreen)
{
    // Windows that existed before the capture are none of its business, so they are noted here and
    // left out of the count after the closing.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    // The picture is sized in device pixels: a 1920 by 1080 point screen with a ratio of 2 needs
    // 3840 by 2160.
    QImage frozen((screenFrame().size() * screen().devicePixelRatio()).toSize(), QImage::Format_RGB32);
    frozen.fill(Qt::darkCyan);
    const QRectF selection(200, 150, 500, 300);
    QCursor::setPos(screenFrame().center().toPoint());
    m_scene->startSelection(&screen(), frozen, std::nullopt, selection);
    ASSERT_TRUE(m_scene->windows().showsFrozenPicture());
    // QImage shares its pixels between copies, and isDetached() is false while another copy holds
    // them. That lets the test see from outside whether the overlay still has a share of the
    // picture.
    ASSERT_FALSE(frozen.isDetached()) << "the overlay shows the picture given";
    ASSERT_GT(QApplication::topLevelWidgets().size(), before.size());
    // A QPointer turns null when its widget is deleted, so the deletion can be observed without
    // touching a dead object.
    const QPointer<QWidget> annotationLayer = m_scene->windows().annotationWindowController()->window();
    const QList<QWidget*> kept = QApplication::topLevelWidgets();

    m_scene->setState(ScreenCaptureState::hidden);

    // Deferred deletions are normally left to the event loop, so they are sent explicitly on each
    // try. The two older lists may contain pointers to deleted widgets, so they serve for
    // comparison alone; isVisible() is called on windows from the fresh list.
    const auto onlyEarlierWindowsAndHiddenKeptOnes = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        return annotationLayer.isNull() && std::all_of(windows.begin(), windows.end(), [&](QWidget* window) {
            return before.contains(window) || (kept.contains(window) && !window->isVisible());
        });
    };
    EXPECT_TRUE(testing::processEventsUntil(onlyEarlierWindowsAndHiddenKeptOnes));
    // The overlay window itself is still there for the next capture, and yet the picture must have
    // no owner left but the test.
    EXPECT_NE(m_scene->windows().keptOverlayWindow(), nullptr);
    EXPECT_TRUE(frozen.isDetached());
    EXPECT_FALSE(m_scene->windows().showsFrozenPicture());
    EXPECT_EQ(m_scene->windows().frozenPicture(selection), std::nullopt);
}

// A screen reading that counts how often it is told to let go of its memory.
class ReleaseCountingGrabber final : public ScreenGrabber {
public:
    // Answers within the call and with an error. The scenes using it are handed a frozen picture,
    // so no real reading of the screen is needed.
    void grab(const QRect&, ScreenGrabCompletion completion) override { completion(ScreenGrabError{}); }
    void releaseKeptMemory() override { ++releases; }

    int releases = 0;
};

// Captures taken one after another find the screen reading's memory and the
// overlay window and the rendered icons warm; a scene that stays closed for
// the keep time lets go of them.
TEST_F(ScreenCaptureSceneTest, TheScreenReadingLetsGoOfItsMemoryOnceTheSceneStaysClosed)
{
    // Shared with the taker, so that the test can read the counter while the scene owns the taker.
    auto grabber = std::make_shared<ReleaseCountingGrabber>();
    m_scene = std::make_unique<ScreenCaptureScene>(std::make_unique<ScreenshotTaker>(grabber));
    // Short enough for a test, and half of the 600 milliseconds waited below: a countdown left
    // running after the scene reopens would have ended well within that wait.
    m_scene->setGrabMemoryKeepTime(std::chrono::milliseconds(300));
    QImage frozen((screenFrame().size() * screen().devicePixelRatio()).toSize(), QImage::Format_RGB32);
    frozen.fill(Qt::darkCyan);
    const QRectF selection(200, 150, 500, 300);
    QCursor::setPos(screenFrame().center().toPoint());
    const auto released = [&] { return grabber->releases > 0; };

    // An entry placed in the application's pixmap cache by the test itself. Its disappearance
    // shows that the cache was cleared, without relying on which icons the toolbars draw.
    const QString renderedIcon = QStringLiteral("scene-test-rendered-icon");
    const auto iconCached = [&] {
        QPixmap found;
        return QPixmapCache::find(renderedIcon, &found);
    };

    const IconRendering sharedIcon{QStringLiteral(":/scene-test/shared-icon.svg"), QSize(16, 16), 1.0, QColor()};
    int sharedIconRenderings = 0;
    // The inner function runs when SharedIcons has no icon for the key, so the counter tells how
    // often the icon had to be rendered: it stays at 1 while the icon is kept and rises to 2 once
    // it was dropped.
    const auto askSharedIcon = [&] {
        return SharedIcons::icon(sharedIcon, [&] {
            ++sharedIconRenderings;
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::darkBlue);
            return QIcon(pixmap);
        });
    };

    m_scene->startSelection(&screen(), frozen, std::nullopt, selection);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkRed);
    // insert() can refuse a pixmap, for instance when the cache limit is too small, and the later
    // lookups would then mean nothing.
    ASSERT_TRUE(QPixmapCache::insert(renderedIcon, icon));
    askSharedIcon();
    // Closing starts the keep time and the opening right after must call it off. The expectation
    // that follows sits out its full 600 milliseconds, since success means that nothing was
    // released.
    m_scene->setState(ScreenCaptureState::hidden);
    m_scene->startSelection(&screen(), frozen, std::nullopt, selection);
    EXPECT_FALSE(testing::processEventsUntil(released, std::chrono::milliseconds(600)))
        << "a scene opened again within the keep time keeps the memory";
    EXPECT_TRUE(iconCached());
    askSharedIcon();
    EXPECT_EQ(sharedIconRenderings, 1);

    m_scene->setState(ScreenCaptureState::hidden);
    // Taken before the release, because keptOverlayWindow() gives null afterwards and the widget
    // could no longer be watched until its deletion.
    const QPointer<QWidget> overlay = m_scene->windows().keptOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(testing::processEventsUntil(released, std::chrono::seconds(5)));
    // One closed period releases once. The first closing, cut short by the reopening, must not add
    // a second release.
    EXPECT_EQ(grabber->releases, 1);
    EXPECT_FALSE(iconCached());
    askSharedIcon();
    EXPECT_EQ(sharedIconRenderings, 2) << "the shared icons went with the windows";
    // The scene forgets the window at the release, while the widget may live until its deferred
    // deletion is handled. That is why the deletion is waited for separately below.
    EXPECT_EQ(m_scene->windows().keptOverlayWindow(), nullptr);
    EXPECT_TRUE(testing::processEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return overlay.isNull();
    })) << "the released overlay is deleted";
}

// The second of two captures in a row opens on the first one's overlay
// window and bottom toolbar, and finds nothing the first left there: no
// picture, selection, knobs, border, mouse circle, clicks let through or
// annotating.
TEST_F(ScreenCaptureSceneTest, ASecondCaptureOnTheKeptOverlayStartsClean)
{
    QImage frozen((screenFrame().size() * screen().devicePixelRatio()).toSize(), QImage::Format_RGB32);
    frozen.fill(Qt::darkCyan);
    // The two rectangles share neither position nor size, so a selection left over from the first
    // capture cannot pass for the second one.
    const QRectF first(200, 150, 500, 300);
    const QRectF second(600, 400, 300, 200);
    // The reference stays good for the whole test because m_scene is never replaced here.
    CaptureWindows& windows = m_scene->windows();
    QCursor::setPos(screenFrame().center().toPoint());
    m_scene->startSelection(&screen(), frozen, std::nullopt, first);
    SelectionView* overlay = windows.selectionController()->selectionView();
    const QPointer<QWidget> firstToolbar = windows.toolbarWindowController()->window();
    // From here to the closing the first capture is given everything that could be left behind:
    // annotating, an image on the layer, a border, a mouse circle and extra knobs. The checks
    // after the second opening go through the same things.
    m_scene->setAnnotationModeEnabled(true);
    // What the tools leave on the layer: the picture under their marks.
    windows.annotationWindowController()->contentViewController()->setImage(frozen.copy(first.toRect()));
    // Annotating makes the overlay let clicks through, a setting of the kept window that the next
    // capture must find undone.
    ASSERT_TRUE(overlay->ignoresMouseEvents());
    overlay->setBorderHidden(false);
    overlay->addMouseCircle(QPointF(300, 300), Qt::black);
    overlay->addKnobs();

    m_scene->setState(ScreenCaptureState::hidden);
    ASSERT_EQ(windows.keptOverlayWindow(), overlay);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->showsInitialImage());
    // The controller is gone although the toolbar's window lives on hidden, so code that asks for
    // the toolbar between captures must expect null.
    EXPECT_EQ(windows.toolbarWindowController(), nullptr);
    // The picture put on the annotation layer was a deep copy, so isDetached() answers for shares
    // of the whole frozen picture and is not held back by the layer.
    EXPECT_TRUE(testing::processEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frozen.isDetached();
    })) << "the hidden overlay holds no share of the frozen screen";
    ASSERT_FALSE(firstToolbar.isNull()) << "the toolbar is kept for the next capture too";
    EXPECT_FALSE(firstToolbar->isVisible());

    // Opened without a frozen picture this time: if the overlay shows one now, it can only be the
    // first capture's.
    m_scene->startSelection(&screen(), std::nullopt, std::nullopt, second);
    ASSERT_EQ(windows.overlayWindow(), overlay) << "the kept window serves the second capture";
    // A window counts as kept while no capture uses it. Once it serves the overlay again, the kept
    // slot is empty.
    EXPECT_EQ(windows.keptOverlayWindow(), nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), screen().geometry());
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(overlay->showsInitialImage());
    EXPECT_FALSE(windows.showsFrozenPicture());
    EXPECT_EQ(windows.frozenPicture(second), std::nullopt);
    // The overlay works in its own coordinates, while second is on the desktop's. On a screen
    // whose left edge were at 100, a selection at 600 would be at 500 in the overlay.
    EXPECT_EQ(overlay->selectionRect(), second.translated(-screenFrame().topLeft()));
    EXPECT_EQ(m_scene->framesManager().captureFrame(), second);
    // One set of four knobs. Those added during the first capture would push the count higher if
    // they had stayed.
    EXPECT_EQ(overlay->knobs().size(), 4);
    EXPECT_TRUE(overlay->isBorderHidden());
    EXPECT_FALSE(overlay->mouseCircle().has_value());
    EXPECT_FALSE(overlay->ignoresMouseEvents());
    EXPECT_FALSE(m_scene->isAnnotationModeEnabled());
    ASSERT_NE(windows.annotationWindowController(), nullptr);
    EXPECT_FALSE(windows.annotationWindowController()->contentViewController()->image().has_value());
    ASSERT_NE(windows.toolbarWindowController(), nullptr);
    EXPECT_EQ(windows.toolbarWindowController()->window(), firstToolbar);
    EXPECT_TRUE(firstToolbar->isVisible());
}

// Without a compositing manager the X server would blend a translucent
// overlay itself, through a copy of the whole screen made at each showing,
// though nothing of what lies beneath may show through; with one, the overlay
// dims the live screen and needs its alpha. A kept overlay made for the other
// kind of desktop is made anew.
TEST_F(ScreenCaptureSceneTest, TheOverlayHasAnAlphaChannelOnlyWhileACompositingManagerBlends)
{
    if (Compositing::isActive())
        GTEST_SKIP() << "the test's desktop has a compositing manager of its own";
    const QRectF rect(200, 150, 500, 300);
    CaptureWindows& windows = m_scene->windows();
    // One full capture, from opening to closing. It returns the overlay window and whether it had
    // an alpha channel, read while the window is shown, because windowHandle() is null until the
    // native window exists.
    const auto captureOnce = [&] {
        showSelection(rect);
        QWidget* overlay = windows.overlayWindow();
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->geometry(), screen().geometry());
        const bool hasAlpha = overlay->windowHandle()->format().hasAlpha();
        m_scene->setState(ScreenCaptureState::hidden);
        EXPECT_EQ(windows.keptOverlayWindow(), overlay);
        return std::pair{QPointer<QWidget>(overlay), hasAlpha};
    };

    const auto [withoutManager, alphaWithoutManager] = captureOnce();
    EXPECT_FALSE(alphaWithoutManager);
    auto standIn = std::make_unique<testing::CompositingManagerStandIn>();
    ASSERT_TRUE(standIn->ownsTheSelection());
    const auto [withManager, alphaWithManager] = captureOnce();
    EXPECT_TRUE(alphaWithManager);
    // The first overlay may have been deleted by now, which turns its QPointer null; the two still
    // differ, so the comparison holds either way.
    EXPECT_NE(withManager, withoutManager) << "the opaque overlay was made anew";
    const auto [again, alphaAgain] = captureOnce();
    EXPECT_EQ(again, withManager) << "a kept overlay that suits the desktop serves the next capture";
    EXPECT_TRUE(alphaAgain);
    standIn.reset();
    const auto [afterManager, alphaAfterManager] = captureOnce();
    EXPECT_FALSE(alphaAfterManager);
    EXPECT_NE(afterManager, withManager);
}

// The cache keys of the icons on the buttons of the capture's toolbars, in order.
QList<qint64> toolbarButtonIcons(CaptureWindows& windows)
{
    QList<qint64> icons;
    // Both toolbars have controllers while a capture is open and not after it closes, so this must
    // be called in between.
    for (QWidget* window : {windows.toolbarWindowController()->window(), windows.embeddedToolbarWindowController()->window()}) {
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // Copies of one QIcon share a cache key and icons built separately do not, so equal
            // keys mean the same rendered icon. Buttons without an icon are passed over.
            if (!button->icon().isNull())
                icons.append(button->icon().cacheKey());
        }
    }
    // Sorting makes the lists comparable whatever order the buttons were found in. Repeated keys
    // stay, so the number of buttons still counts.
    std::sort(icons.begin(), icons.end());
    return icons;
}

// Toolbars made anew, once the kept ones are gone, draw their buttons from
// the icons the first ones rendered, so the pixmap cache does not fill with
// renderings of the same pictures.
TEST_F(ScreenCaptureSceneTest, CapturesInARowShareTheRenderedToolbarPictures)
{
    const QRectF selection(200, 150, 500, 300);
    showSelection(selection);
    const QPointer<QWidget> firstToolbar = m_scene->windows().toolbarWindowController()->window();
    const QList<qint64> first = toolbarButtonIcons(m_scene->windows());
    m_scene->setState(ScreenCaptureState::hidden);
    // Without this the second capture would open on the kept toolbar windows, and equal icons
    // would show nothing about sharing. The deletions are then carried out at once, so that the
    // assertion can confirm the old toolbar is gone.
    m_scene->windows().releaseKeptWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(firstToolbar.isNull());

    showSelection(selection);
    EXPECT_EQ(toolbarButtonIcons(m_scene->windows()), first);
    // Three modes, the camera and the microphone on each toolbar.
    EXPECT_GE(first.size(), 10) << "the mode, camera and microphone buttons of both toolbars at least";
}

// A selection remembered from a larger screen, or partly off this one,
// opens on the screen: moved in whole when it fits, cut to the screen when not.
TEST_F(ScreenCaptureSceneTest, TheRememberedSelectionOpensOnTheScreen)
{
    const QRectF frame = screenFrame();
    // The rectangle saved in the settings and the one the overlay must open with.
    struct Remembered {
        QRectF rect;
        QRectF opened;
    };
    // On a 1920 by 1080 screen at the origin, the first case starts at x 1820 and is moved left to
    // 1520, the second is moved from (-50, 1060) to (0, 880), and the third, 2420 wide, is cut to
    // 1920 and starts at 0 with its y of 10 unchanged.
    const std::vector<Remembered> cases = {
        {QRectF(frame.right() - 100, 100, 400, 300), QRectF(frame.width() - 400, 100, 400, 300)},
        {QRectF(-50, frame.bottom() - 20, 300, 200), QRectF(0, frame.height() - 200, 300, 200)},
        {QRectF(10, 10, frame.width() + 500, 200), QRectF(0, 10, frame.width(), 200)},
    };
    // The onboarding hears of each selection made, with its rectangle.
    QList<Screenshots::Screenshot> made;
    // Declared after the list it fills, so the observer is destroyed before the list is.
    const Cancellable observer = NotificationCenter::defaultCenter().addObserver(
        NotificationNames::didCaptureScreenshot,
        [&](const Notification& notification) { made.append(notification.object.value<Screenshots::Screenshot>()); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Remembered& remembered = cases[i];
        m_settings->saveLatestSelection(remembered.rect);
        QCursor::setPos(frame.center().toPoint());
        // The size passed here differs from the sizes expected, so the rectangles that open must
        // come from the remembered selection.
        m_scene->startAreaSelection(QSizeF(500, 200));
        // The screen is read first and the overlay opens when that has finished, so the
        // controller's appearance is waited for.
        ASSERT_TRUE(testing::processEventsUntil([&] { return m_scene->windows().selectionController() != nullptr; },
                                                std::chrono::seconds(5)));
        EXPECT_EQ(m_scene->framesManager().captureFrame(), remembered.opened);
        // The list grows over the cases without being emptied: one entry per opening, with the
        // entry at index i belonging to case i.
        EXPECT_EQ(made.size(), qsizetype(i + 1));
        // value() returns a default object for an index out of range, so a missing notification
        // shows as a failed comparison and not as a crash.
        EXPECT_EQ(made.value(qsizetype(i)).rect, std::optional(remembered.opened));
        // Closing saves the opened rectangle as the latest selection, which is why each pass
        // stores its own remembered one before it opens.
        m_scene->setState(ScreenCaptureState::hidden);
    }
}

// A screen that can't be read, as when the person says no where the desktop
// asks first.
class RefusedScreenshotTaker final : public ScreenshotTaker {
public:
    // Calls the completion before returning, so a scene using this taker has dealt with the
    // refusal by the time startAreaSelection() comes back.
    void captureRect(QScreen*, int, const std::optional<ImageDPI>&, const std::optional<QUrl>&, const QRectF&,
                     Completion completion) override
    {
        completion(ScreenshotResult::failure({ScreenshotTakerError::Kind::cancelled, QStringLiteral("refused")}));
    }
};

// Background work hears from the key on that a scene is coming, and hears
// that none came when the screen could not be read, so that it goes on.
TEST_F(ScreenCaptureSceneTest, TheAreaSelectionTellsOfTheSceneFromTheKeyOnAndWhenNoneCame)
{
    QStringList heard;
    std::vector<Cancellable> observers;
    for (const QString& name : {NotificationNames::captureSceneWillShow, NotificationNames::captureSceneShown,
                                NotificationNames::captureSceneHidden})
        observers.push_back(NotificationCenter::defaultCenter().addObserver(
            name, [&heard, name](const Notification&) { heard.append(name); }));
    QCursor::setPos(screenFrame().center().toPoint());

    // The first half goes through the scene's usual taker and a real reading of the screen, and so
    // has to wait for the overlay.
    m_scene->startAreaSelection(QSizeF(500, 200));
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_scene->windows().selectionController() != nullptr; },
                                            std::chrono::seconds(5)));
    m_scene->setState(ScreenCaptureState::hidden);
    // The order is part of the check. The extra parentheses keep the commas inside the braces from
    // being taken as separators of the macro's arguments.
    EXPECT_EQ(heard, (QStringList{NotificationNames::captureSceneWillShow, NotificationNames::captureSceneShown,
                                  NotificationNames::captureSceneHidden}));

    heard.clear();
    ScreenCaptureScene refused(std::make_unique<RefusedScreenshotTaker>());
    refused.startAreaSelection(QSizeF(500, 200));
    // No waiting is needed because the refusal arrives within the call. The shown notification is
    // absent, yet the hidden one still comes, so a listener that paused at captureSceneWillShow is
    // released in both outcomes.
    EXPECT_EQ(heard, (QStringList{NotificationNames::captureSceneWillShow, NotificationNames::captureSceneHidden}));
    EXPECT_EQ(refused.state(), ScreenCaptureState::hidden);
}

} // namespace
} // namespace orvel
