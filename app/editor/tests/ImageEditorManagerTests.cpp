/*
 * Runs the editor service from end to end: the manager opens images and files in real windows,
 * keys and drags come in through the X server, and the outcome is read from the windows, the
 * library folder, the clipboard, the uploads and the alerts. Most tests start with openCapture,
 * which waits until the window is active, because keys go to the active window. A closed editor is
 * deleted later by the event loop, so tests watch it through a QPointer while deferred deletes are
 * carried out. Tests marked DISABLED_ are run in a child process by a partner test that gives them
 * their own event loop, scale or desktop.
 */
#include "app/editor/ImageEditorManager.h"
#include "app/editor/bar/ImageEditorBarView.h"
#include "app/editor/crop/CropScene.h"
#include "app/editor/crop/CustomNoImageButton.h"
#include "app/editor/model/DraggedImageFiles.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/resize/ResizeScene.h"
#include "app/editor/resize/ResizeSettingsView.h"
#include "app/editor/view/ImageEditorImageView.h"
#include "app/editor/view/ImageEditorMainView.h"
#include "app/sharing/SharingServicePicker.h"
#include "app/editor/view/ImageEditorViewController.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/system/DockManager.h"
#include "app/library/tests/LibraryTestSupport.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/OpenedURLs.h"
#include "app/testing/RecordingAnalytics.h"

#include "Annotations/model/Number.h"
#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/display/ScreenScaling.h"
#include "Platform/testing/DropReceiverProgram.h"
#include "Platform/testing/SmallFileSystem.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

namespace XInput = testing::XInput;
using testing::LibraryServices;
using testing::fileIn;
using testing::filledImage;

// The editor service with the library's real folders, settings and
// clipboard, the shortcuts of a first start, and recording stand-ins for
// alerts, uploads and notifications; its windows are real windows on the
// test session's X server, which has no window manager.
class ImageEditorManagerTest : public ::testing::Test {
protected:
    // The members are initialised before this body, in the order of their declaration, so the
    // manager already exists when the services below are registered. The folders and the clipboard
    // are emptied here because they outlive a test, and many tests count what is in them.
    ImageEditorManagerTest()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
        container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                          std::make_shared<testing::FixedTextRecognizer>());
        testing::registerHotKeySettingsWithDefaultShortcuts();
        services.settings->redactEmailsEnabled().set(false);
        QDir(LibraryServices::libraryFolder()).removeRecursively();
        QDir(LibraryServices::internalFolder()).removeRecursively();
        // A test puts a plain file at this path, which removing a folder leaves alone. Only the
        // library folder is made again afterwards; the internal one stays absent until something
        // creates it.
        QFile::remove(LibraryServices::internalFolder());
        QDir().mkpath(LibraryServices::libraryFolder());
        QGuiApplication::clipboard()->clear();
    }
    // The manager goes first and the deletes it leaves behind are carried out at once, while the
    // services are still alive; those are members and go only after this body.
    ~ImageEditorManagerTest() override
    {
        manager.reset();
        finishClosedEditors();
    }

    static QScreen* screen() { return QGuiApplication::primaryScreen(); }
    // Closed editors go once control is back in the event loop.
    static void finishClosedEditors() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<ImageEditorWindowController*> editors() const { return manager->windowControllers(); }
    ImageEditorWindowController& editorAt(std::size_t index) const { return *editors().at(index); }
    static ImageEditorViewController& viewController(const ImageEditorWindowController& opened)
    {
        return *opened.editorViewController();
    }
    static ImageEditorViewModel& viewModel(const ImageEditorWindowController& opened)
    {
        return *opened.editorViewController()->viewModel();
    }
    // The bar is a child of the editor window in the object tree but a window of its own on
    // screen. So only direct children that are windows count, and hidden ones are left out.
    static QList<QWidget*> barWindows(QWidget& window)
    {
        QList<QWidget*> bars;
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() && child->isVisible())
                bars << child;
        }
        return bars;
    }
    // Judged by the container of the bar. Qt calls a widget visible only while its parents are
    // shown too, so an editor whose window is hidden counts as having no controls.
    static bool controlsShown(const ImageEditorWindowController& opened)
    {
        return opened.editorViewController()->mainView()->annotationsContainerView()->isVisible();
    }
    // Asks the application instead of the manager, so a window that stays on screen after the
    // manager has dropped its editor is still found.
    static QList<QWidget*> shownEditorWindows()
    {
        QList<QWidget*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ImageEditorWindow*>(widget) && widget->isVisible())
                windows << widget;
        }
        return windows;
    }

    // Opens a capture of the size on the screen and waits until its window is active.
    ImageEditorWindowController& openCapture(const QSize& size, const QColor& colour = Qt::black)
    {
        const std::size_t before = editors().size();
        manager->openEditor(ImageEditorInputImageSource::image(filledImage(size, colour)), std::nullopt, screen(),
                            ImageEditorMode::captureScreenshot, {});
        EXPECT_EQ(editors().size(), before + 1);
        // The new editor is the last in the manager's list. The reference is good only while that
        // editor is open, so tests that close it take a QPointer before they do.
        ImageEditorWindowController& opened = *editors().back();
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened.window()));
        // Settings reach the canvas one turn later.
        testing::processEventsFor(std::chrono::milliseconds(50));
        return opened;
    }
    // Waits for the window to be active and then a little longer, so that what follows activation,
    // such as the bar changing windows, has happened too. A failed ASSERT here leaves only this
    // helper; the test goes on and has the failure recorded.
    void activate(ImageEditorWindowController& opened)
    {
        opened.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window()));
        testing::processEventsFor(std::chrono::milliseconds(50));
    }
    // The key goes through the X server to whichever window has the keyboard, not to a given
    // widget, so the right editor must be active first. The wait gives the event time to come back
    // and be handled.
    void type(const QString& key)
    {
        XInput::key(key);
        testing::processEventsFor(std::chrono::milliseconds(60));
    }
    // The deferred deletes are carried out on each turn, since a closed editor would otherwise
    // stay in memory while the test polls. The QPointer becomes null when the controller is
    // destroyed; the result is false if that does not happen in time.
    bool waitUntilClosed(const QPointer<ImageEditorWindowController>& closing)
    {
        return testing::processEventsUntil([&] {
            finishClosedEditors();
            return closing.isNull();
        });
    }
    QStringList library() const { return testing::entryNames(LibraryServices::libraryFolder()); }
    QStringList internalFiles() const { return testing::entryNames(LibraryServices::internalFolder()); }

    // Declared first and so destroyed last: the manager and the analytics can still reach these
    // services while they go.
    LibraryServices services;
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    std::unique_ptr<ImageEditorManager> manager = std::make_unique<ImageEditorManager>();
};

