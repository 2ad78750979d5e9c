#include "SceneActionsFixture.h"

#include "app/core/NotificationNames.h"
#include "app/library/FreedesktopThumbnailCache.h"
#include "app/testing/ChildTestExpectations.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/SmallFileSystem.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QWindow>

namespace orvel {
namespace {

using tests::libraryFiles;

const QString screenshotName = QStringLiteral("Screen Shot 2024-03-05 at 4.07.09 PM.png");
const QRectF selection(220, 150, 160, 100);

// The picture holds the selection's frozen picture: its left half red, its right half blue.
void expectSelectedPixels(const QImage& picture, qreal devicePixelRatio)
{
    ASSERT_EQ(picture.size(), (selection.size() * devicePixelRatio).toSize());
    const int y = picture.height() / 2;
    EXPECT_EQ(picture.pixelColor(int(10 * devicePixelRatio), y), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(int(70 * devicePixelRatio), y), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(int(90 * devicePixelRatio), y), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(Qt::blue));
}

// The property's text; none when it is missing or no text.
std::optional<QString> text(const AnalyticsProperties& properties, ActionProperty key)
{
    const auto found = properties.find(key);
    if (found == properties.end())
        return std::nullopt;
    const auto* value = std::get_if<QString>(&found->second);
    return value ? std::optional(*value) : std::nullopt;
}

class ScreenshotActionsTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        SceneActionsTest::SetUp();
        // The X server refuses a clipboard owner whose time is older than the
        // clipboard's last change, which an earlier test's child process may
        // have made after the last event this process saw. A property
        // changed on a window of its own brings the server's time here.
        QWindow clock;
        clock.create();
        int tick = 0;
        ASSERT_TRUE(waitFor([&] {
            clock.setTitle(QString::number(++tick));
            QCoreApplication::processEvents();
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            return QGuiApplication::clipboard()->ownsClipboard();
        }));
    }

    QString libraryFile(const QString& name) const { return QDir(directories->library).filePath(name); }

    // Work on a queue of the lowest processor priority, such as the
    // thumbnails of saved captures, waits behind that of every earlier test
    // of the process, and on a busy machine gets a sliver of a processor.
    // The wait sleeps between looks, so that it takes none of that sliver.
    static bool waitForBackgroundWork(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(done, int(std::chrono::milliseconds(std::chrono::minutes(3)).count()));
    }

    // The shareScreenshot events sent.
    std::vector<AnalyticsProperties> shareEvents() const
    {
        std::vector<AnalyticsProperties> found;
        for (const auto& [event, properties] : analytics->events) {
            if (event == ActionType::shareScreenshot)
                found.push_back(properties);
        }
        return found;
    }
};

// How the user confirms a screenshot, and what follows for a signed-in or
// signed-out user.
struct ConfirmCase {
    const char* name;
    bool signedIn;
    bool byCopyShortcut;
    bool uploaded;
    const char* shareMethod;
    const char* actionTrigger;
};

class ConfirmedScreenshotTest : public ScreenshotActionsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmedScreenshotTest, SavesTheSelectedPixelsThenUploadsOrCopiesTheImage)
{
    const ConfirmCase& confirm = GetParam();
    account->setSignedIn(confirm.signedIn);
    showSelection(selection);
    ASSERT_EQ(scene->state(), ScreenCaptureState::selection);

