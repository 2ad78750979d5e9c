#include "app/testing/ChildTestExpectations.h"
#include "SceneActionsFixture.h"

#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/OpenAlerts.h"
#include "app/editor/ImageEditorService.h"
#include "app/testing/ShownAlerts.h"
#include "app/onboarding/CardWindow.h"
#include "app/onboarding/Onboarding.h"
#include "app/capture/toolbars/ToolbarWindowController.h"

#include "Platform/testing/PrivateDesktop.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace orvel {
namespace {

const QRectF selection(400, 250, 400, 250);

// The window manager's stacking of its windows, bottom to top.
std::vector<WId> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(10000);
    const QString output = QString::fromUtf8(xprop.readAllStandardOutput());
    std::vector<WId> windows;
    for (const QString& id : output.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        windows.push_back(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

// How high the window stands; -1 when the window manager does not list it.
int placeOf(const std::vector<WId>& windows, const QWidget* window)
{
    const auto found = std::find(windows.begin(), windows.end(), window->winId());
    return found == windows.end() ? -1 : int(found - windows.begin());
}

class SceneStackingTest : public tests::SceneActionsTest {
protected:
    // A new user's capture in the mode, with the tutorial's first card beside
    // it; the overlay, once the window manager lists it.
    QWidget* startNewUsersCapture(CaptureModeType mode, Onboarding& onboarding)
    {
        inputSettings->setCaptureMode(mode);
        account->tutorialFinished = false;
        scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
        QWidget* overlay = scene->windows().overlayWindow();
        EXPECT_TRUE(waitFor([&] { return placeOf(stacking(), overlay) >= 0; }));
        onboarding.showCaptureModesStep({QUrl(), selection});
        return overlay;
    }

    // Pressed where it shows, as a person does: under the overlay, the press
    // would reach the overlay instead. Once it shows there: listed by the
    // window manager, it may not be mapped yet. Whether the card went.
    bool pressNext(const QPointer<QWidget>& card)
    {
        if (!testing::waitUntilPlaced(*card->windowHandle()))
            return false;
        const QPushButton* next = qobject_cast<CardWindow*>(card.data())->viewController()->bottomButton();
        testing::XInput::click(next->mapToGlobal(next->rect().center()));
        return waitFor([&] { return card.isNull() || !card->isVisible(); });
    }
};

// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_AClickOnTheSelectionKeepsTheToolbarAndHeaderAboveTheOverlay)
{
    scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    QWidget* overlay = scene->windows().selectionController()->selectionView();
    QWidget* toolbar = scene->windows().toolbarWindowController()->window();
    QWidget* header = scene->windows().selectionHeaderWindowController()->window();
    ASSERT_TRUE(waitFor([&] {
        const std::vector<WId> windows = stacking();
        return placeOf(windows, overlay) >= 0 && placeOf(windows, toolbar) >= 0 && placeOf(windows, header) >= 0;
    }));
    // The window manager raises and focuses the overlay that was clicked.
    testing::XInput::click(selection.center().toPoint() + QPoint(60, 40));
    testing::processEventsFor(std::chrono::milliseconds(300));

    EXPECT_TRUE(waitFor([&] {
        const std::vector<WId> windows = stacking();
        return placeOf(windows, toolbar) > placeOf(windows, overlay)
            && placeOf(windows, header) > placeOf(windows, overlay);
    }));
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
}

TEST(SceneStacking, AClickOnTheSelectionKeepsTheToolbarAndHeaderAboveTheOverlayUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_AClickOnTheSelectionKeepsTheToolbarAndHeaderAboveTheOverlay"),
        [](testing::PrivateDesktop& desktop) {
            desktop.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("500x300+300+200"),
                                                       QStringLiteral("Another program")});
        });
}