TEST_F(ImageEditorManagerTest, EachKindOfSourceOpensOneEditorWindow)
{
    const QString file = fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot old.png"));
    ASSERT_TRUE(filledImage(QSize(320, 240), Qt::blue).save(file));

    openCapture(QSize(400, 300));
    EXPECT_EQ(shownEditorWindows().size(), 1);

    // A file this time, and no screen given. Its editor is added behind the first instead of
    // replacing it, and the 320 × 240 of the stored image tells which source it holds.
    manager->openEditor(ImageEditorInputImageSource::url(QUrl::fromLocalFile(file)), std::nullopt, nullptr,
                        ImageEditorMode::editExistingImage, {});
    ASSERT_EQ(editors().size(), 2u);
    EXPECT_EQ(shownEditorWindows().size(), 2);
    EXPECT_EQ(viewModel(editorAt(1)).mode(), ImageEditorMode::editExistingImage);
    EXPECT_EQ(viewModel(editorAt(1)).imagesStorage().originalImage.size(), QSize(320, 240));
    EXPECT_TRUE(services.alerts->errors.isEmpty());
}

TEST_F(ImageEditorManagerTest, AFileThatCannotBeOpenedIsOneAlertAndNoWindow)
{
    const QString notAnImage = fileIn(LibraryServices::libraryFolder(), QStringLiteral("notes.png"));
    testing::writeFile(notAnImage, "not an image");
    const QString missing = fileIn(LibraryServices::libraryFolder(), QStringLiteral("gone.png"));
    // Both paths end in .png, so the ending cannot decide the outcome: the first file was not
    // written at all and the second holds text. Each failure has its own message with the path in
    // it.
    const struct {
        const char* what;
        QString path;
        QString alert;
    } cases[] = {
        {"unreadable", missing, QStringLiteral("The image could not be read: ") + missing},
        {"not an image", notAnImage, QStringLiteral("The file is not an image: ") + notAnImage},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that comparing the whole list also catches a second alert for
        // the same file.
        services.alerts->errors.clear();
        manager->openEditor(ImageEditorInputImageSource::url(QUrl::fromLocalFile(c.path)), std::nullopt, screen(),
                            ImageEditorMode::editExistingImage, {});
        EXPECT_EQ(services.alerts->errors, QStringList{c.alert}) << c.what;
        EXPECT_TRUE(editors().empty()) << c.what;
        EXPECT_TRUE(shownEditorWindows().isEmpty()) << c.what;
    }
}

TEST_F(ImageEditorManagerTest, AFileKeepsItsResolutionWhenNoScreenIsGiven)
{
    const QString file = fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot 144.png"));
    QImage image = filledImage(QSize(300, 200), Qt::blue);
    // Resolution is stored in whole dots per metre: 144 / 0.0254 is 5669.29, kept as 5669, which
    // reads back as 143.99. The editor is still expected to report 144.
    image.setDotsPerMeterX(qRound(144 / 0.0254));
    image.setDotsPerMeterY(qRound(144 / 0.0254));
    ASSERT_TRUE(image.save(file));

    manager->openEditor(ImageEditorInputImageSource::url(QUrl::fromLocalFile(file)), std::nullopt, nullptr,
                        ImageEditorMode::editExistingImage, {});

    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(viewModel(editorAt(0)).imageDPI(), (ImageDPI{144, 144}));
    // Shown at the screen's resolution: fewer points than pixels on a screen under 144 DPI.
    const qreal screenDPI = ScreenshotHelper::dpi(ScreenshotHelper::metrics(*screen())).width;
    // On a 96 DPI screen, for example, 300 pixels are 300 × 96 / 144 = 200 points and 200 pixels
    // are 133.
    const auto points = [screenDPI](int pixels) { return int(std::lround(pixels * screenDPI / 144)); };
    EXPECT_EQ(viewController(editorAt(0)).mainView()->canvasView()->size(), QSize(points(300), points(200)));
}

TEST_F(ImageEditorManagerTest, AnArrowOnAPictureBelowTheScreensResolutionLandsWhereItWasDrawn)
{
    const qreal screenDPI = ScreenshotHelper::dpi(ScreenshotHelper::metrics(*screen())).width;
    constexpr int imageDPI = 72;
    // The picture has to be shown enlarged for the test to mean anything. At 96 DPI a pixel takes
    // 96 / 72 = 1.33 points, so 300 pixels are 400 points wide.
    ASSERT_GT(screenDPI, imageDPI);
    const QString file = fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot 72.png"));
    QImage image = filledImage(QSize(300, 200), Qt::white);
    image.setDotsPerMeterX(qRound(imageDPI / 0.0254));
    image.setDotsPerMeterY(qRound(imageDPI / 0.0254));
    ASSERT_TRUE(image.save(file));
    // Without a screen given, a file keeps its own resolution.
    manager->openEditor(ImageEditorInputImageSource::url(QUrl::fromLocalFile(file)), std::nullopt, nullptr,
                        ImageEditorMode::editExistingImage, {});
    ASSERT_EQ(editors().size(), 1u);
    ImageEditorWindowController& opened = editorAt(0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window()));
    testing::processEventsFor(std::chrono::milliseconds(50));
    const qreal pointsPerPixel = screenDPI / imageDPI;
    const QRect shown = viewController(opened).mainView()->canvasView()->geometry();
    EXPECT_EQ(shown, viewController(opened).mainView()->imageView()->imageFrame()) << "the canvas lies on the picture";
    // The small amount taken off keeps a product that lands a hair above a whole number, such as
    // 400.0000001, from being rounded up to 401.
    EXPECT_EQ(shown.width(), std::ceil(300 * pointsPerPixel - 1e-6));

    // A horizontal arrow through the picture's pixel row 120.
    const auto onPicture = [&](QPointF pixel) {
        // From picture pixels to points, counted from the window's top left corner, and then to
        // the screen: at 96 DPI pixel (40, 120) becomes point (53, 160).
        return opened.window()->mapToGlobal(QPoint(0, 0)) + (pixel * pointsPerPixel).toPoint();
    };
    // The key for the arrow tool. Without a tool a drag would not draw anything.
    type(QStringLiteral("a"));
    XInput::drag(onPicture({40, 120}), onPicture({260, 120}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return viewController(opened).containsAnnotations(); }));
    // The edited picture takes the place of the file in the library.
    type(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return library().size() == 1 && library().front() != QStringLiteral("Screen Shot 72.png"); }));
    const QImage saved(fileIn(LibraryServices::libraryFolder(), library().front()));
    ASSERT_EQ(saved.size(), QSize(300, 200));
    // Accepts a strong red or orange and turns down the white background, whose green and blue are
    // both 255. Bounds instead of an exact colour leave room for smoothed edges.
    const auto isArrow = [&](int x, int y) {
        const QColor colour = saved.pixelColor(x, y);
        return colour.red() > 200 && colour.green() < 140 && colour.blue() < 90;
    };
    EXPECT_TRUE(isArrow(150, 120)) << "the shaft lies on the row it was drawn on";
    // Ten rows to either side must still be white. A row left in screen points, 160 instead of 120
    // at 96 DPI, would fail the check above.
    EXPECT_FALSE(isArrow(150, 110));
    EXPECT_FALSE(isArrow(150, 130));
}