    if (confirm.byCopyShortcut)
        scene->actions().copyScreenshotByShortcut();
    else
        scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !share->uploads().empty() || !notifications->shown.empty(); }));
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    // One file, under the capture name, with the selected pixels of the frozen picture.
    ASSERT_EQ(libraryFiles(*directories), QStringList{screenshotName});
    const QUrl fileURL = QUrl::fromLocalFile(libraryFile(screenshotName));
    expectSelectedPixels(QImage(fileURL.toLocalFile()), 1);

    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (confirm.uploaded) {
        ASSERT_EQ(share->uploads().size(), 1U);
        EXPECT_EQ(share->uploads().front().fileURL, fileURL);
        EXPECT_EQ(share->uploads().front().fileName, std::nullopt);
        ASSERT_TRUE(share->uploads().front().notification);
        EXPECT_EQ(share->uploads().front().notification->kind(), NotificationType::Kind::uploadingScreenshot);
        // The share service puts the link on the clipboard, the scene nothing.
        EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
        EXPECT_TRUE(notifications->shown.empty());
    } else {
        EXPECT_TRUE(share->uploads().empty());
        // The image itself, not the file.
        EXPECT_TRUE(clipboard->hasImage());
        EXPECT_FALSE(clipboard->hasUrls());
        expectSelectedPixels(QGuiApplication::clipboard()->image(), 1);
        ASSERT_EQ(notifications->shown.size(), 1);
        EXPECT_EQ(notifications->shown.front().first, NotificationType::paste(QStringLiteral("Screenshot")));
        EXPECT_EQ(notifications->shown.front().second, fileURL);
    }

    const std::vector<AnalyticsProperties> events = shareEvents();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(text(events.front(), ActionProperty::shareMethod), QString::fromLatin1(confirm.shareMethod));
    EXPECT_EQ(text(events.front(), ActionProperty::actionTrigger), QString::fromLatin1(confirm.actionTrigger));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotActions, ConfirmedScreenshotTest,
    ::testing::Values(ConfirmCase{"signedOutShutter", false, false, false, "clipboard", "Button Click"},
                      ConfirmCase{"signedInShutter", true, false, true, "default", "Button Click"},
                      ConfirmCase{"signedInCopyShortcut", true, true, false, "clipboard", "Shortcut"},
                      ConfirmCase{"signedOutCopyShortcut", false, true, false, "clipboard", "Shortcut"}),
    [](const ::testing::TestParamInfo<ConfirmCase>& testCase) { return std::string(testCase.param.name); });

// Screenshots in a row: the clipboard holds the latest picture, and nothing on
// the road of a copy keeps the pictures it replaced. The selection opens over
// a frozen picture of itself, or as the area hot key opens it, over the
// frozen screen.
class ReplacedClipboardPictureTest : public ScreenshotActionsTest, public ::testing::WithParamInterface<bool> {
protected:
    bool openSelection(const QRectF& rect)
    {
        if (GetParam())
            return startAreaSelectionWith(rect);
        showSelection(rect);
        return true;
    }
};

TEST_P(ReplacedClipboardPictureTest, IsLetGo)
{
    const QRectF second = selection.adjusted(0, 0, 40, 20);
    ASSERT_TRUE(openSelection(selection));
    scene->actions().captureButtonPressed();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
    const QImage first = QGuiApplication::clipboard()->image();
    ASSERT_EQ(first.size(), selection.size().toSize());
    // Shared with the clipboard, so far.
    ASSERT_FALSE(first.isDetached());

    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    ASSERT_TRUE(openSelection(second));
    scene->actions().captureButtonPressed();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->image().size() == second.size().toSize(); }));

    // The desktop's thumbnail of the first capture is made from its picture,
    // which the thumbnail's queue lets go of once it has written it.
    ASSERT_TRUE(waitForBackgroundWork([&] {
        return FreedesktopThumbnailCache::load(libraryFile(screenshotName), FreedesktopThumbnailCache::Flavor::large)
            .has_value();
    }));
    EXPECT_TRUE(waitFor([&] { return first.isDetached(); }));
}

INSTANTIATE_TEST_SUITE_P(ScreenshotActions, ReplacedClipboardPictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& opening) {
                             return std::string(opening.param ? "overTheFrozenScreen" : "overItsOwnPicture");
                         });

TEST_F(ScreenshotActionsTest, TheShutterWaitsUntilTheControlsAreOffTheScreen)
{
    showSelection(selection);

    scene->actions().shareSelection();

    // The action runs 0.1 s later: nothing is written within the call.
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    EXPECT_TRUE(libraryFiles(*directories).isEmpty());
    EXPECT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
}