// Every window of the scene that is on screen.
std::vector<QWidget*> sceneWindows(const CaptureWindows& windows)
{
    std::vector<QWidget*> shown;
    for (QWidget* window : {windows.overlayWindow(),
                            windows.annotationWindowController() ? windows.annotationWindowController()->window() : nullptr,
                            windows.toolbarWindowController() ? windows.toolbarWindowController()->window() : nullptr,
                            windows.selectionHeaderWindowController() ? windows.selectionHeaderWindowController()->window()
                                                                      : nullptr,
                            windows.undoRedoWindowController() ? windows.undoRedoWindowController()->window() : nullptr,
                            windows.sizeControlWindowController() ? windows.sizeControlWindowController()->window()
                                                                  : nullptr,
                            windows.ocrToolbarWindowController() ? windows.ocrToolbarWindowController()->window()
                                                                 : nullptr,
                            windows.embeddedToolbarWindowController()
                                ? windows.embeddedToolbarWindowController()->window()
                                : nullptr}) {
        if (window && window->isVisible())
            shown.push_back(window);
    }
    return shown;
}

// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_AClickOnTheSelectionKeepsTheControlsInsideItAboveWhatWasClicked)
{
    struct Click {
        const char* name;
        bool toolInUse;
    };
    for (const Click click : {Click{"on the overlay", false}, Click{"on the annotation layer", true}}) {
        SCOPED_TRACE(click.name);
        scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
        const CaptureWindows& windows = scene->windows();
        ASSERT_NE(windows.toolbarWindowController(), nullptr);
        QWidget* clicked = windows.overlayWindow();
        if (click.toolInUse) {
            ASSERT_TRUE(waitFor([&] { return placeOf(stacking(), windows.toolbarWindowController()->window()) >= 0; }));
            QAbstractButton* pen
                = windows.toolbarWindowController()->viewController()->annotationsView().toolButton(AnnotationMode::pen);
            testing::XInput::click(pen->mapToGlobal(pen->rect().center()));
            ASSERT_TRUE(waitFor([&] {
                return scene->isAnnotationModeEnabled()
                    && windows.annotationWindowController()->contentViewController()->image().has_value();
            }));
            clicked = windows.annotationWindowController()->window();
        }
        const std::vector<QWidget*> inside = {windows.undoRedoWindowController()->window(),
                                              windows.sizeControlWindowController()->window(),
                                              windows.ocrToolbarWindowController()->window()};
        ASSERT_TRUE(waitFor([&] {
            const std::vector<WId> windowIds = stacking();
            return placeOf(windowIds, clicked) >= 0
                && std::all_of(inside.begin(), inside.end(),
                               [&](const QWidget* window) { return placeOf(windowIds, window) >= 0; });
        }));
        // The window manager raises and focuses the window that was clicked.
        testing::XInput::click(selection.center().toPoint() + QPoint(-60, 40));
        testing::processEventsFor(std::chrono::milliseconds(300));

        EXPECT_TRUE(waitFor([&] {
            const std::vector<WId> windowIds = stacking();
            return std::all_of(inside.begin(), inside.end(), [&](const QWidget* window) {
                return placeOf(windowIds, window) > placeOf(windowIds, clicked);
            });
        })) << "undo and redo, the size control and the text button stay visible";
        scene->setState(ScreenCaptureState::hidden);
    }
}

TEST(SceneStacking, AClickOnTheSelectionKeepsTheControlsInsideItAboveWhatWasClickedUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_AClickOnTheSelectionKeepsTheControlsInsideItAboveWhatWasClicked"));
}

// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_ToolKeysKeepTheControlsInsideTheSelectionAboveTheAnnotationLayer)
{
    scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    const CaptureWindows& windows = scene->windows();
    ASSERT_NE(windows.toolbarWindowController(), nullptr);
    QWidget* layer = windows.annotationWindowController()->window();
    const std::vector<QWidget*> inside = {windows.undoRedoWindowController()->window(),
                                          windows.sizeControlWindowController()->window(),
                                          windows.ocrToolbarWindowController()->window()};
    ASSERT_TRUE(waitFor([&] {
        const std::vector<WId> windowIds = stacking();
        return std::all_of(inside.begin(), inside.end(),
                           [&](const QWidget* window) { return placeOf(windowIds, window) >= 0; });
    }));
    windows.overlayWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows.overlayWindow()));

    // The first key hands the keyboard to the layer, the same key again finds
    // it there, another tool's key changes the tool only.
    struct ToolKey {
        const char* key;
        AnnotationMode tool;
    };
    for (const ToolKey typed : {ToolKey{"p", AnnotationMode::pen}, ToolKey{"p", AnnotationMode::pen},
                                ToolKey{"r", AnnotationMode::rectangle}}) {
        SCOPED_TRACE(typed.key);
        testing::XInput::key(QString::fromLatin1(typed.key));
        ASSERT_TRUE(waitFor([&] { return scene->isAnnotationModeEnabled() && scene->annotationMode() == typed.tool; }))
            << "annotating " << scene->isAnnotationModeEnabled() << ", tool " << int(scene->annotationMode());
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == layer; }))
            << "the layer takes the keyboard; active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        // The window manager raises the window it activates, and the scene answers.
        testing::processEventsFor(std::chrono::milliseconds(300));

        EXPECT_TRUE(waitFor([&] {
            const std::vector<WId> windowIds = stacking();
            return placeOf(windowIds, layer) >= 0
                && std::all_of(inside.begin(), inside.end(), [&](const QWidget* window) {
                       return placeOf(windowIds, window) > placeOf(windowIds, layer);
                   });
        })) << "undo and redo, the size control and the text button stay visible";
    }
}