TEST_F(ImageEditorManagerTest, TheImageDraggedFromTheBarReachesAnotherProgramAndItsFileOutlivesTheEditor)
{
    const QRect receiverFrame(20, 20, 160, 160);
    testing::DropReceiverProgram receiver(receiverFrame);
    // The other program's window must be there before the drag starts, or there is nothing to drop
    // on.
    ASSERT_TRUE(receiver.waitFor(QStringLiteral("ready")));
    ImageEditorWindowController& opened = openCapture(QSize(400, 300), Qt::green);
    const QPointer<ImageEditorWindowController> closing(&opened);
    // The bar is looked up as a child of the editor window, and waited for, because the drag
    // starts from the place of its handle on screen.
    const QPointer<ImageEditorBarView> bar = opened.window()->findChild<ImageEditorBarView*>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(testing::processEventsUntil([&] { return bar->isVisible(); }));

    // Pressed on the handle and let go over the other program's window.
    receiver.dropFrom(bar->dragDropImageView()->mapToGlobal(bar->dragDropImageView()->rect().center()));

    // The receiver asks for the file and the picture only once the drop has closed the editor.
    ASSERT_TRUE(receiver.waitFor(QStringLiteral("dropping")));
    ASSERT_TRUE(waitUntilClosed(closing));
    receiver.tell("take");
    const std::optional<QStringList> dropped = receiver.waitFor(QStringLiteral("dropped"));
    ASSERT_TRUE(dropped);
    // The reply carries the size of the offered PNG and then the address of the file. value()
    // gives an empty string for a field that is absent, so a short reply turns into 0 bytes and
    // fails the checks below instead of crashing.
    const qsizetype pngBytes = dropped->value(1).toLongLong();
    const QString file = QUrl(dropped->value(2)).toLocalFile();
    EXPECT_GT(pngBytes, 0) << "the picture itself was offered";
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Screen Shot "))) << qPrintable(file);
    EXPECT_EQ(QFileInfo(file).size(), pngBytes) << "the file holds the offered picture";
    EXPECT_EQ(QImage(file).size(), QSize(400, 300));

    // And it reads the file later still.
    receiver.tell("read");
    const std::optional<QStringList> read = receiver.waitFor(QStringLiteral("file"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(1).toLongLong(), pngBytes);

    // The next editor's opening takes it away.
    openCapture(QSize(200, 100));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Run in a process of its own, since it ends the application's event loop.
TEST_F(ImageEditorManagerTest, DISABLED_TheDraggedImageGoesWhenTheProgramQuitsThroughItsEventLoop)
{
    // The object that hands out the name is a temporary and is gone after this line, so its end
    // must not take the file along. The test writes the content itself; newFile only gives the
    // place.
    const std::optional<QUrl> dragged = DraggedImageFiles(TempFilesManager()).newFile(QStringLiteral("Screen Shot.png"));
    ASSERT_TRUE(dragged);
    QFile file(dragged->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("picture") > 0);
    file.close();

    // A quit called before exec() would have no effect, so it is queued and runs as the first
    // thing inside the loop.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_FALSE(QFileInfo::exists(file.fileName()));
    // The folder made for the file has to go as well, not just the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file.fileName()).path()));
}

TEST(ImageEditorManagerQuit, TheDraggedImageGoesWhenTheProgramQuitsThroughItsEventLoop)
{
    // The child test is named by a string, with its fixture and prefix. If the test above is
    // renamed, this must follow, or the child has no such test to run.
    testing::expectChildTestPasses(
        QStringLiteral("ImageEditorManagerTest.DISABLED_TheDraggedImageGoesWhenTheProgramQuitsThroughItsEventLoop"),
        QProcessEnvironment::systemEnvironment());
}

// Run at each scale of the desktop (below). A window's capture holds the
// screen's device pixels, as an area's does before the screenshot size brings
// it down: whatever the scale and the size, each opens as large as it was on
// screen, the window's keeps every pixel, and turned by a quarter it keeps
// its size too.
TEST_F(ImageEditorManagerTest, DISABLED_ACaptureOpensAsLargeAsItWasOnScreen)
{
    // Its edges lie on device pixels at 1.25 and at 2.
    const QSize windowPoints(400, 224);
    // The place is chosen with the size: at 1.25 the point (96, 80) is pixel (120, 100) and 400 ×
    // 224 becomes 500 × 280; at 2 it is 800 × 448. Nothing is rounded, so the size in points can
    // be expected exactly.
    const QSize devicePixels = ScreenScaling::of(*screen()).toNative(QRectF(QPointF(96, 80), windowPoints)).size();
    auto settings = ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
    const ImageEditorMode modes[] = {ImageEditorMode::capturedWindow, ImageEditorMode::captureScreenshot};
    // Medium, the first start's, last, for the tests after it.
    for (const ScreenshotSize size : {ScreenshotSize::large, ScreenshotSize::medium}) {
        // Set before opening, so that the size applies to the editors made in this round. Editors
        // from earlier rounds stay open, which is why the newest is taken from the back of the
        // list.
        settings->setScreenshotQuality(size);
        for (const ImageEditorMode mode : modes) {
            SCOPED_TRACE(::testing::Message() << "screenshot size " << rawValue(size).toStdString() << ", mode "
                                              << int(mode) << ", " << devicePixels.width() << "x"
                                              << devicePixels.height() << " pixels");
            manager->openEditor(ImageEditorInputImageSource::image(filledImage(devicePixels, Qt::darkCyan)),
                                std::nullopt, screen(), mode, {});
            ASSERT_FALSE(editors().empty());
            ImageEditorWindowController& opened = *editors().back();
            const ImageEditorMainView& view = *viewController(opened).mainView();
            EXPECT_EQ(view.canvasView()->size(), windowPoints);
            // The pixel count is checked for a window's capture only; an area's capture may be
            // brought down by the screenshot size, so only its size on screen is fixed.
            if (mode != ImageEditorMode::capturedWindow)
                continue;
            EXPECT_EQ(viewModel(opened).imagesStorage().originalImage.size(), devicePixels) << "every pixel kept";
            // A quarter turn swaps the sides, so the canvas should come to 224 × 400 points. It is
            // waited for, as the canvas need not follow within the call.
            viewModel(opened).rotateImage(90);
            ASSERT_TRUE(testing::processEventsUntil(
                [&] { return view.canvasView()->size() == windowPoints.transposed(); }))
                << "turned, it shows " << view.canvasView()->width() << "x" << view.canvasView()->height();
        }
    }
}

// Has no editor services of its own: the work is done in the child process, and the scale is kept
// as text to be handed over to it.
class EditorOnAScaledDesktop : public ::testing::TestWithParam<const char*> {};

TEST_P(EditorOnAScaledDesktop, ACaptureOpensAsLargeAsItWasOnScreen)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("ImageEditorManagerTest.DISABLED_ACaptureOpensAsLargeAsItWasOnScreen"),
        QLatin1String(GetParam()));
}