// A confirmation waits for the scene's controls to leave the screen. One
// asked for meanwhile (a key pressed twice, a key and a click) asks for what
// is under way already, and Escape meanwhile (sent with Return) takes nothing
// back: none takes a second picture or loses the first. A scene closed
// meanwhile leaves its confirmation nothing to do: it never acts on the
// scene opened next. None logs an error. Each row ends with a scene
// confirmed once the first confirmation's time has passed, whose picture
// comes last.
TEST_F(ScreenshotActionsTest, WhatComesWhileAConfirmationWaitsTakesNoSecondPictureNorActsOnTheNextScene)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        qsizetype pictures;
        // Whether a scene is open once the first confirmation's time is past.
        bool openAfter;
    };
    const Case cases[] = {
        {"the shutter pressed again", [&] { scene->actions().recordButtonPressed(); }, 1, false},
        {"copied by its key as well", [&] { scene->actions().copyScreenshotByShortcut(); }, 1, false},
        {"Escape sent with it", [&] { scene->handleEscapeKey(); }, 1, false},
        {"closed and opened again", [&] {
             scene->setState(ScreenCaptureState::hidden);
             showSelection(selection);
         }, 0, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const qsizetype before = notifications->shown.size();
        showSelection(selection);
        ASSERT_NE(scene->windows().annotationWindowController(), nullptr);
        scene->actions().recordButtonPressed();
        row.meanwhile();
        // Over a frozen picture the confirmation waits a turn, live 0.1 s;
        // its picture is taken at once then: 0.3 s is past either.
        QTest::qWait(300);
        ASSERT_EQ(scene->state() != ScreenCaptureState::hidden, row.openAfter);
        if (!row.openAfter)
            showSelection(selection);
        ASSERT_NE(scene->windows().annotationWindowController(), nullptr);
        scene->actions().recordButtonPressed();
        EXPECT_TRUE(waitFor([&] {
            return notifications->shown.size() == before + row.pictures + 1
                && scene->state() == ScreenCaptureState::hidden;
        }));
        for (const QString& line : log->errors())
            EXPECT_FALSE(line.contains(QStringLiteral("ScreenCaptureSceneError"))) << line.toStdString();
    }
}

// Without a frozen picture the selection shows the live screen: the scene's
// own windows go before the screen is read.
TEST_F(ScreenshotActionsTest, OverTheLiveScreenTheScreenIsReadWithoutTheScenesWindows)
{
    const auto window = testing::showColouredWindow(QRect(100, 100, 400, 300), Qt::green);
    scene->startSelection(&screen(), std::nullopt, std::nullopt, selection);
    ASSERT_NE(scene->windows().selectionController(), nullptr);
    ASSERT_FALSE(scene->windows().selectionController()->selectionView()->showsInitialImage());

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
    const QImage saved(libraryFile(screenshotName));
    EXPECT_EQ(saved.size(), selection.size().toSize());
    EXPECT_TRUE(testing::isFilledWith(saved, Qt::green));
}

// The application's own area selection freezes the whole screen; the file
// holds the screen under the selection, and none of the overlay's border or
// dimming around it.
TEST_F(ScreenshotActionsTest, AnAreaSelectionSavesTheFrozenScreenWithoutTheOverlaysMarks)
{
    const auto window = testing::showColouredWindow(QRect(100, 100, 400, 300), Qt::green);
    testing::processEventsFor(std::chrono::milliseconds(100));
    ASSERT_TRUE(startAreaSelectionWith(selection));
    ASSERT_TRUE(scene->windows().selectionController()->selectionView()->showsInitialImage());
    // Nothing is saved for the frozen picture itself.
    EXPECT_TRUE(libraryFiles(*directories).isEmpty());

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
    ASSERT_EQ(libraryFiles(*directories), QStringList{screenshotName});
    const QImage saved(libraryFile(screenshotName));
    ASSERT_EQ(saved.size(), selection.size().toSize());
    int otherPixels = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x)
            otherPixels += saved.pixelColor(x, y) != QColor(Qt::green);
    }
    EXPECT_EQ(otherPixels, 0);
}

