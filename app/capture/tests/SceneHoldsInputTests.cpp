#include "SceneActionsFixture.h"

#include "app/core/system/AlertsPresenter.h"
#include "app/testing/ShownAlerts.h"

#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

constexpr QColor holdsInputDesktopColour{200, 100, 50};

// Counts the mouse presses that reach one window.
class WindowPressCounter final : public QObject {
public:
    explicit WindowPressCounter(QWidget& window) { window.installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// How the selection came to be where it is when it is pressed.
enum class SelectionRoad {
    opened,
    squarePreset,
    // A double click inside the selection brings back the previous one.
    previousArea,
};

struct SelectionPressCase {
    const char* name;
    CaptureModeType mode;
    SelectionRoad road;
};

// Where no compositing manager runs (the test's X server has none) the
// overlay leaves a live selection open to the screen beneath; a press there
// is the scene's all the same, in every mode and whatever placed the
// selection, and never reaches the window beneath.
class SelectionPressTest : public tests::SceneActionsTest, public ::testing::WithParamInterface<SelectionPressCase> {
protected:
    void SetUp() override
    {
        tests::SceneActionsTest::SetUp();
        inputSettings->setCaptureMode(GetParam().mode);
        m_below = testing::showColouredWindow(screen().geometry(), holdsInputDesktopColour);
        m_presses.emplace(*m_below);
    }

    // Waits until the selection stands at the rectangle, its knobs back.
    bool selectionSettlesAt(const QRectF& rect)
    {
        return waitFor([&] {
            return scene->framesManager().captureFrame() == rect
                && scene->windows().selectionController()->selectionView()->knobs().size() == 4;
        });
    }

    std::unique_ptr<QWidget> m_below;
    std::optional<WindowPressCounter> m_presses;
};

TEST_P(SelectionPressTest, APressInsideTheSelectionMovesItAndReachesNoWindowBelow)
{
    const QRectF opened(300, 200, 400, 300);
    ASSERT_TRUE(startAreaSelectionWith(opened));
    ASSERT_TRUE(selectionSettlesAt(opened));
    switch (GetParam().road) {
    case SelectionRoad::opened:
        break;
    case SelectionRoad::squarePreset:
        scene->selectionChanges().sizeControlDidSelectPreset(SelectionPresetType::p_1_1);
        ASSERT_TRUE(waitFor([&] {
            const QRectF frame = scene->framesManager().captureFrame();
            return frame.width() == frame.height();
        }));
        ASSERT_TRUE(selectionSettlesAt(scene->framesManager().captureFrame()));
        break;
    case SelectionRoad::previousArea: {
        const QRectF previous(150, 120, 500, 400);
        ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"))->saveLatestSelection(previous);
        const QPoint inside = opened.center().toPoint();
        XInput::doubleClick(inside);
        ASSERT_TRUE(selectionSettlesAt(previous));
        break;
    }
    }
    const QRectF before = scene->framesManager().captureFrame();
    const QPoint from = before.center().toPoint();

    XInput::drag(from, from + QPoint(40, 30));

    EXPECT_TRUE(waitFor([&] { return scene->framesManager().captureFrame() == before.translated(40, 30); }));
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(m_presses->presses, 0);
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
}

INSTANTIATE_TEST_SUITE_P(
    SceneHoldsInput, SelectionPressTest,
    ::testing::Values(
        SelectionPressCase{"screenshotAfterSquarePreset", CaptureModeType::screenshot, SelectionRoad::squarePreset},
        SelectionPressCase{"screenshotAfterPreviousArea", CaptureModeType::screenshot, SelectionRoad::previousArea},
        SelectionPressCase{"screencastAsOpened", CaptureModeType::screencast, SelectionRoad::opened},
        SelectionPressCase{"screencastAfterPreviousArea", CaptureModeType::screencast, SelectionRoad::previousArea},
        SelectionPressCase{"gifAfterSquarePreset", CaptureModeType::gif, SelectionRoad::squarePreset}),
    [](const ::testing::TestParamInfo<SelectionPressCase>& testCase) { return std::string(testCase.param.name); });

// A screenshot scene keeps the one picture it froze, whatever changed its
// selection: after a preset the file is still cut from it, also when the
// screen changed meanwhile.
class ScreenshotAfterPresetTest : public tests::SceneActionsTest,
                                  public ::testing::WithParamInterface<SelectionPresetType> {};

TEST_P(ScreenshotAfterPresetTest, SavesTheFrozenScreen)
{
    const auto window = testing::showColouredWindow(QRect(100, 100, 400, 300), Qt::green);
    testing::processEventsFor(std::chrono::milliseconds(100));
    inputSettings->setCaptureMode(CaptureModeType::screenshot);
    ASSERT_TRUE(startAreaSelectionWith(QRectF(220, 150, 160, 100)));
    const QRectF opened = scene->framesManager().captureFrame();
    scene->selectionChanges().sizeControlDidSelectPreset(GetParam());
    SelectionView& overlay = *scene->windows().selectionController()->selectionView();
    ASSERT_TRUE(waitFor([&] { return scene->framesManager().captureFrame() != opened && overlay.knobs().size() == 4; }));
    const QRectF selected = scene->framesManager().captureFrame();
    ASSERT_TRUE(overlay.showsInitialImage());
    const std::optional<QImage> frozen = scene->windows().frozenPicture(selected);
    ASSERT_TRUE(frozen.has_value());

    QPalette changed = window->palette();
    changed.setColor(QPalette::Window, Qt::magenta);
    window->setPalette(changed);
    window->repaint();
    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
    const QStringList files = tests::libraryFiles(*directories);
    ASSERT_EQ(files.size(), 1);
    const QImage saved(QDir(directories->library).filePath(files.first()));
    EXPECT_EQ(saved.size(), frozen->size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), frozen->convertToFormat(QImage::Format_RGB32));
    const QPointF insideWindow = QPointF(300, 200) - selected.topLeft();
    EXPECT_EQ(saved.pixelColor((insideWindow * screen().devicePixelRatio()).toPoint()), QColor(Qt::green));
}

INSTANTIATE_TEST_SUITE_P(SceneHoldsInput, ScreenshotAfterPresetTest,
                         ::testing::Values(SelectionPresetType::p_1_1, SelectionPresetType::fullScreen),
                         [](const ::testing::TestParamInfo<SelectionPresetType>& testCase) {
                             return testCase.param == SelectionPresetType::p_1_1 ? std::string("square")
                                                                                 : std::string("fullScreen");
                         });

// An alert of the application left open (an upload's failure) when the
// scene is called up.
class SceneOverAnOpenAlertTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        tests::SceneActionsTest::SetUp();
        inputSettings->setCaptureMode(CaptureModeType::screenshot);
        m_desktop = testing::showColouredWindow(screen().geometry(), holdsInputDesktopColour);
    }

    // Shows an error alert through the application's presenter and runs the
    // step with the alert open; the alert is closed after the step if the
    // step left it open.
    void whileAnAlertIsOpen(const std::function<void(QMessageBox&)>& step)
    {
        AlertsPresenter().showError(QStringLiteral("The upload failed."));
        QPointer<QMessageBox> alert;
        const auto closeAlert = qScopeGuard([&] {
            if (alert)
                alert->reject();
        });
        ASSERT_TRUE(waitFor([&] {
            alert = testing::shownAlert();
            return alert && alert->windowHandle() && alert->windowHandle()->isExposed();
        }));
        step(*alert);
    }

