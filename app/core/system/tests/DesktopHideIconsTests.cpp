/*
 * Tests the hiding of desktop icons behind cover windows, and the choosing, reading and scaling of
 * wallpaper pictures. The fixture tests call hideIcons() or showIcons() and then run the event
 * loop, because the manager's state does not change within the calling turn; the covers are looked
 * at only after that wait. A wallpaper reaches a cover later still, so a test for it waits a
 * second time. The DesktopWallpaper tests pass plain values to its functions and need neither
 * manager nor event loop.
 */
#include "app/core/system/DesktopHideIconsManager.h"
#include "app/core/system/DesktopWallpaper.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/WindowStack.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// A window of EWMH type desktop over the whole screen, as a file manager that
// draws desktop icons shows one.
class FakeDesktopWindow : public QWidget {
public:
    FakeDesktopWindow() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        // Creates the native window now; before that windowHandle() is null and the next line
        // would dereference it. The type is thus also set before show() maps the window.
        winId();
        markAsDesktopWindow(*windowHandle());
        show();
        lower();
    }
};

class DesktopHideIconsTest : public ::testing::Test {
protected:
    // True once the manager reports the wanted state. Waiting for a state that already holds
    // proves nothing, so tests that expect no change run the loop for a fixed time instead.
    bool hiddenAfterTheQueue(bool hidden)
    {
        return processEventsUntil([&] { return manager.iconsHidden() == hidden; });
    }

    // Plain pointers to the current covers, in the manager's order, so that two snapshots can be
    // compared by identity. The manager keeps ownership; the pointers are good only as long as it
    // holds those covers.
    std::vector<DesktopCoverWindow*> covers() const
    {
        std::vector<DesktopCoverWindow*> windows;
        for (const auto& cover : manager.coverWindows())
            windows.push_back(cover.get());
        return windows;
    }

    DesktopHideIconsManager manager;
};