// The marks an outside script reads to time the road from the click to the clipboard.
TEST_F(ScreenshotActionsTest, WhileDebuggingTheLogMarksTheConfirmationAndTheImageOnTheClipboard)
{
    qputenv("ORVEL_DEBUG", "1");
    showSelection(selection);

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
    const auto markAt = [&](const QString& milestone) {
        for (qsizetype i = 0; i < log->lines().size(); ++i) {
            if (log->lines().at(i).startsWith(QStringLiteral("latency ") + milestone + u' '))
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype confirmed = markAt(QStringLiteral("selectionConfirmed"));
    const qsizetype copied = markAt(QStringLiteral("imageOnClipboard"));
    ASSERT_GE(confirmed, 0) << log->lines().join(u'\n').toStdString();
    EXPECT_GT(copied, confirmed);
}

// Screenshots taken one after another hold on to none of their pictures:
// each frozen screen goes with its closed scene, and of the pictures copied
// only the latest is left, held by the clipboard alone. Counted by the
// pictures' own references, not by the process's size.
TEST_F(ScreenshotActionsTest, ScreenshotsInARowKeepOnlyTheLatestPictureOnTheClipboard)
{
    struct FrozenBuffer {
        std::vector<uchar> pixels;
        int* alive;
    };
    int frozenAlive = 0;
    const QSize size = (selection.size() * screen().devicePixelRatio()).toSize();
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
    for (int capture = 1; capture <= 3; ++capture) {
        auto* buffer = new FrozenBuffer{std::vector<uchar>(bytes), &frozenAlive};
        ++frozenAlive;
        QImage frozen(buffer->pixels.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
                      [](void* info) {
                          auto* released = static_cast<FrozenBuffer*>(info);
                          --*released->alive;
                          delete released;
                      },
                      buffer);
        frozen.setDevicePixelRatio(screen().devicePixelRatio());
        frozen.fill(Qt::green);
        scene->startSelection(&screen(), frozen, std::nullopt, selection);
        frozen = QImage();

        scene->actions().recordButtonPressed();

        ASSERT_TRUE(waitFor([&] { return notifications->shown.size() == capture; })) << capture;
        EXPECT_TRUE(waitFor([&] { return frozenAlive == 0; })) << capture;
    }
    EXPECT_EQ(libraryFiles(*directories).size(), 3);

    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage latest = qvariant_cast<QImage>(clipboard->mimeData()->imageData());
    ASSERT_EQ(latest.size(), size);
    clipboard->clear();
    // The desktop's thumbnail of the latest capture is made from the picture
    // on a queue of the lowest priority, which lets it go once written.
    EXPECT_TRUE(testing::processEventsUntil([&] { return latest.isDetached(); }, std::chrono::seconds(60)));
}

// The real clipboard helper, handed a null picture whatever it is given: a
// clipboard that refuses the screenshot.
class RefusingPasteboard final : public PasteboardHelperService {
public:
    void copy(const QImage&, std::function<void(bool copied)> completion) override { m_helper.copy(QImage(), std::move(completion)); }
    bool copy(const QList<QUrl>& urls) override { return m_helper.copy(urls); }

private:
    PasteboardHelper m_helper;
};

// Signed out, the shutter copies the picture; when the clipboard refuses it,
// the file is still saved but nothing says the picture can be pasted: no
// "paste" notification, no mark of the image on the clipboard, no copy in the
// analytics.
TEST_F(ScreenshotActionsTest, SignedOutAPictureTheClipboardRefusesIsSavedWithoutAPasteNotification)
{
    qputenv("ORVEL_DEBUG", "1");
    ServiceContainer::shared().registerInstance<PasteboardHelperService>(QStringLiteral("pasteboardHelperService"),
                                                                         std::make_shared<RefusingPasteboard>());
    account->setSignedIn(false);
    showSelection(selection);

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return libraryFiles(*directories) == QStringList{screenshotName} && !shareEvents().empty(); }));
    expectSelectedPixels(QImage(libraryFile(screenshotName)), 1);
    // The scene hears of the written file a few turns later.
    testing::processEventsFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(notifications->shown.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(analytics->count(ActionType::copyScreenshot), 0);
    const QString marks = log->lines().join(u'\n');
    ASSERT_TRUE(marks.contains(QStringLiteral("latency selectionConfirmed"))) << "the marks are written";
    EXPECT_FALSE(marks.contains(QStringLiteral("latency imageOnClipboard")));
}

// The shutter and the capture key of a recording mode start a recording
// instead of taking a screenshot; with one running, the shutter stops it.
struct RecordingTriggerCase {
    const char* name;
    CaptureModeType mode;
    bool byCaptureKey;
    const char* actionTrigger;
};

class RecordingTriggerTest : public ScreenshotActionsTest, public ::testing::WithParamInterface<RecordingTriggerCase> {};