TEST(SceneStacking, ToolKeysKeepTheControlsInsideTheSelectionAboveTheAnnotationLayerUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_ToolKeysKeepTheControlsInsideTheSelectionAboveTheAnnotationLayer"));
}

// A recording with no folder for its movie cannot start, and says so in an
// alert raised while the scene's windows float over everything: the alert
// must come above whatever of them is left and take the click that closes it.
TEST_F(SceneStackingTest, DISABLED_TheRecordingAlertStandsAboveTheScenesWindowsAndTakesAClick)
{
    ServiceContainer::shared().registerType<AlertsPresenterService, AlertsPresenter>(
        QStringLiteral("alertsPresenterService"));
    directories->internalFailure = FileSystemError{QStringLiteral("The disk is gone.")};
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    ASSERT_TRUE(waitFor([&] { return placeOf(stacking(), scene->windows().overlayWindow()) >= 0; }));

    int alertPlace = -1;
    int highestScenePlace = -1;
    QString alertText;
    bool clicked = false;
    QTimer inspector;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        QMessageBox* alert = testing::shownAlert();
        if (!alert || clicked)
            return;
        const std::vector<WId> windows = stacking();
        alertPlace = placeOf(windows, alert);
        if (alertPlace < 0)
            return;
        // Clicked once the X server shows it where Qt has it: the window
        // manager lists a window as it takes it on, before it maps it, and a
        // click meanwhile reaches whatever lies beneath.
        const QWindow& shown = *alert->windowHandle();
        if (testing::viewableFrameOf(shown.winId()) != QRect(shown.mapToGlobal(QPoint(0, 0)), shown.size()))
            return;
        alertText = alert->text() + u' ' + alert->informativeText();
        highestScenePlace = -1;
        for (QWidget* window : sceneWindows(scene->windows()))
            highestScenePlace = std::max(highestScenePlace, placeOf(windows, window));
        QAbstractButton* close = alert->buttons().front();
        testing::XInput::click(close->mapToGlobal(close->rect().center()));
        clicked = true;
    });
    inspector.start(100);

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return clicked && scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_GE(alertPlace, 0);
    EXPECT_GT(alertPlace, highestScenePlace) << "the alert stands above every window of the scene";
    EXPECT_TRUE(alertText.contains(QStringLiteral("The disk is gone."))) << qPrintable(alertText);
    EXPECT_TRUE(waitFor([] { return testing::shownAlert() == nullptr; })) << "the click closed the alert";
    EXPECT_EQ(scene->windows().overlayWindow(), nullptr);
}

TEST(SceneStacking, TheRecordingAlertStandsAboveTheScenesWindowsUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_TheRecordingAlertStandsAboveTheScenesWindowsAndTakesAClick"));
}

// The tutorial's cards beside a GIF capture, read and pressed where they show.
// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_TheTutorialCardsStandAboveTheSceneAndLeadToTheEnd)
{
    Onboarding onboarding;
    QWidget* overlay = startNewUsersCapture(CaptureModeType::gif, onboarding);

    for (const char* card : {"capture modes", "format", "finish"}) {
        SCOPED_TRACE(card);
        const QPointer<QWidget> shown = onboarding.currentWindow();
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(waitFor([&] {
            const std::vector<WId> windows = stacking();
            return placeOf(windows, shown) > placeOf(windows, overlay);
        })) << "the card stands above the overlay";
        ASSERT_TRUE(pressNext(shown));
        ASSERT_TRUE(waitFor([&] { return onboarding.currentWindow() != shown || account->tutorialFinished; }));
    }
    EXPECT_TRUE(account->tutorialFinished);
}