// The names come from a function because a test name may not hold the dot of 1.25.
INSTANTIATE_TEST_SUITE_P(Scales, EditorOnAScaledDesktop, ::testing::Values("1", "1.25", "2"),
                         testing::scaleParameterName);

TEST_F(ImageEditorManagerTest, ACaptureTakenAtTwoPixelsAPointIsEditedAtOne)
{
    ImageEditorOptions options;
    // Two pixels to a point: 2880 × 1800 is brought down to 1440 × 900, and both the stored image
    // and the window have that size.
    options.scale = 2;
    manager->openEditor(ImageEditorInputImageSource::image(filledImage(QSize(2880, 1800), Qt::gray)), std::nullopt,
                        nullptr, ImageEditorMode::captureScreenshot, options);

    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(viewModel(editorAt(0)).imagesStorage().originalImage.size(), QSize(1440, 900));
    EXPECT_EQ(editorAt(0).window()->size(), QSize(1440, 900));
}

TEST_F(ImageEditorManagerTest, TheCallersFrameIsAppliedOnlyAtTheEditorsExactSize)
{
    const QImage capture = filledImage(QSize(500, 300), Qt::gray);
    const QPointF screenCentre = QRectF(screen()->geometry()).center();
    // The frame counts only if both sides match the 500 × 300 of the editor; one point off in
    // width or in height, and only then the screen's centre is used. The size of the window stays
    // 500 × 300 in all three cases.
    const struct {
        const char* what;
        QRect frame;
        QPointF centre;
    } cases[] = {
        {"the exact size", QRect(100, 120, 500, 300), QPointF(350, 270)},
        {"one point wider: centred on the screen", QRect(100, 120, 501, 300), screenCentre},
        {"one point lower: centred on the screen", QRect(100, 120, 500, 299), screenCentre},
    };
    for (const auto& c : cases) {
        manager->openEditor(ImageEditorInputImageSource::image(capture), c.frame, screen(),
                            ImageEditorMode::captureScreenshot, {});
        ASSERT_FALSE(editors().empty()) << c.what;
        const QRect geometry = editors().back()->window()->geometry();
        EXPECT_EQ(geometry.size(), QSize(500, 300)) << c.what;
        // Centres are taken from QRectF, since QRect counts to the last pixel and rounds: for the
        // first case it would give (349, 269) instead of (350, 270).
        EXPECT_EQ(QRectF(geometry).center(), c.centre) << c.what;
    }
}