TEST_P(RecordingTriggerTest, StartsARecordingNamedAfterItsTrigger)
{
    inputSettings->setCaptureMode(GetParam().mode);
    showSelection(selection);

    if (GetParam().byCaptureKey)
        scene->actions().captureButtonPressed();
    else
        scene->actions().recordButtonPressed();

    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().event, ActionType::startRecording);
    EXPECT_EQ(text(analytics->events.back().properties, ActionProperty::actionTrigger),
              QString::fromLatin1(GetParam().actionTrigger));
    EXPECT_EQ(scene->state(), ScreenCaptureState::recording);
    EXPECT_TRUE(shareEvents().empty());

    // Pressed before the recorder runs, the stop is carried out once it does.
    scene->actions().recordButtonPressed();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return analytics->events.back().event == ActionType::stopRecording; }, std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotActions, RecordingTriggerTest,
    ::testing::Values(RecordingTriggerCase{"gifByCaptureKey", CaptureModeType::gif, true, "Shortcut"},
                      RecordingTriggerCase{"screencastByShutter", CaptureModeType::screencast, false, "Button Click"}),
    [](const ::testing::TestParamInfo<RecordingTriggerCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ScreenshotActionsTest, RecognisingTextWritesNoFileAndUsesEveryPixel)
{
    showSelection(selection);

    scene->actions().recognizeTextInSelection();

    ASSERT_TRUE(waitFor([&] { return !recognizer->images().empty(); }));
    expectSelectedPixels(recognizer->images().front(), screen().devicePixelRatio());
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("Recognised\n"); }));
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_TRUE(libraryFiles(*directories).isEmpty());
    EXPECT_TRUE(shareEvents().empty());
}

TEST_F(ScreenshotActionsTest, PinningOpensAPinnedEditorOverTheSelectionWithoutAFile)
{
    showSelection(selection);

    scene->actions().pinSelection(ActionTrigger::shortcut);

    ASSERT_TRUE(waitFor([&] { return !editor->openedPictures.empty(); }));
    const testing::RecordingImageEditor::Opened& opened = editor->openedPictures.front();
    EXPECT_EQ(opened.mode, ImageEditorMode::pinnedWindow);
    EXPECT_EQ(opened.windowFrame, selection.toAlignedRect());
    EXPECT_EQ(opened.screen, &screen());
    expectSelectedPixels(opened.image, screen().devicePixelRatio());
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);
    EXPECT_TRUE(libraryFiles(*directories).isEmpty());
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().event, ActionType::pinScreenshotWindow);
}

// A screenshot that can't be saved in the library is reported with the
// reason, and with where it is all the same, the clipboard too, signed in or
// not; nothing claims it was saved.
struct SaveFailureCase {
    const char* name;
    bool signedIn;
    // Breaks the library folder of the fixture; a disk it mounts goes with the returned object.
    std::function<std::shared_ptr<testing::SmallFileSystem>(tests::FixedDirectories&)> breakLibrary;
    const char* reason;
    // Kept among the unsaved captures.
    bool kept;
};

class FailedScreenshotTest : public ScreenshotActionsTest, public ::testing::WithParamInterface<SaveFailureCase> {};

// The library's place is taken by a file, so nothing can be written in it.
std::shared_ptr<testing::SmallFileSystem> occupyLibraryFolder(tests::FixedDirectories& directories)
{
    directories.library = QDir::home().filePath(QStringLiteral("occupied"));
    QFile file(directories.library);
    file.open(QIODevice::WriteOnly);
    return nullptr;
}

// The library on a small disk of its own, read-only or full.
std::shared_ptr<testing::SmallFileSystem> refusingLibraryDisk(const QString& library,
                                                              void (testing::SmallFileSystem::*refuse)() const)
{
    auto disk = std::make_shared<testing::SmallFileSystem>(library, 64);
    if (disk->isMounted())
        ((*disk).*refuse)();
    return disk;
}