TEST(SceneStacking, TheTutorialCardsStandAboveTheSceneUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_TheTutorialCardsStandAboveTheSceneAndLeadToTheEnd"));
}

// The card beside a video capture, with no camera, through the alert that W
// gives, answered by a click, Return or Escape: the scene's windows go below
// the alert, which takes the keys, and come back above other programs'
// windows once it is answered, and the card with them, above the overlay,
// where it can be pressed. Inside a desktop of its own with a window manager
// (see below).
TEST_F(SceneStackingTest, DISABLED_TheTutorialCardStaysAboveTheOverlayThroughAnAlert)
{
    ServiceContainer::shared().registerType<AlertsPresenterService, AlertsPresenter>(
        QStringLiteral("alertsPresenterService"));
    Onboarding onboarding;
    QWidget* overlay = startNewUsersCapture(CaptureModeType::screencast, onboarding);
    const QPointer<QWidget> card = onboarding.currentWindow();
    ASSERT_FALSE(card.isNull());
    const auto cardAboveOverlay = [&] {
        const std::vector<WId> windows = stacking();
        return placeOf(windows, overlay) >= 0 && placeOf(windows, card) > placeOf(windows, overlay);
    };
    ASSERT_TRUE(waitFor(cardAboveOverlay));

    for (const char* answer : {"click", "Return", "Escape"}) {
        SCOPED_TRACE(answer);
        scene->inputs().toggleInputDevice(CaptureDeviceType::video);
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitFor([&] {
            alert = testing::shownAlert();
            return alert && placeOf(stacking(), alert) > placeOf(stacking(), overlay);
        })) << "the alert stands above the overlay";
        EXPECT_EQ(alert->informativeText(), QStringLiteral("Video input device is not found"));
        ASSERT_TRUE(testing::waitUntilPlaced(*alert->windowHandle()));
        if (QString::fromLatin1(answer) == QStringLiteral("click")) {
            QAbstractButton* close = alert->buttons().front();
            testing::XInput::click(close->mapToGlobal(close->rect().center()));
        } else {
            ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
            testing::XInput::key(QString::fromLatin1(answer));
        }
        ASSERT_TRUE(waitFor([] { return testing::shownAlert() == nullptr; }));
        ASSERT_TRUE(waitFor([&] { return scene->windows().isFloating(); }));
        // The window manager has had the scene's windows back above the others.
        ASSERT_TRUE(testing::waitForWindowManager());

        EXPECT_EQ(scene->state(), ScreenCaptureState::selection) << "the answer was the alert's alone";
        EXPECT_EQ(scene->windows().overlayWindow(), overlay);
        EXPECT_TRUE(waitFor(cardAboveOverlay)) << "the card stands above the overlay";
    }
    EXPECT_TRUE(pressNext(card)) << "the card's Next took the press";
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
}

TEST(SceneStacking, TheTutorialCardStaysAboveTheOverlayThroughAnAlertUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_TheTutorialCardStaysAboveTheOverlayThroughAnAlert"));
}

// Opens each picture as the editor service does, in a window of its own at
// the frame, above other programs' windows, raised and active.
class PinWindows final : public ImageEditorService {
public:
    void openEditor(const QUrl&, const std::optional<QRect>&, QScreen*, ImageEditorMode,
                    const ImageEditorOptions&) override
    {
    }
    void openImageEditor(const QImage&, const std::optional<QRect>& windowFrame, QScreen*, ImageEditorMode,
                         const ImageEditorOptions&) override
    {
        auto pin = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        pin->setGeometry(windowFrame.value_or(QRect(0, 0, 200, 100)));
        pin->show();
        pin->raise();
        pin->activateWindow();
        opened.push_back(std::move(pin));
    }
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return true; }
    void setEnableBecomeKeyEvents(bool) override {}

    std::vector<std::unique_ptr<QWidget>> opened;
};