// A picture smaller than the editor's controls opens in a window that has
// room for all of them, the picture at its own size in the middle; pinned,
// the picture still lies exactly over the place it was taken from.
TEST_F(ImageEditorManagerTest, ASmallPictureOpensWithEveryToolAroundIt)
{
    const QSize room = ImageEditorMainView::roomForAllControls();
    // Each side of the window is the larger of the picture's and the room's. The fourth picture is
    // wider than the room but only 40 high, so its window is enlarged in height alone.
    const struct {
        QSize picture;
        ImageEditorMode mode;
    } cases[] = {
        {{202, 225}, ImageEditorMode::capturedWindow},
        {{290, 85}, ImageEditorMode::resizedImage},
        {{30, 30}, ImageEditorMode::captureScreenshot},
        {{room.width() + 50, 40}, ImageEditorMode::editExistingImage},
        {{120, 90}, ImageEditorMode::pinnedWindow},
    };
    for (const auto& c : cases) {
        const QRect taken(QPoint(300, 200), c.picture);
        manager->openEditor(ImageEditorInputImageSource::image(filledImage(c.picture, Qt::darkCyan)), taken, screen(),
                            c.mode, {});
        ASSERT_FALSE(editors().empty());
        ImageEditorWindowController& opened = *editors().back();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened.window()));
        const ImageEditorMainView& view = *viewController(opened).mainView();
        const std::string what = std::to_string(c.picture.width()) + " x " + std::to_string(c.picture.height());

        EXPECT_EQ(opened.window()->size(), c.picture.expandedTo(room)) << what;
        EXPECT_EQ(view.mode(), ImageEditorMainViewMode::full) << what;
        // isHidden looks at the palette's own state and not at its parents. The test waits only
        // for the window to be exposed, and in an editor that is not active the container around
        // the palette is hidden.
        EXPECT_FALSE(view.annotationsView()->isHidden()) << what;
        const QRect canvas = view.canvasView()->geometry();
        EXPECT_EQ(canvas.size(), c.picture) << what;
        // One point of difference is allowed, because an odd remainder cannot be split evenly.
        EXPECT_LE(std::abs(canvas.center().x() - view.rect().center().x()), 1) << what;
        EXPECT_LE(std::abs(canvas.center().y() - view.rect().center().y()), 1) << what;
        // The window reaches beyond the picture on the sides that were enlarged, so it is the
        // canvas and not the window that must cover the place of the capture.
        EXPECT_EQ(QRect(view.canvasView()->mapToGlobal(QPoint()), canvas.size()), taken) << what;
        // Brings a control's frame into the view's coordinates, so that controls with different
        // parents can be compared.
        const auto onView = [&](const QWidget& control) { return QRect(control.mapTo(&view, QPoint()), control.size()); };
        EXPECT_TRUE(view.rect().contains(onView(*view.redactEmailsButton()))) << what;
        EXPECT_FALSE(onView(*view.redactEmailsButton()).intersects(onView(*view.ocrTextButton()))) << what;
    }
}

TEST_F(ImageEditorManagerTest, AnOpenedEditorFloatsAndHasTheBar)
{
    ImageEditorWindowController& opened = openCapture(QSize(400, 300));

    EXPECT_TRUE(opened.editorWindow()->isFloating());
    EXPECT_EQ(barWindows(*opened.window()).size(), 1);
    EXPECT_TRUE(controlsShown(opened));
    // Activation settles: the bar is not made again and again.
    const QPointer<ImageEditorBarView> bar = opened.window()->findChild<ImageEditorBarView*>();
    testing::processEventsFor(std::chrono::milliseconds(300));
    finishClosedEditors();
    // The pointer would be null if the bar had been replaced, and the count below would exceed one
    // if another had been added; it takes both to show that the same single bar is still there.
    EXPECT_TRUE(bar);
    EXPECT_EQ(opened.window()->findChildren<ImageEditorBarView*>().size(), 1);
}

struct CloseCase {
    const char* name;
    bool signedIn;
};

// Joins the fixture with a parameter, so that each account state starts from a fresh manager and
// empty folders.
class ImageEditorManagerClose : public ImageEditorManagerTest, public ::testing::WithParamInterface<CloseCase> {};