TEST_P(FailedScreenshotTest, TellsTheUserWhyAndShowsNoSuccess)
{
    account->setSignedIn(GetParam().signedIn);
    const std::shared_ptr<testing::SmallFileSystem> disk = GetParam().breakLibrary(*directories);
    if (disk && !disk->isMounted())
        GTEST_SKIP() << disk->refusal().toStdString();
    showSelection(selection);

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !alerts->errors.isEmpty(); }));
    ASSERT_EQ(alerts->errors.size(), 1);
    const QString& message = alerts->errors.front();
    EXPECT_TRUE(message.startsWith(Strings::text(QStringLiteral("screenshot_not_saved_message")).arg(QString())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().reason))) << message.toStdString();
    EXPECT_TRUE(share->uploads().empty());
    EXPECT_TRUE(notifications->shown.empty());
    EXPECT_EQ(scene->state(), ScreenCaptureState::hidden);

    const QStringList kept
        = QDir(QDir(directories->internal).filePath(QStringLiteral("Unsaved Captures"))).entryList(QDir::Files);
    EXPECT_EQ(kept.size(), GetParam().kept ? 1 : 0);
    if (GetParam().kept)
        EXPECT_TRUE(message.contains(QDir(directories->internal).filePath(QStringLiteral("Unsaved Captures/") + kept.value(0))))
            << message.toStdString();
    EXPECT_TRUE(message.contains(Strings::text(QStringLiteral("screenshot_on_clipboard")))) << message.toStdString();
    expectSelectedPixels(QGuiApplication::clipboard()->image(), 1);
    ASSERT_FALSE(log->errors().isEmpty());
    EXPECT_TRUE(log->errors().last().contains(QString::fromLatin1(GetParam().reason)));
    EXPECT_TRUE(log->releaseFlags().last()) << "the log of a release build has it too";
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotActions, FailedScreenshotTest,
    ::testing::Values(
        SaveFailureCase{"noLibraryFolder", false,
                        [](tests::FixedDirectories& directories) {
                            directories.failure = FileSystemError{QStringLiteral("The Pictures folder is gone")};
                            return nullptr;
                        },
                        "The Pictures folder is gone", false},
        SaveFailureCase{"libraryIsAFile", true, occupyLibraryFolder, "occupied", true},
        SaveFailureCase{"libraryIsAFileSignedOut", false, occupyLibraryFolder, "occupied", true},
        SaveFailureCase{"readOnlyLibrary", true,
                        [](tests::FixedDirectories& directories) {
                            return refusingLibraryDisk(directories.library, &testing::SmallFileSystem::makeReadOnly);
                        },
                        "The disk is read-only", true},
        SaveFailureCase{"fullLibrary", true,
                        [](tests::FixedDirectories& directories) {
                            return refusingLibraryDisk(directories.library, &testing::SmallFileSystem::fill);
                        },
                        "The disk is full", true}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& testCase) { return std::string(testCase.param.name); });

// Without the annotation window the actions have no selection to act on.
struct MissingWindowCase {
    const char* name;
    std::function<void(ScreenCaptureScene&)> act;
    const char* logged;
};

class MissingAnnotationWindowTest : public ScreenshotActionsTest,
                                    public ::testing::WithParamInterface<MissingWindowCase> {};

TEST_P(MissingAnnotationWindowTest, LogsTheSceneErrorAndLeavesTheStateAlone)
{
    int stateNotifications = 0;
    const Cancellable observer = NotificationCenter::defaultCenter().addObserver(
        NotificationNames::screencastStopped, [&](const Notification&) { ++stateNotifications; });

    GetParam().act(*scene);
    testing::processEventsFor(std::chrono::milliseconds(200));

    EXPECT_TRUE(log->lines().contains(QString::fromLatin1(GetParam().logged))) << log->lines().join(u'\n').toStdString();
    EXPECT_EQ(stateNotifications, 0);
    EXPECT_TRUE(editor->openedPictures.empty());
    EXPECT_TRUE(libraryFiles(*directories).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotActions, MissingAnnotationWindowTest,
    ::testing::Values(
        MissingWindowCase{"action", [](ScreenCaptureScene& scene) { scene.actions().performScreenshotAction(ScreenshotAction::share); },
                          "ScreenCaptureSceneError: Undefined Property"},
        MissingWindowCase{"shutter", [](ScreenCaptureScene& scene) { scene.actions().recordButtonPressed(); },
                          "ScreenCaptureSceneError: Annotation Window Controller Nil"},
        MissingWindowCase{"pin", [](ScreenCaptureScene& scene) { scene.actions().pinSelection(ActionTrigger::buttonClick); },
                          "ScreenCaptureSceneError: Annotation Window Controller Nil"}),
    [](const ::testing::TestParamInfo<MissingWindowCase>& testCase) { return std::string(testCase.param.name); });

// A window over the whole screen in which every device pixel says where it
// lies, so that a picture of part of it tells exactly which pixels it holds.
class PixelAddressWindow : public QWidget {
public:
    explicit PixelAddressWindow(const QScreen& screen)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(screen.geometry());
        const qreal ratio = screen.devicePixelRatio();
        m_picture = QImage((QSizeF(screen.geometry().size()) * ratio).toSize(), QImage::Format_RGB32);
        for (int y = 0; y < m_picture.height(); ++y) {
            for (int x = 0; x < m_picture.width(); ++x)
                m_picture.setPixel(x, y, colour(QPoint(x, y)));
        }
        m_picture.setDevicePixelRatio(ratio);
    }

    static QRgb colour(QPoint pixel)
    {
        return qRgb(pixel.x() & 0xff, pixel.y() & 0xff, (pixel.x() >> 8) << 4 | pixel.y() >> 8);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPointF(0, 0), m_picture); }