// A selection over an editor whose question waits is pinned: the scene puts
// the question aside and brings it back as it goes, and the window manager
// raises the editor with it. The pin opens in front of both. Inside a desktop
// of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_APinOpensInFrontOfAnEditorWhoseQuestionWaits)
{
    ServiceContainer::shared().registerType<AlertsPresenterService, AlertsPresenter>(
        QStringLiteral("alertsPresenterService"));
    const auto pins = std::make_shared<PinWindows>();
    ServiceContainer::shared().registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), pins);
    QWidget editorWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    editorWindow.setGeometry(selection.toRect().adjusted(-100, -100, 100, 100));
    editorWindow.show();
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Orvel"),
                                     QStringLiteral("Clear the annotations?"), QMessageBox::Ok | QMessageBox::Cancel,
                                     &editorWindow);
    OpenAlerts::openSheet(question, {});
    ASSERT_TRUE(waitFor([&] {
        const std::vector<WId> windows = stacking();
        return placeOf(windows, &editorWindow) >= 0 && placeOf(windows, question) > placeOf(windows, &editorWindow);
    }));

    ASSERT_TRUE(startAreaSelectionWith(selection));
    ASSERT_TRUE(waitFor([&] { return placeOf(stacking(), scene->windows().overlayWindow()) >= 0; }));
    EXPECT_FALSE(question->isVisible()) << "the scene put the question aside";
    scene->actions().pinSelectionByShortcut();
    ASSERT_TRUE(waitFor([&] { return !pins->opened.empty() && question->isVisible(); }));
    QWidget* pin = pins->opened.front().get();
    ASSERT_TRUE(waitFor([&] {
        const std::vector<WId> windows = stacking();
        return placeOf(windows, pin) >= 0 && placeOf(windows, question) >= 0;
    }));
    // The window manager has stacked what came back.
    ASSERT_TRUE(testing::waitForWindowManager());

    const std::vector<WId> windows = stacking();
    EXPECT_GT(placeOf(windows, pin), placeOf(windows, &editorWindow)) << "the pin stands above the editor";
    EXPECT_GT(placeOf(windows, pin), placeOf(windows, question)) << "and above its question";
    question->reject();
}

TEST(SceneStacking, APinOpensInFrontOfAnEditorWhoseQuestionWaitsUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_APinOpensInFrontOfAnEditorWhoseQuestionWaits"));
}

// An alert is an alert of the whole program: it comes above the program's
// windows that stay on top of others (an editor over the middle of the
// screen), with the keyboard, whether it opens now or comes back once what
// had put it aside (a capture scene, a recording) is over; under the editor,
// Escape would close it unseen. Inside a desktop of its own with a window
// manager (see below).
TEST_F(SceneStackingTest, DISABLED_AnAlertComesAboveAnEditorKeptOnTop)
{
    QWidget editorWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    editorWindow.setGeometry(screen().geometry().adjusted(100, 100, -100, -100));
    editorWindow.show();
    editorWindow.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &editorWindow; }));

    for (const bool putAside : {false, true}) {
        SCOPED_TRACE(putAside ? "back from aside" : "opened now");
        AlertsPresenter().showError(QStringLiteral("The upload failed."));
        QMessageBox* alert = testing::shownAlert();
        ASSERT_NE(alert, nullptr);
        if (putAside) {
            std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
            ASSERT_TRUE(waitFor([&] { return placeOf(stacking(), alert) < 0; })) << "aside, it left the screen";
        }
        ASSERT_TRUE(alert->isVisible());
        ASSERT_TRUE(waitFor([&] {
            const std::vector<WId> windows = stacking();
            return placeOf(windows, alert) >= 0 && placeOf(windows, &editorWindow) >= 0;
        }));
        ASSERT_TRUE(testing::waitForWindowManager());
        const std::vector<WId> windows = stacking();
        EXPECT_GT(placeOf(windows, alert), placeOf(windows, &editorWindow)) << "the alert shows above the editor";
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == alert; })) << "with the keyboard";
        alert->reject();
        ASSERT_TRUE(waitFor([] { return testing::shownAlert() == nullptr; }));
        editorWindow.activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &editorWindow; }));
    }
}

TEST(SceneStacking, AnAlertComesAboveAnEditorKeptOnTopUnderAWindowManager)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("SceneStackingTest.DISABLED_AnAlertComesAboveAnEditorKeptOnTop"));
}

} // namespace
} // namespace orvel