// Return ends the editor: the annotated image goes into the library once,
// then up to the cloud or onto the clipboard; the selection knobs of the last
// figure are not part of it.
TEST_P(ImageEditorManagerClose, ReturnSavesTheAnnotatedImageAndClosesTheEditor)
{
    const CloseCase& c = GetParam();
    services.account->setSignedIn(c.signedIn);
    // The checks on the saved file rely on the picture filling this window, so that a point in the
    // window is the same pixel in the output.
    ImageEditorWindowController& opened = openCapture(QSize(600, 400));
    const QPoint origin = opened.window()->geometry().topLeft();
    // The key for the rectangle tool. The drag gives a figure from (100, 100) to (300, 250), which
    // is selected once drawn.
    type(QStringLiteral("r"));
    XInput::drag(origin + QPoint(100, 100), origin + QPoint(300, 250));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return viewController(opened).annotationsParts().modelsManager->selectedAnnotation().has_value(); }));
    testing::processEventsFor(std::chrono::milliseconds(100));
    // The top left knob stands out of the figure's corner while it is selected.
    ASSERT_NE(opened.window()->grab().toImage().pixelColor(96, 96), QColor(Qt::black));
    const QPointer<ImageEditorWindowController> closing(&opened);

    type(QStringLiteral("Return"));

    ASSERT_TRUE(waitUntilClosed(closing));
    EXPECT_TRUE(editors().empty());
    EXPECT_TRUE(shownEditorWindows().isEmpty());
    ASSERT_EQ(library().size(), 1);
    EXPECT_TRUE(library().first().startsWith(QStringLiteral("Screen Shot "))) << qPrintable(library().first());
    // The file under the editor's own name must be gone from the internal folder once the image is
    // in the library.
    EXPECT_TRUE(internalFiles().filter(QStringLiteral("_annotated.png")).isEmpty());
    const QImage saved(fileIn(LibraryServices::libraryFolder(), library().first()));
    EXPECT_EQ(saved.size(), QSize(600, 400));
    // The same point showed a knob before Return, so black here means that it was left out and not
    // that it was not drawn. (100, 175) is halfway down the left side, between 100 and 250.
    EXPECT_EQ(saved.pixelColor(96, 96), QColor(Qt::black)) << "no knob in the output";
    EXPECT_NE(saved.pixelColor(100, 175), QColor(Qt::black)) << "the rectangle's left side";
    // The two ways out exclude each other: signed in means one upload and no notification, signed
    // out means the clipboard, one notification and no upload. The notification comes later, so it
    // is waited for before the clipboard is read.
    if (c.signedIn) {
        EXPECT_EQ(services.shareService->uploads().size(), 1u);
        EXPECT_TRUE(services.notifications->shown.isEmpty());
    } else {
        ASSERT_TRUE(testing::processEventsUntil([&] { return !services.notifications->shown.isEmpty(); }));
        EXPECT_EQ(services.notifications->shown.size(), 1);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(600, 400));
        EXPECT_TRUE(services.shareService->uploads().empty());
    }
    EXPECT_TRUE(services.alerts->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Accounts, ImageEditorManagerClose,
                         ::testing::Values(CloseCase{"signedIn", true}, CloseCase{"signedOut", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ImageEditorManagerTest, EscapeClosesTheEditorWithoutWritingAnything)
{
    ImageEditorWindowController& opened = openCapture(QSize(400, 300));
    const QPointer<ImageEditorWindowController> closing(&opened);

    // With no scene open Escape ends the whole editor; with the resize panel open, as a later test
    // shows, it only leaves the text field.
    type(QStringLiteral("Escape"));

    ASSERT_TRUE(waitUntilClosed(closing));
    EXPECT_TRUE(editors().empty());
    EXPECT_TRUE(library().isEmpty());
    EXPECT_TRUE(internalFiles().isEmpty());
    EXPECT_TRUE(services.shareService->requests().isEmpty());
}

TEST_F(ImageEditorManagerTest, AnOutputThatCannotBeWrittenIsOneAlertAndTheEditorStays)
{
    // A file where the internal folder should be.
    testing::writeFile(LibraryServices::internalFolder(), "in the way");
    ImageEditorWindowController& opened = openCapture(QSize(400, 300));

    type(QStringLiteral("Return"));
    // A fixed wait instead of a condition, because the test also has to see that nothing more
    // happens: no second alert and no closing. The deferred deletes are then carried out, so an
    // editor on its way out would be missing from the list below.
    testing::processEventsFor(std::chrono::milliseconds(200));
    finishClosedEditors();

    EXPECT_EQ(services.alerts->errors.size(), 1);
    ASSERT_EQ(editors().size(), 1u);
    EXPECT_EQ(editors().front(), &opened);
    EXPECT_TRUE(opened.window()->isVisible());
    EXPECT_TRUE(library().isEmpty());
}

TEST_F(ImageEditorManagerTest, AnOutputOnAFullDiskSaysTheDiskIsFull)
{
    const testing::SmallFileSystem disk(LibraryServices::internalFolder(), 64);
    // Mounting a file system may be refused on the machine at hand, so the test is skipped with
    // the reason instead of failing.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    // Filled before Return is pressed, so the folder exists and can be opened but has no space
    // left for the output.
    disk.fill();
    ImageEditorWindowController& opened = openCapture(QSize(400, 300), Qt::darkCyan);

    type(QStringLiteral("Return"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !services.alerts->errors.isEmpty(); }));
    finishClosedEditors();

    // Compared with the text looked up by its key, so that a change of wording does not break the
    // test.
    EXPECT_TRUE(services.alerts->errors.front().contains(Strings::text(QStringLiteral("file_error_disk_full"))))
        << services.alerts->errors.front().toStdString();
    ASSERT_EQ(editors().size(), 1u) << "the edit is not lost";
    // The same controller as before, not a new one opened in its place.
    EXPECT_EQ(editors().front(), &opened);
}

// The edited image that the library refuses is kept among the unsaved captures, and the message says where.
TEST_F(ImageEditorManagerTest, AnEditedImageTheLibraryRefusesIsKeptAndTheMessageSaysWhere)
{
    const testing::SmallFileSystem disk(LibraryServices::libraryFolder(), 64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    openCapture(QSize(400, 300), Qt::darkCyan);
    // Only after the editor is open, so that opening it meets an ordinary folder and the refusal
    // comes with the saving.
    disk.makeReadOnly();

    type(QStringLiteral("Return"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !services.alerts->errors.isEmpty(); }));

    // This folder lies inside the internal one, outside the small file system, so it can still be
    // written to.
    const QString unsaved = fileIn(LibraryServices::internalFolder(), QStringLiteral("Unsaved Captures"));
    const QStringList kept = testing::entryNames(unsaved);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = fileIn(unsaved, kept.front());
    EXPECT_TRUE(internalFiles().filter(QStringLiteral("_annotated.png")).isEmpty()) << "no copy under the editor's name";
    EXPECT_TRUE(services.alerts->errors.front().contains(keptPath)) << services.alerts->errors.front().toStdString();
    EXPECT_EQ(QImage(keptPath).size(), QSize(400, 300));
    // The alert tells the person where the image is, and the reason for the refusal goes to the
    // log.
    EXPECT_FALSE(services.log->errors().filter(Strings::text(QStringLiteral("file_error_read_only"))).isEmpty())
        << "the log has the reason";
}

TEST_F(ImageEditorManagerTest, ACropOpensANewEditorCentredOnTheOldOneWhichStays)
{
    ImageEditorWindowController& original = openCapture(QSize(600, 400), Qt::darkCyan);
    const QRect originalFrame = original.window()->geometry();
    viewController(original).presentCropScene();
    // While the crop scene is active Return confirms the crop; without this check the key could
    // save and close the editor instead.
    ASSERT_TRUE(viewController(original).cropScene()->isActive());

    type(QStringLiteral("Return"));

    ASSERT_TRUE(testing::processEventsUntil([&] { return editors().size() == 2; }));
    EXPECT_EQ(editors().front(), &original);
    EXPECT_TRUE(original.window()->isVisible());
    EXPECT_EQ(original.window()->geometry(), originalFrame);
    ImageEditorWindowController& cropped = editorAt(1);
    EXPECT_EQ(viewModel(cropped).mode(), ImageEditorMode::croppedImage);
    const QSize croppedSize = viewModel(cropped).imagesStorage().originalImage.size();
    EXPECT_EQ(croppedSize, QSize(100, 100)) << "the crop area starts at 100 × 100";
    // 100 × 100 is smaller than the room in both directions, so the window has exactly the size of
    // the room.
    EXPECT_EQ(cropped.window()->geometry().size(), ImageEditorMainView::roomForAllControls())
        << "the small picture has the tools around it";
    const QWidget& canvas = *viewController(cropped).mainView()->canvasView();
    EXPECT_EQ(canvas.size(), croppedSize);
    // The centre of the picture is compared, not that of the window. For an old editor at (x, y)
    // with 600 × 400, the canvas of 100 × 100 starts at (x + 250, y + 150).
    EXPECT_EQ(QRectF(QRect(canvas.mapToGlobal(QPoint()), canvas.size())).center(), QRectF(originalFrame).center());
    EXPECT_TRUE(cropped.window()->isVisible());
}

TEST_F(ImageEditorManagerTest, TheResizePanelOfTheSmallestEditorIsDrawnWholeAndWorksByKeyboard)
{
    ImageEditorWindowController& small = openCapture(QSize(100, 100), Qt::darkCyan);
    // It opens with room for its tools; the person shrinks it to the picture.
    small.window()->resize(100, 100);
    // The new size comes back through the X server, so the view is waited for before the panel is
    // placed in it.
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return viewController(small).mainView()->size() == QSize(100, 100); }));
    viewController(small).presentResizeScene();
    ResizeSettingsView* panel = viewController(small).resizeScene().resizeSettingsView();
    ASSERT_TRUE(panel);
    // The focus is waited for as well, since the keys typed later go to the focused field.
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isVisible() && panel->widthTextField()->hasFocus(); }));

    // What the screen shows where the panel's corners, its buttons' ends and
    // the check box's end should be: the panel's and the buttons' greys.
    EXPECT_EQ(panel->size(), panel->sizeHint());
    // Takes the whole screen and not the widget, which would be drawn complete even if something
    // on screen cut it off. Global points are used as pixels of this picture, which holds at scale
    // 1 with the primary screen at the origin.
    const QImage screenShown = screen()->grabWindow(0).toImage();
    const auto shownAt = [&](const QWidget& widget, const QPoint& point) {
        return screenShown.pixelColor(widget.mapToGlobal(point));
    };
    const QColor panelGrey(170, 170, 170);
    const QColor buttonGrey(128, 128, 128);
    const int inset = 12;
    for (const QPoint corner : {QPoint(inset, inset), QPoint(panel->width() - inset, inset),
                                QPoint(inset, panel->height() - inset),
                                QPoint(panel->width() - inset, panel->height() - inset)})
        EXPECT_EQ(shownAt(*panel, corner), panelGrey) << corner.x() << ", " << corner.y();
    for (const QWidget* button : {static_cast<QWidget*>(panel->resizeButton()), static_cast<QWidget*>(panel->cancelButton())}) {
        // Points near both ends, one close to the top and one close to the bottom, so a button cut
        // short at either end shows another colour.
        EXPECT_EQ(shownAt(*button, QPoint(button->width() / 8, 3)), buttonGrey);
        EXPECT_EQ(shownAt(*button, QPoint(button->width() * 7 / 8, button->height() - 3)), buttonGrey);
    }
    const QCheckBox* keep = panel->saveProportionsCheckbox();
    EXPECT_EQ(shownAt(*keep, QPoint(keep->width() - 1, 1)), panelGrey);

    // Escape leaves the field and the editor stays; Tab comes back to it, the
    // typed width sets the height, and Return resizes.
    type(QStringLiteral("Escape"));
    // The key is used up by the field: the focus goes, while the scene and the editor stay.
    EXPECT_FALSE(panel->widthTextField()->hasFocus());
    EXPECT_EQ(editors().size(), 1u);
    EXPECT_TRUE(viewController(small).isEditingSceneActive());
    type(QStringLiteral("Tab"));
    ASSERT_TRUE(panel->widthTextField()->hasFocus());
    type(QStringLiteral("ctrl+a"));
    // Select all was typed before, so 50 replaces the old width. Tab moves on to the height, which
    // follows the proportions of the square picture: 50 as well.
    for (const char* key : {"5", "0", "Tab"})
        type(QString::fromLatin1(key));
    EXPECT_TRUE(panel->heightTextField()->hasFocus());
    EXPECT_EQ(panel->heightTextField()->text(), QStringLiteral("50"));
    type(QStringLiteral("Return"));

    ASSERT_TRUE(testing::processEventsUntil([&] { return editors().size() == 2; }));
    EXPECT_EQ(viewModel(editorAt(1)).mode(), ImageEditorMode::resizedImage);
    EXPECT_EQ(viewModel(editorAt(1)).imagesStorage().originalImage.size(), QSize(50, 50));
    // The new editor can be listed before the old one has left its resize scene, so that is waited
    // for separately.
    EXPECT_TRUE(testing::processEventsUntil([&] { return !viewController(small).isEditingSceneActive(); }));
    EXPECT_TRUE(small.window()->isVisible());
}

