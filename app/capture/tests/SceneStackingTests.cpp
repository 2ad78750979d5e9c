#include "ChildTest.h"
#include "SceneActionsFixture.h"

#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"

#include "Platform/testing/PrivateDesktop.h"
#include "Platform/testing/XInput.h"

#include <QProcess>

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

using SceneStackingTest = tests::SceneActionsTest;

// Inside a desktop of its own with a window manager (see below).
TEST_F(SceneStackingTest, DISABLED_AClickOnTheSelectionKeepsTheToolbarAndHeaderAboveTheOverlay)
{
    scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    ASSERT_NE(scene->toolbarWindowController(), nullptr);
    QWidget* overlay = scene->selectionController()->selectionView();
    QWidget* toolbar = scene->toolbarWindowController()->window();
    QWidget* header = scene->selectionHeaderWindowController()->window();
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
    testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.isRunning());
    desktop.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("500x300+300+200"),
                                               QStringLiteral("Another program")});

    const tests::ChildTest child = tests::ChildTest::run(
        QStringLiteral("SceneStackingTest.DISABLED_AClickOnTheSelectionKeepsTheToolbarAndHeaderAboveTheOverlay"),
        desktop.environment());
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

} // namespace
} // namespace orvel