TEST_F(DesktopHideIconsTest, HideCoversEveryScreenOneTurnLaterAndShowRemovesTheCovers)
{
    manager.hideIcons();
    EXPECT_FALSE(manager.iconsHidden()) << "the work runs on the main queue";
    ASSERT_TRUE(hiddenAfterTheQueue(true));

    const QList<QScreen*> screens = QGuiApplication::screens();
    // Must hold before the loop, which uses one index for both lists: cover i belongs to screen i.
    ASSERT_EQ(manager.coverWindows().size(), std::size_t(screens.size()));
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const DesktopCoverWindow* cover = manager.coverWindows()[std::size_t(i)].get();
        EXPECT_TRUE(cover->isVisible());
        EXPECT_EQ(cover->geometry(), screens[i]->geometry());
        // Clicks must pass through the cover to whatever lies under it.
        EXPECT_TRUE(cover->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(cover->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    }

    manager.showIcons();
    // Like hiding, showing takes effect only when the loop runs, so the old state is still
    // reported here.
    EXPECT_TRUE(manager.iconsHidden());
    ASSERT_TRUE(hiddenAfterTheQueue(false));
    EXPECT_TRUE(manager.coverWindows().empty());
}

TEST_F(DesktopHideIconsTest, HidingTwiceKeepsOneSetOfCoversAndShowingWhileVisibleDoesNothing)
{
    manager.showIcons();
    // There is no change to wait for, so the loop gets time in which a wrong change would show
    // itself.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(manager.iconsHidden());

    manager.hideIcons();
    ASSERT_TRUE(hiddenAfterTheQueue(true));
    const std::vector<DesktopCoverWindow*> first = covers();
    manager.hideIcons();
    processEventsFor(std::chrono::milliseconds(50));
    // The same pointers in the same order: the second call neither added covers nor replaced the
    // first ones.
    EXPECT_EQ(covers(), first);
}

TEST_F(DesktopHideIconsTest, HideThenShowInOneTurnEndsVisible)
{
    // Both calls are made before the loop runs, so neither has taken effect when the other is
    // made. The last one has to win.
    manager.hideIcons();
    manager.showIcons();
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(manager.iconsHidden());
    EXPECT_TRUE(manager.coverWindows().empty());
}

// The test session's X server runs no window manager, so the windows are the
// root's own children and the cover's place is the application's doing.
TEST_F(DesktopHideIconsTest, CoverLiesAboveTheDesktopWindowAndBelowNormalWindows)
{
    FakeDesktopWindow desktop;
    QWidget normal;
    normal.setGeometry(100, 100, 300, 200);
    normal.show();
    // Both windows must be on the server before the cover exists. X puts a new window on top of
    // its siblings, so a cover that was not moved would lie above the normal window and fail the
    // test.
    processEventsFor(std::chrono::milliseconds(50));

    manager.hideIcons();
    ASSERT_TRUE(hiddenAfterTheQueue(true));
    // Gives the stacking requests time to take effect before the order is read.
    processEventsFor(std::chrono::milliseconds(50));

    // Runs from the bottom to the top, so a larger index means a higher window.
    const QList<quint32> order = stackingOrder();
    const qsizetype desktopIndex = order.indexOf(quint32(desktop.winId()));
    const qsizetype coverIndex = order.indexOf(quint32(manager.coverWindows().front()->winId()));
    const qsizetype normalIndex = order.indexOf(quint32(normal.winId()));
    // indexOf gives -1 for a window that is not in the list. With the desktop window known to be
    // found, the two comparisons below also prove that the others were: the cover must be at 1 or
    // higher, the normal window at 2 or higher.
    ASSERT_GE(desktopIndex, 0);
    // Windows of other tests on the shared server may come between them.
    EXPECT_GT(coverIndex, desktopIndex);
    EXPECT_GT(normalIndex, coverIndex);
}

TEST_F(DesktopHideIconsTest, WithoutWallpaperTheCoverIsPlain)
{
    // Makes the result independent of the desktop the tests are started from.
    qunsetenv("XDG_CURRENT_DESKTOP");
    manager.hideIcons();
    ASSERT_TRUE(hiddenAfterTheQueue(true));
    // A picture would arrive only after the cover is shown, so its absence means something only
    // after a while.
    processEventsFor(std::chrono::milliseconds(200));

    DesktopCoverWindow* cover = manager.coverWindows().front().get();
    EXPECT_TRUE(cover->picture().isNull());
    const QImage shown = cover->grab(QRect(0, 0, 16, 16)).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), DesktopCoverWindow::plainColor);
}

// GNOME names its wallpaper in GSettings; the test keeps its settings in a
// key file of its own home.
TEST_F(DesktopHideIconsTest, GnomeWallpaperFillsTheCover)
{
    const QString wallpaperPath = QDir::home().filePath(QStringLiteral("wallpaper.png"));
    QImage wallpaper(640, 480, QImage::Format_RGB32);
    // One flat colour survives scaling and cutting, so any pixel of the result can be checked.
    wallpaper.fill(QColor(0xc0, 0x40, 0x10));
    ASSERT_TRUE(wallpaper.save(wallpaperPath));

    // Set before the process starts, as the child inherits this environment and has to write to
    // the same key file that is read later.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // The variable is a list separated by colons; GNOME must be recognised although it is not the
    // first entry.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                                  QStringLiteral("picture-uri"),
                                                  QUrl::fromLocalFile(wallpaperPath).toString()});
    // The exit code counts only once the process has finished; a program that could not be started
    // fails in the first half.
    ASSERT_TRUE(gsettings.waitForFinished() && gsettings.exitCode() == 0)
        << "gsettings and the GNOME schemas are needed (scripts/setup installs them): "
        << gsettings.readAllStandardError().toStdString();

    manager.hideIcons();
    ASSERT_TRUE(hiddenAfterTheQueue(true));
    DesktopCoverWindow* cover = manager.coverWindows().front().get();
    ASSERT_TRUE(processEventsUntil([&] { return !cover->picture().isNull(); }));

    QScreen* screen = QGuiApplication::screens().front();
    // The picture is held in device pixels: a screen of 1920x1080 at a ratio of 2 needs 3840x2160.
    EXPECT_EQ(cover->picture().size(), (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize());
    EXPECT_EQ(cover->picture().pixelColor(10, 10), QColor(0xc0, 0x40, 0x10));
}