TEST_F(ImageEditorManagerTest, TheActiveEditorHasTheBarAndTheControls)
{
    ImageEditorWindowController& first = openCapture(QSize(400, 300));
    ImageEditorWindowController& second = openCapture(QSize(300, 200));
    // Opening the second editor made it the active one, which took the bar and the controls away
    // from the first.
    EXPECT_TRUE(barWindows(*first.window()).isEmpty());
    EXPECT_FALSE(controlsShown(first));
    EXPECT_EQ(barWindows(*second.window()).size(), 1);
    EXPECT_TRUE(controlsShown(second));

    activate(first);

    EXPECT_EQ(barWindows(*first.window()).size(), 1);
    EXPECT_TRUE(controlsShown(first));
    EXPECT_TRUE(barWindows(*second.window()).isEmpty());
    EXPECT_FALSE(controlsShown(second));
}

TEST_F(ImageEditorManagerTest, ResigningTheEditorsEndsAnnotatingInEach)
{
    ImageEditorWindowController& first = openCapture(QSize(400, 300));
    ImageEditorWindowController& second = openCapture(QSize(300, 200));
    // Both get the pen, though only the second is active, to show that resigning is not limited to
    // the active editor.
    for (ImageEditorWindowController* each : {&first, &second}) {
        viewController(*each).annotationSelected(AnnotationMode::pen);
        ASSERT_TRUE(viewController(*each).annotationModeEnabled());
    }

    manager->resignEditorWindows();

    for (ImageEditorWindowController* each : {&first, &second}) {
        EXPECT_FALSE(viewController(*each).annotationModeEnabled());
        EXPECT_FALSE(viewController(*each).annotationMode());
        // This holds for the second editor too, which was active and had the bar until now.
        EXPECT_FALSE(controlsShown(*each));
        EXPECT_TRUE(barWindows(*each->window()).isEmpty());
    }
}

TEST_F(ImageEditorManagerTest, WhileBecomingKeyIsOffAnActivatedEditorKeepsItsControlsHidden)
{
    ImageEditorWindowController& first = openCapture(QSize(400, 300));
    openCapture(QSize(300, 200));
    ASSERT_FALSE(controlsShown(first));

    // The window still becomes active, which activate checks; what stays out is the manager's
    // answer to it, the controls and the bar.
    manager->setEnableBecomeKeyEvents(false);
    activate(first);

    EXPECT_FALSE(controlsShown(first));
    EXPECT_TRUE(barWindows(*first.window()).isEmpty());

    manager->setEnableBecomeKeyEvents(true);
    // Switching the events on again changes nothing by itself. The first window is already active
    // and would not be activated anew, so the other one has to take over in between.
    editorAt(1).window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editorAt(1).window()));
    activate(first);
    EXPECT_TRUE(controlsShown(first));
    EXPECT_EQ(barWindows(*first.window()).size(), 1);
}