private:
    std::unique_ptr<QWidget> m_desktop;
};

TEST_F(SceneOverAnOpenAlertTest, TheSceneHoldsTheKeysAndLeavesTheAlertOutOfItsPictureUntilItCloses)
{
    whileAnAlertIsOpen([&](QMessageBox& alert) {
        const QRect alertFrame = alert.frameGeometry();
        // The remembered selection lies over the alert.
        ASSERT_TRUE(startAreaSelectionWith(alertFrame.adjusted(-20, -20, 20, 20)));
        EXPECT_FALSE(alert.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing blocks the scene's windows";
        EXPECT_TRUE(waitFor([&] { return scene->windows().holdsKeyboard(); }));
        const std::optional<QImage> frozenUnderAlert = scene->windows().frozenPicture(alertFrame);
        ASSERT_TRUE(frozenUnderAlert.has_value());
        EXPECT_TRUE(testing::isFilledWith(*frozenUnderAlert, holdsInputDesktopColour))
            << "the frozen screen is the desktop without the alert";

        // The first Return takes the screenshot, not the alert's button.
        XInput::key(QStringLiteral("Return"));
        EXPECT_TRUE(waitFor([&] { return !tests::libraryFiles(*directories).isEmpty(); }));
        EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
        EXPECT_TRUE(waitFor([&] { return alert.isVisible(); })) << "the alert comes back, still waiting";

        alert.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&alert));
        // An answered alert is let go.
        const QPointer<QMessageBox> waiting(&alert);
        XInput::key(QStringLiteral("Return"));
        EXPECT_TRUE(waitFor([&] { return !waiting || !waiting->isVisible(); })) << "now Return answers the alert";
    });
}

// An alert that comes while the scene stands (an upload failed meanwhile)
// waits, hidden, until the scene closes: the scene keeps its keys, and the
// alert is in no picture of it.
TEST_F(SceneOverAnOpenAlertTest, AnAlertThatComesDuringTheSceneWaitsUntilItClosesAndLeavesItItsKeys)
{
    ASSERT_TRUE(startAreaSelectionWith(QRectF(300, 200, 400, 300)));
    ASSERT_TRUE(waitFor([&] { return scene->windows().holdsKeyboard(); }));

    AlertsPresenter().showError(QStringLiteral("The upload failed."));
    const auto failedUpload = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window);
                box && box->informativeText() == QStringLiteral("The upload failed."))
                return QPointer<QMessageBox>(box);
        }
        return QPointer<QMessageBox>();
    };
    const QPointer<QMessageBox> alert = failedUpload();
    ASSERT_FALSE(alert.isNull()) << "the alert is open";
    const auto closeAlert = qScopeGuard([&] {
        if (alert)
            alert->reject();
    });
    EXPECT_FALSE(alert->isVisible()) << "it waits for the scene";

    XInput::key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; })) << "Escape was the scene's";
    ASSERT_FALSE(alert.isNull()) << "unanswered";
    EXPECT_TRUE(waitFor([&] { return alert->isVisible(); })) << "the alert comes once the scene is gone";
}

} // namespace
} // namespace orvel