TEST(DesktopWallpaperTest, ScreensTakeTheFirstUnusedPictureOfTheirPixelSize)
{
    const QSize retina(2880, 1800), full(1920, 1080), small(1280, 800);
    const struct {
        const char* name;
        QList<QSize> screens;
        QList<QSize> pictures;
        // For each screen, the index of its picture or none. In the second case the first screen
        // takes picture 0; the second screen finds 0 used and 1 of another size, and takes 2. In
        // the third, the unmatched first screen uses up nothing, so the second still gets 0.
        QList<std::optional<qsizetype>> expected;
    } cases[] = {
        {"different sizes", {retina, full}, {full, retina}, {1, 0}},
        {"identical sizes in window-list order", {full, full}, {full, retina, full}, {0, 2}},
        {"no picture of the size", {small, full}, {full}, {std::nullopt, 0}},
        {"more screens than pictures", {full, full}, {full}, {0, std::nullopt}},
        {"no pictures", {full}, {}, {std::nullopt}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(DesktopWallpaper::assign(testCase.screens, testCase.pictures), testCase.expected) << testCase.name;
}

TEST(DesktopWallpaperTest, WallpaperFileFromTheSettingAsPrinted)
{
    const struct {
        // Text as gsettings prints it: a quoted string with backslash escapes, holding a
        // percent-encoded URL. A value with an apostrophe comes in double quotes. The four
        // backslashes in the literal below are two in the printed text and one in the path.
        const char* printed;
        // None for an empty value, a URL that is not a local file, and text whose quotes are
        // missing or not closed.
        std::optional<QString> expected;
    } cases[] = {
        {"'file:///usr/share/backgrounds/gnome/adwaita-l.webp'\n",
         QStringLiteral("/usr/share/backgrounds/gnome/adwaita-l.webp")},
        {"'file:///home/u/My%20Pictures/beach.jpg'", QStringLiteral("/home/u/My Pictures/beach.jpg")},
        {"\"file:///home/u/it's mine.png\"", QStringLiteral("/home/u/it's mine.png")},
        {"'file:///home/u/back\\\\slash.png'", QStringLiteral("/home/u/back\\slash.png")},
        {"''", std::nullopt},
        {"'https://example.org/wallpaper.png'", std::nullopt},
        {"/usr/share/backgrounds/a.png", std::nullopt},
        {"'file:///unterminated", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(DesktopWallpaper::filePathFromSetting(QString::fromUtf8(testCase.printed)), testCase.expected)
            << testCase.printed;
}

TEST(DesktopWallpaperTest, FittedPictureCoversTheScreenAndCutsTheOverflowEvenly)
{
    // A square wallpaper: red band at the top, blue at the bottom, green between.
    QImage wallpaper(300, 300, QImage::Format_RGB32);
    wallpaper.fill(Qt::green);
    QPainter painter(&wallpaper);
    painter.fillRect(0, 0, 300, 50, Qt::red);
    painter.fillRect(0, 250, 300, 50, Qt::blue);
    // Painting has to end before the image is read.
    painter.end();

    // A wide screen: the square is scaled to the full width and the bands,
    // which lie outside the middle, are cut off.
    const QImage fitted = DesktopWallpaper::fitted(wallpaper, QSize(600, 200));
    // The 300x300 square is scaled by 2 to 600x600, and the middle 200 rows, 200 to 400, are kept.
    // The bands end up in rows 0 to 100 and 500 to 600, so a cut from one side only would show red
    // or blue near an edge.
    EXPECT_EQ(fitted.size(), QSize(600, 200));
    EXPECT_EQ(fitted.pixelColor(300, 2), QColor(Qt::green));
    EXPECT_EQ(fitted.pixelColor(300, 197), QColor(Qt::green));
    // A null wallpaper stays null and does not become an empty picture of the screen's size.
    EXPECT_TRUE(DesktopWallpaper::fitted(QImage(), QSize(600, 200)).isNull());
}

} // namespace