TEST_F(ImageEditorManagerTest, TheLevelOfEveryEditorWindowFollowsTheViewControllers)
{
    ImageEditorWindowController& first = openCapture(QSize(400, 300));
    ImageEditorWindowController& second = openCapture(QSize(300, 200));

    manager->setEditorWindowsLevel(ImageEditorWindowLevel::normal);
    EXPECT_FALSE(first.editorWindow()->isFloating());
    EXPECT_FALSE(second.editorWindow()->isFloating());

    // Whichever of the two becomes key floats them all again.
    activate(second);
    // The second window was active from the start, so this is the step that certainly changes the
    // active window and brings the floating back for both.
    activate(first);
    EXPECT_TRUE(first.editorWindow()->isFloating());
    EXPECT_TRUE(second.editorWindow()->isFloating());
}

TEST_F(ImageEditorManagerTest, ADesktopServiceFromTheShareMenuGetsTheImageAndLowersEveryEditor)
{
    ImageEditorWindowController& first = openCapture(QSize(400, 300));
    ImageEditorWindowController& second = openCapture(QSize(300, 200), Qt::darkGreen);
    ASSERT_TRUE(first.editorWindow()->isFloating());
    // Set up before the click, so that the address opened by the service is caught and can be
    // examined.
    tests::OpenedURLs opened;

    QPushButton* share = second.editorViewController()->mainView()->shareButton();
    XInput::click(share->mapToGlobal(share->rect().center()));
    SharingServicePicker* picker = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // Asked for again on each turn, since there is no picker until the click on the share
        // button has been handled.
        picker = viewController(second).sharePicker();
        return picker && picker->isVisible();
    }));
    QAction* open = picker->action(DesktopSharingService::open);
    ASSERT_NE(open, nullptr);
    // actionGeometry is given in the menu's own coordinates, so it is mapped to the screen for a
    // click through the X server.
    XInput::click(picker->mapToGlobal(picker->actionGeometry(open).center()));

    ASSERT_TRUE(testing::processEventsUntil([&] { return !opened.urls.isEmpty(); }));
    // The first editor is lowered as well, although nothing was shared from it: a window that
    // floats would lie over the program that opens the image.
    EXPECT_FALSE(first.editorWindow()->isFloating());
    EXPECT_FALSE(second.editorWindow()->isFloating());
    ASSERT_EQ(opened.urls.size(), 1);
    QImageReader file(opened.urls.front().toLocalFile());
    EXPECT_EQ(file.format(), "png");
    // The two captures differ in size, so 300 × 200 also shows that the image came from the editor
    // whose button was clicked and not from the first.
    EXPECT_EQ(file.size(), QSize(300, 200)) << "the edited image, as rendered";
    EXPECT_EQ(editors().size(), 2u) << "both editors stay open";
}

// Under a window manager, which holds the pointer and the keyboard while it
// moves a window (openbox on a desktop of the test's own).
TEST_F(ImageEditorManagerTest, DISABLED_UnderAWindowManagerTheEditorKeepsTheKeysThroughClicksAndMoves)
{
    ImageEditorWindowController& opened = openCapture(QSize(400, 300), Qt::white);
    ImageEditorWindow& window = *opened.editorWindow();
    const annotations::Settings& settings = *viewController(opened).annotationsParts().settings;
    // Reads the figures anew at each call, so the same lambda serves before and after the clicks.
    const auto models = [&] { return viewController(opened).annotationsParts().modelsManager->allModels(); };
    const QPoint start = window.pos();

    // No tool: a drag moves the window, and the editor stays the one worked in.
    XInput::drag(window.geometry().center(), window.geometry().center() + QPoint(120, 80));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.pos().x() > start.x() + 60; }));
    // Half of the 120 × 80 is enough, so the test does not depend on where in the drag the window
    // manager takes hold. The wait then leaves time for a loss of the keyboard to show.
    testing::processEventsFor(std::chrono::milliseconds(600));
    EXPECT_GT(window.pos().y(), start.y() + 40);
    EXPECT_TRUE(controlsShown(opened));
    EXPECT_EQ(barWindows(window).size(), 1);
    EXPECT_TRUE(models().empty());

    // A plain click, however quick, is no move: the window manager never
    // takes the keyboard.
    const QPoint moved = window.pos();
    XInput::tap(window.geometry().center());
    testing::processEventsFor(std::chrono::milliseconds(600));
    EXPECT_EQ(window.pos(), moved);
    EXPECT_TRUE(window.isActiveWindow());
    // The keys are the proof that the editor still has the keyboard: 2 picks the yellow and a the
    // arrow.
    type(QStringLiteral("2"));
    type(QStringLiteral("a"));
    EXPECT_EQ(settings.createColorSubject().value(), ModelColors::yellow);
    EXPECT_EQ(viewController(opened).annotationMode(), AnnotationMode::arrow);

    // The key for the numbered badge. With a tool chosen a click belongs to the picture, so it
    // must add one figure and leave the window where it is.
    type(QStringLiteral("n"));
    XInput::click(window.geometry().center() + QPoint(-50, -40));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !models().empty(); }));
    // A little longer than needed for the first badge, so that a second one from the same click
    // would be counted.
    testing::processEventsFor(std::chrono::milliseconds(150));
    ASSERT_EQ(models().size(), 1u) << "one click, one badge";
    EXPECT_TRUE(models().front().as<Number>());
    EXPECT_EQ(window.pos(), moved);
}

TEST(ImageEditorUnderWindowManager, TheEditorKeepsTheKeysThroughClicksAndMoves)
{
    // Runs the test above by its name on a desktop with a window manager, which the session of the
    // other tests does not have. The string has to change along with the test's name.
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("ImageEditorManagerTest.DISABLED_UnderAWindowManagerTheEditorKeepsTheKeysThroughClicksAndMoves"));
}

} // namespace
} // namespace orvel