private:
    QImage m_picture;
};

// Notes the first mouse button release the application receives.
class ReleaseWatch final : public QObject {
public:
    ReleaseWatch() { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen = seen || event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

// The overlay opens over the selection kept from the last capture; a drag
// with the real pointer that starts outside it and off its knobs draws no new
// selection, also when it ends inside: the selection is only ever moved or
// resized, and the toolbar stays beside it.
TEST_F(ScreenshotActionsTest, ADragStartingOutsideTheKeptSelectionLeavesItAsItWas)
{
    const QRectF kept(300, 200, 400, 250);
    ASSERT_TRUE(startAreaSelectionWith(kept));
    QWidget* overlay = scene->windows().overlayWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
    ASSERT_TRUE(waitFor([&] { return scene->windows().toolbarWindowController() != nullptr; }));

    ReleaseWatch release;
    testing::XInput::drag(QPoint(120, 120), QPoint(450, 300));
    ASSERT_TRUE(waitFor([&] { return release.seen; }));

    EXPECT_EQ(scene->framesManager().captureFrame(), kept);
    EXPECT_EQ(scene->state(), ScreenCaptureState::selection);
    EXPECT_NE(scene->windows().toolbarWindowController(), nullptr);
}

// The user drags the bottom-right knob of the area selection from 500 x 200
// to 600 x 300 points: the file holds exactly those points' device pixels of
// the frozen screen, no more and no fewer. Run at ratios 1 and 2 below.
TEST_F(ScreenshotActionsTest, DISABLED_ADraggedSelectionSavesExactlyItsPixelsOfTheFrozenScreen)
{
    // Large screenshots keep every device pixel of a double-density screen.
    inputSettings->setScreenshotQuality(ScreenshotSize::large);
    PixelAddressWindow backdrop(screen());
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    testing::processEventsFor(std::chrono::milliseconds(200));
    const QRectF start(100, 100, 500, 200);
    ASSERT_TRUE(startAreaSelectionWith(start));
    QWidget* overlay = scene->windows().overlayWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));

    const QPoint knob = overlay->mapFromGlobal(start.bottomRight().toPoint());
    QTest::mousePress(overlay, Qt::LeftButton, {}, knob);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(overlay, knob + QPoint(25, 25) * step);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, knob + QPoint(100, 100));
    const QRectF dragged(100, 100, 600, 300);
    ASSERT_EQ(scene->framesManager().captureFrame(), dragged);

    scene->actions().recordButtonPressed();

    ASSERT_TRUE(waitFor([&] { return !notifications->shown.empty(); }));
    ASSERT_EQ(libraryFiles(*directories), QStringList{screenshotName});
    const QImage saved = QImage(libraryFile(screenshotName)).convertToFormat(QImage::Format_RGB32);
    const qreal ratio = screen().devicePixelRatio();
    ASSERT_EQ(saved.size(), (dragged.size() * ratio).toSize());
    const QPoint origin = (dragged.topLeft() * ratio).toPoint();
    int mismatches = 0;
    QPoint firstMismatch;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            if (saved.pixel(x, y) != PixelAddressWindow::colour(origin + QPoint(x, y)) && mismatches++ == 0)
                firstMismatch = QPoint(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at " << firstMismatch.x() << "," << firstMismatch.y();
}

class DraggedSelectionAtRatio : public ::testing::TestWithParam<const char*> {};

TEST_P(DraggedSelectionAtRatio, SavesExactlyItsPixelsOfTheFrozenScreen)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("ScreenshotActionsTest.DISABLED_ADraggedSelectionSavesExactlyItsPixelsOfTheFrozenScreen"),
        QLatin1String(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Ratios, DraggedSelectionAtRatio, ::testing::Values("1", "2"),
                         [](const auto& ratio) { return std::string("Ratio") + ratio.param; });

} // namespace
} // namespace orvel
