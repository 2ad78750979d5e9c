/*
 * Tests the trimming editor from its view model up to the real window, with movies made by ffmpeg
 * whose frames carry their number as a colour. View model tests use RecordingView and call trim,
 * which confirms a range and waits for the result callback. Window tests go through openEditor or
 * openPlayer, which wait until the controls are ready, and then send X keys and clicks. Exports
 * land in internalFolder, where ffprobe and ffmpeg read them back to check frame counts, streams
 * and the first frame. The fixture empties that folder before each test and afterwards deletes the
 * editor windows still open.
 */
#include "app/gif/MoviePictureView.h"
#include "app/gif/PlaybackButton.h"
#include "app/gif/VideoEditorPlayback.h"
#include "app/gif/VideoEditorResultHandler.h"
#include "app/gif/VideoEditorViewController.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/gif/VideoRangeSlider.h"
#include "app/gif/tests/NumberedMovie.h"
#include "app/testing/MenuBarFakes.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"
#include "Platform/testing/XInput.h"

#include "OrvelUI/buttons/KeyboardFocusRing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace orvel {
namespace {

namespace XInput = testing::XInput;
using testing::Sound;
using testing::frameNumber;
using testing::makeNumberedMovie;

QString internalFolder()
{
    // SetUp removes this folder with everything in it, so the tests need a data location of their
    // own.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
}

QString runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Expectations are used here because ASSERT_ macros need a function that returns nothing.
    // After a failure the output may be empty, which toInt turns into a count of 0.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The trailing newline must go: the caller that splits by lines would otherwise get an extra
    // empty entry.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// ffprobe's count of the movie's decoded video frames.
int frameCount(const QString& path)
{
    // With -count_frames ffprobe decodes the stream instead of trusting the count in the file's
    // header, and csv=p=0 leaves the bare number for toInt.
    return runProgram(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                       QStringLiteral("v:0"), QStringLiteral("-count_frames"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path})
        .toInt();
}

QStringList streamTypes(const QString& path)
{
    // Prints one line per stream in the file's order, so a movie with sound gives video, then
    // audio.
    return runProgram(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path})
        .split(QLatin1Char('\n'));
}

// The number the first frame of the movie shows, decoded by ffmpeg.
int firstFrameNumber(const QString& path)
{
    // The same picture file serves each call; -y lets ffmpeg overwrite the last one without
    // asking.
    const QString picture = QDir(testing::homePath()).filePath(QStringLiteral("first.png"));
    runProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                          QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                          picture});
    return frameNumber(QImage(picture));
}

QStringList trimmedFiles()
{
    // Matches finished exports, names with something added after .mp4, and dot files ending in
    // "partial". Without QDir::Hidden the dot files would not be listed and a leftover would go
    // unseen.
    return QDir(internalFolder())
        .entryList({QStringLiteral("*_trimmed.mp4*"), QStringLiteral(".*partial")}, QDir::Files | QDir::Hidden);
}

// The view model's view, as the window shows it, with what it was told.
class RecordingView final : public VideoEditorView {
public:
    bool canBeginTrimming() const override { return ready; }
    void beginTrimming() override { ++trimmingBegun; }
    void showExportProgress(float progress) override { progresses.push_back(progress); }
    void hideExportProgress() override { ++hidden; }
    void showError(const QString& message) override { errors.append(message); }

    // Answers canBeginTrimming, so a test decides when the movie counts as ready.
    bool ready = false;
    int trimmingBegun = 0;
    std::vector<float> progresses;
    // A count instead of a flag, so that hiding the progress twice for one export can be told from
    // hiding it once.
    int hidden = 0;
    QStringList errors;
};

class VideoEditorTest : public ::testing::Test, protected tests::MenuBarServiceFakes {
protected:
    void SetUp() override
    {
        install();
        // Starts each test with an empty folder, as several tests count or list what is in it.
        QDir(internalFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(internalFolder()));
    }
    void TearDown() override
    {
        // The list is a copy, so windows can be deleted while going through it; the services are
        // removed after the windows that may use them.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<VideoEditorWindowController*>(window))
                delete window;
        }
        ServiceContainer::shared().removeAll();
    }

    // Runs the view model's export of the range and waits for its result.
    VideoEditorResult trim(VideoEditorViewModel& viewModel, MovieTimeRange range)
    {
        // Empty until a result is reported, which keeps "nothing came" apart from a reported
        // failure.
        std::optional<VideoEditorResult> result;
        viewModel.setResultCallback([&](const VideoEditorResult& reported) { result = reported; });
        // Marks the range as changed. Without this, confirming reports the movie as saved without
        // trimming and exports nothing.
        viewModel.setVideoHasBeenTrimmed(true);
        viewModel.handleTrimmingConfirmed(range);
        EXPECT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(60)));
        // If the wait ran out, a failure is returned, so the caller's own checks fail instead of
        // reading an empty optional.
        return result.value_or(VideoEditorResult::failure({}));
    }

    // Shows the editor of the movie and waits for its trimming controls.
    VideoEditorWindowController* openEditor(const QUrl& movie, std::vector<VideoEditorResult>& results)
    {
        auto* window = VideoEditorWindowController::make(
            movie, {}, [&results](const VideoEditorResult& result) { results.push_back(result); });
        window->show();
        // X keys go to the window that has the focus, so it must be active before a test types
        // anything.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        auto* slider = window->findChild<VideoRangeSlider*>();
        // Both conditions matter: a key sent before the slider is enabled and focused would not
        // move a handle.
        EXPECT_TRUE(testing::processEventsUntil([&] { return slider->isEnabled() && slider->hasFocus(); },
                                                std::chrono::seconds(30)));
        return window;
    }

    // Moves the handles of the focused slider, by the keyboard, to the range
    // from 1 s to 2 s of a movie of 3 s; false when they never get there.
    static bool chooseTheSecondSecond(const VideoRangeSlider& slider)
    {
        // Ten steps of 100 ms take the start handle from 0 to 1000 ms. Tab then passes to the end
        // handle, and ten steps back take it from 3000 to 2000 ms.
        for (int press = 0; press < 10; ++press)
            XInput::key(QStringLiteral("shift+Right"));
        XInput::key(QStringLiteral("Tab"));
        for (int press = 0; press < 10; ++press)
            XInput::key(QStringLiteral("shift+Left"));
        // The end handle gets the last keys, so once it has arrived the earlier presses have been
        // handled too.
        return testing::processEventsUntil([&] { return slider.end() == std::chrono::milliseconds(2000); });
    }

    // The editor's parts that play the movie.
    struct PlayerParts {
        // Plain pointers to the window and widgets inside it; they are valid until the window is
        // deleted and own nothing.
        VideoEditorWindowController* window;
        VideoRangeSlider* slider;
        VideoEditorPlayback* playback;
        PlaybackButton* button;
        MoviePictureView* preview;
    };

    // Shows the editor of the movie and waits for its play control.
    PlayerParts openPlayer(const QUrl& movie, std::vector<VideoEditorResult>& results)
    {
        VideoEditorWindowController* window = openEditor(movie, results);
        PlayerParts parts{window, window->findChild<VideoRangeSlider*>(), window->findChild<VideoEditorPlayback*>(),
                          window->findChild<PlaybackButton*>(), window->findChild<MoviePictureView*>()};
        // The button becomes enabled later than the slider, so openEditor's wait does not cover
        // it.
        EXPECT_TRUE(testing::processEventsUntil([&] { return parts.button->isEnabled(); }));
        return parts;
    }

    // Lies outside internalFolder, so a test can tell the original from the exported file by its
    // folder.
    const QString m_outside = QDir(testing::homePath()).filePath(QStringLiteral("Movies/Demo.mp4"));
};

TEST_F(VideoEditorTest, TheWindowFitsTheMovieIntoTheScreenUnderThePointer)
{
    struct Case {
        QSize movie;
        ScreenMetrics screen;
        QSize window;
    };
    // The movie's pixels are first divided by the screen's ratio. 3840x2160 at 2 is 1920x1080,
    // which is over 0.7 * 1440 = 1008, so the height becomes 1008 * 1080 / 1920 = 567. For
    // 1080x1920 at 1 the height limit is 0.8 * 1080 = 864, and the width follows as 486.
    const Case cases[] = {
        {{3840, 2160}, {.size = {1440, 900}, .devicePixelRatio = 2}, {1008, 567}}, // narrowed to 0.7 of the width
        {{1080, 1920}, {.size = {1920, 1080}, .devicePixelRatio = 1}, {486, 864}}, // lowered to 0.8 of the height
        {{320, 240}, {.size = {1440, 900}, .devicePixelRatio = 2}, {160, 120}},    // never enlarged, but the window has a minimum
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(item.movie.width()).arg(item.movie.height()).toStdString());
        const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("size.mp4"));
        // A tenth of a second is enough, since the picture's size is what matters here.
        testing::makeMovie(movie, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=s=%1x%2:d=0.1").arg(item.movie.width()).arg(item.movie.height()),
                                   QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
        // The screen is passed in as a function, so the expected sizes do not depend on the
        // display the test runs on.
        const VideoEditorHelper helper([&] { return std::optional(item.screen); });
        EXPECT_EQ(helper.editorWindowSize(QUrl::fromLocalFile(movie)), QSizeF(item.window));
        // Owned here, so the window is gone before the next row writes its movie to the same path.
        std::unique_ptr<VideoEditorWindowController> window(
            VideoEditorWindowController::make(QUrl::fromLocalFile(movie), {}, {}, helper));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The movie's area is the movie's size, the controls come below it;
        // only the window's minimum makes it larger.
        const QSize preview = window->findChild<MoviePictureView*>()->size();
        EXPECT_EQ(window->width(), std::max(item.window.width(), VideoEditorWindowController::minimumSize.width()));
        EXPECT_EQ(preview.width(), window->width());
        EXPECT_GE(preview.height(), item.window.height());
        // The preview may be higher than the movie just when the window already stands at its
        // minimum height, as the 160x120 row allows.
        EXPECT_TRUE(preview.height() == item.window.height()
                    || window->height() == VideoEditorWindowController::minimumSize.height())
            << preview.height() << " in a window " << window->height() << " high";
    }

    // With no screen to measure against, the window falls back to 730x730 and a line is logged.
    const VideoEditorHelper noScreen([] { return std::optional<ScreenMetrics>(); });
    std::unique_ptr<VideoEditorWindowController> unknown(VideoEditorWindowController::make(
        QUrl::fromLocalFile(QDir(testing::homePath()).filePath(QStringLiteral("size.mp4"))), {}, {}, noScreen));
    EXPECT_EQ(unknown->size(), QSize(730, 730));
    EXPECT_TRUE(log->lines().join(QLatin1Char('\n')).contains(
        QStringLiteral("Can't get current screen to calculate video editor size")));
    // A movie that does not exist has no size to fit, and it gets the same fallback size.
    std::unique_ptr<VideoEditorWindowController> noMovie(VideoEditorWindowController::make(
        QUrl::fromLocalFile(QDir(testing::homePath()).filePath(QStringLiteral("none.mp4"))), {}, {}));
    EXPECT_EQ(noMovie->size(), QSize(730, 730));
    EXPECT_EQ(noMovie->windowTitle(), QStringLiteral("Trim Video"));
}

// A movie recorded from a small area of a 1x screen: the window gives it its
// own size, with the window's colour, not black bars, around it.
TEST_F(VideoEditorTest, ASmallMovieShowsAtItsSizeWithoutBlackBars)
{
    const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("small.mp4"));
    testing::makeMovie(movie, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=blue:s=500x200:d=1"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    // 500x200 is below 0.7 of this width (1344) and 0.8 of this height (864), so nothing shrinks
    // the movie.
    ScreenMetrics oneX;
    oneX.size = QSizeF(1920, 1080);
    const VideoEditorHelper helper([oneX] { return std::optional(oneX); });
    std::unique_ptr<VideoEditorWindowController> window(
        VideoEditorWindowController::make(QUrl::fromLocalFile(movie), {}, {}, helper));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* preview = window->findChild<MoviePictureView*>();
    // An exposed window need not have a decoded picture yet, so the first one is waited for before
    // grabbing.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !preview->picture().isNull(); }));

    EXPECT_EQ(preview->pictureRect().size().toSize(), QSize(500, 200));
    const QImage shown = preview->grab().toImage();
    const QColor movieColour = shown.pixelColor(shown.rect().center());
    // Loose limits, because encoding to yuv420p and back does not return the exact blue.
    EXPECT_GT(movieColour.blue(), 200);
    EXPECT_LT(movieColour.red(), 60);
    // Looks at the middle of the top and bottom edges. Either the movie reaches the edge or the
    // window's colour is there; black would match neither.
    for (const QPoint edge : {QPoint(shown.width() / 2, 0), QPoint(shown.width() / 2, shown.height() - 1)}) {
        const QColor around = shown.pixelColor(edge);
        EXPECT_TRUE(around == movieColour || around == window->palette().color(QPalette::Window))
            << edge.y() << ": " << around.name().toStdString();
    }
}

// A movie narrower than the smallest window keeps its own pixels: enlarged
// to the window's width its texts would blur.
TEST_F(VideoEditorTest, AMovieNarrowerThanTheSmallestWindowIsNotEnlarged)
{
    const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("narrow.mp4"));
    testing::makeMovie(movie, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=blue:s=160x96:d=1"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    std::unique_ptr<VideoEditorWindowController> window(
        VideoEditorWindowController::make(QUrl::fromLocalFile(movie), {}, {}, VideoEditorHelper()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* preview = window->findChild<MoviePictureView*>();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !preview->picture().isNull(); }));

    // Guards the next check: in a preview just 160 wide the movie could not be enlarged anyway,
    // and the test would prove nothing.
    ASSERT_GT(preview->width(), 160) << "the smallest window is wider than the movie";
    EXPECT_EQ(preview->pictureRect().size().toSize(), QSize(160, 96));
}

TEST_F(VideoEditorTest, TheKeyboardTrimsTheChosenSecondFromItsFirstFrame)
{
    // Three seconds at 30 frames a second give frames numbered 0 to 89.
    makeNumberedMovie(m_outside, 3);
    std::vector<VideoEditorResult> results;
    VideoEditorWindowController* window = openEditor(QUrl::fromLocalFile(m_outside), results);
    auto* slider = window->findChild<VideoRangeSlider*>();

    ASSERT_TRUE(chooseTheSecondSecond(*slider));
    EXPECT_EQ(slider->start(), std::chrono::milliseconds(1000));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("trimTimes"))->text(), QStringLiteral("0:01.0 – 0:02.0"));
    // With the slider focused, Return confirms the chosen range.
    XInput::key(QStringLiteral("Return"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }, std::chrono::seconds(60)));

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results.front().isSuccess());
    const VideoEditorOutput& output = results.front().value();
    EXPECT_EQ(output.type, VideoEditorResultType::trimmed);
    const QFileInfo trimmed(output.videoFileURL.toLocalFile());
    EXPECT_EQ(trimmed.absolutePath(), QFileInfo(internalFolder()).absoluteFilePath());
    // The name is an upper-case UUID followed by _trimmed.mp4. The UUID differs each time, so the
    // pattern is checked and not the text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}_trimmed\\.mp4$"))
                    .match(trimmed.fileName())
                    .hasMatch())
        << trimmed.fileName().toStdString();
    // One second at 30 frames a second is 30 frames.
    EXPECT_EQ(frameCount(trimmed.filePath()), 30);
    // Second 1 starts with frame 30, so the cut is exact; a cut at some earlier key frame would
    // show a lower number. Frame 30 has green 3 * 25 = 75 and red 0, which reads back as 30.
    EXPECT_EQ(firstFrameNumber(trimmed.filePath()), 30);
    EXPECT_EQ(streamTypes(trimmed.filePath()), (QStringList{QStringLiteral("video"), QStringLiteral("audio")}));
    EXPECT_EQ(trimmedFiles(), QStringList{trimmed.fileName()}) << "no partial file is left";
    EXPECT_TRUE(QFileInfo::exists(m_outside)) << "without options the movie stays";
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("exportingBackgroundView"))->isVisible());

    window->close();
    EXPECT_EQ(results.size(), 1u) << "a window closed after its result reports nothing more";
}

TEST_F(VideoEditorTest, TheOverlayShowsTheExportsPercentage)
{
    // This test writes no movie at the path: the overlay is driven by direct calls and needs none.
    std::unique_ptr<VideoEditorWindowController> window(VideoEditorWindowController::make(
        QUrl::fromLocalFile(m_outside), {}, {}));
    window->show();
    VideoEditorViewController* view = window->editorViewController();
    auto* overlay = window->findChild<QWidget*>(QStringLiteral("exportingBackgroundView"));
    EXPECT_FALSE(overlay->isVisible());
    // 42.9 percent is shown as 42: the fraction is cut off, not rounded up to 43.
    view->showExportProgress(0.429f);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("exportingLabel"))->text(), QStringLiteral("Trimming:"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("percentsLabel"))->text(), QStringLiteral("42%..."));
    EXPECT_EQ(overlay->geometry().center(), view->rect().center());
    view->hideExportProgress();
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(VideoEditorTest, EscapeOrClosingCancelsOnceAndAnExportLeavesNoFile)
{
    // Larger pictures than the other numbered movies here have, which gives the export more work
    // and the test time to interrupt it.
    makeNumberedMovie(m_outside, 3, QStringLiteral("720x450"));
    {
        std::vector<VideoEditorResult> results;
        VideoEditorWindowController* window = openEditor(QUrl::fromLocalFile(m_outside), results);
        XInput::key(QStringLiteral("Escape"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));
        ASSERT_TRUE(results.front().isSuccess());
        // A cancelled result still names the movie that was opened.
        EXPECT_EQ(results.front().value(),
                  (VideoEditorOutput{VideoEditorResultType::cancelled, QUrl::fromLocalFile(m_outside)}));
        window->close();
        EXPECT_EQ(results.size(), 1u);
    }
    {
        // Closed with the window's close button while the range is exported.
        std::vector<VideoEditorResult> results;
        VideoEditorWindowController* window = openEditor(QUrl::fromLocalFile(m_outside), results);
        XInput::key(QStringLiteral("Return"));
        // Also ends when a result has already come, so an export that was too quick fails at the
        // next line with its reason instead of timing out.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return window->editorViewController()->viewModel().isBeingExported() || !results.empty(); }));
        ASSERT_TRUE(results.empty()) << "three seconds take longer to export than a key takes to arrive";
        auto* percents = window->findChild<QLabel*>(QStringLiteral("percentsLabel"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return percents->isVisible() || !results.empty(); }));
        ASSERT_TRUE(results.empty());
        // Accepts one or two digits, so an overlay that already said 100% would not pass as an
        // export under way.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}%\\.\\.\\.$")).match(percents->text()).hasMatch())
            << percents->text().toStdString();
        EXPECT_TRUE(window->close());
        // No events are processed in between: the cancelled result must have been reported by the
        // time close returns.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().value().type, VideoEditorResultType::cancelled);
        // The export may need a while to stop and remove its file, so the folder is polled rather
        // than checked once.
        EXPECT_TRUE(testing::processEventsUntil([] { return trimmedFiles().isEmpty(); }, std::chrono::seconds(30)))
            << trimmedFiles().join(QLatin1Char(' ')).toStdString();
        // Gives an export that finishes late the chance to report a second result, which the next
        // check would catch.
        testing::processEventsFor(std::chrono::milliseconds(300));
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(QFileInfo::exists(m_outside));
    }
}

TEST_F(VideoEditorTest, TabReachesCancelThenTrimAndReturnOrSpacePressesTheFocusedOne)
{
    // The last row exports the whole movie, so one second keeps it short.
    makeNumberedMovie(m_outside, 1);
    struct Case {
        int tabs;
        const char* button;
        const char* key;
        VideoEditorResultType result;
    };
    // Past the slider's two handles the buttons come in the order they stand in.
    for (const Case& road : {Case{2, "cancelTrimButton", "Return", VideoEditorResultType::cancelled},
                             Case{2, "cancelTrimButton", "space", VideoEditorResultType::cancelled},
                             Case{3, "trimButton", "Return", VideoEditorResultType::trimmed}}) {
        SCOPED_TRACE(std::string(road.button) + " " + road.key);
        std::vector<VideoEditorResult> results;
        VideoEditorWindowController* window = openEditor(QUrl::fromLocalFile(m_outside), results);
        auto* button = window->findChild<QWidget*>(QString::fromLatin1(road.button));
        // Focus starts on the start handle: the first Tab reaches the end handle, the second
        // Cancel and the third Trim.
        for (int press = 0; press < road.tabs; ++press)
            XInput::key(QStringLiteral("Tab"));
        // The focus must have arrived before the key is sent, since Return on the slider would
        // confirm the trim instead of pressing Cancel.
        ASSERT_TRUE(testing::processEventsUntil([&] { return button->hasFocus(); }));
        XInput::key(QString::fromLatin1(road.key));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(results.front().isSuccess());
        EXPECT_EQ(results.front().value().type, road.result);
        window->close();
        EXPECT_TRUE(QFileInfo::exists(m_outside));
    }
}

TEST_F(VideoEditorTest, TheOptionsDecideWhatBecomesOfTheOriginal)
{
    struct Case {
        const char* name;
        VideoEditorOptions options;
        bool openedFromInternalFolder;
        bool keepsUUIDName;
        bool originalStays;
    };
    // The two options are delete the original, then rename to its name. Renaming replaces the
    // original by itself, so the last row expects the same as the third.
    const Case cases[] = {
        {"none", {false, false}, false, true, true},
        {"delete", {true, false}, false, true, false},
        {"rename in the internal folder", {false, true}, true, false, false},
        {"rename from elsewhere", {false, true}, false, false, false},
        {"both: only the rename", {true, true}, true, false, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Each row starts from an empty folder, or the count of one file at the end would include
        // earlier rows.
        QDir(internalFolder()).removeRecursively();
        QDir().mkpath(internalFolder());
        const QString original = item.openedFromInternalFolder
                                     ? QDir(internalFolder()).filePath(QStringLiteral("Screen Cast 1.mp4"))
                                     : m_outside;
        makeNumberedMovie(original, 1, QStringLiteral("64x48"));
        VideoEditorViewModel viewModel(QUrl::fromLocalFile(original), item.options);
        RecordingView view;
        viewModel.setView(&view);
        // The 0.3 s from 0.2 to 0.5 at 30 frames a second are the 9 frames counted below.
        const VideoEditorResult result = trim(viewModel, {0.2, 0.5});
        ASSERT_TRUE(result.isSuccess()) << result.error().localizedDescription().toStdString();
        EXPECT_EQ(result.value().type, VideoEditorResultType::trimmed);
        const QString resultPath = result.value().videoFileURL.toLocalFile();
        EXPECT_EQ(QFileInfo(resultPath).absolutePath(), QFileInfo(internalFolder()).absoluteFilePath());
        if (item.keepsUUIDName)
            EXPECT_TRUE(resultPath.endsWith(QStringLiteral("_trimmed.mp4")));
        else
            EXPECT_EQ(QFileInfo(resultPath).fileName(), QFileInfo(original).fileName());
        EXPECT_EQ(frameCount(resultPath), 9);
        // When the original lay in the internal folder, the renamed movie takes its very path. A
        // file then exists there although the original is gone, hence the second condition.
        EXPECT_EQ(QFileInfo::exists(original), item.originalStays || original == resultPath);
        // Hidden files are counted too, so a partial export left behind would make two.
        EXPECT_EQ(QDir(internalFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "one movie is left";
        EXPECT_EQ(view.hidden, 1);
        EXPECT_TRUE(view.errors.isEmpty());
    }
}

TEST_F(VideoEditorTest, AFailedRenameKeepsTheOriginalAndReportsTheFailure)
{
    makeNumberedMovie(m_outside, 1, QStringLiteral("64x48"));
    // A folder holds the name the trimmed movie would take.
    testing::writeFile(QDir(internalFolder()).filePath(QStringLiteral("Demo.mp4/kept")), "kept");
    // Asks for the rename alone. The export itself can succeed, and the failure comes in the step
    // after it.
    VideoEditorViewModel viewModel(QUrl::fromLocalFile(m_outside), {false, true});
    const VideoEditorResult result = trim(viewModel, {0.0, 0.5});
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, VideoEditorError::Kind::errorRenamingTrimmedItem);
    EXPECT_TRUE(result.error().localizedDescription().startsWith(
        QStringLiteral("The trimmed video could not replace the original. Can't rename the trimmed movie")));
    // The original may be given up just when the trimmed movie has taken its name, so after a
    // failed rename it must still be there with its 30 frames.
    EXPECT_TRUE(QFileInfo::exists(m_outside));
    EXPECT_EQ(frameCount(m_outside), 30);
}

TEST_F(VideoEditorTest, AMovieThatCantBeReadFailsWithoutAFile)
{
    // The file exists but holds no movie, so the export has something to open and fails on its
    // content.
    testing::writeFile(m_outside, "no movie");
    VideoEditorViewModel viewModel(QUrl::fromLocalFile(m_outside), {false, true});
    const VideoEditorResult result = trim(viewModel, {0.0, 0.5});
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, VideoEditorError::Kind::exportFailed);
    EXPECT_FALSE(result.error().localizedDescription().isEmpty());
    EXPECT_TRUE(trimmedFiles().isEmpty());
    // A rename was asked for, yet a failed export must leave the original's bytes untouched.
    EXPECT_EQ(testing::readFile(m_outside), QByteArrayLiteral("no movie"));
}

TEST_F(VideoEditorTest, TheTrimmingControlsComeOnceTheMovieIsReady)
{
    VideoEditorViewModel viewModel(QUrl::fromLocalFile(m_outside), {});
    RecordingView view;
    viewModel.setView(&view);
    viewModel.startBeginTrimmingTimer();
    // Two intervals pass with the view not ready, so the timer has had time to ask and must not
    // have begun trimming.
    testing::processEventsFor(VideoEditorViewModel::beginTrimmingInterval * 2);
    EXPECT_EQ(view.trimmingBegun, 0);
    view.ready = true;
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.trimmingBegun == 1; }));
    // Two more intervals after the start show that the timer does not begin trimming a second
    // time.
    testing::processEventsFor(VideoEditorViewModel::beginTrimmingInterval * 2);
    EXPECT_EQ(view.trimmingBegun, 1);

    // Confirmed without trimming, the movie is saved as it is.
    std::optional<VideoEditorResult> result;
    viewModel.setResultCallback([&](const VideoEditorResult& reported) { result = reported; });
    // setVideoHasBeenTrimmed was not called, so nothing is exported. The result is there when the
    // call returns, and no file is needed at the path.
    viewModel.handleTrimmingConfirmed({0, 1});
    ASSERT_TRUE(result && result->isSuccess());
    EXPECT_EQ(result->value(),
              (VideoEditorOutput{VideoEditorResultType::savedWithoutTrimming, QUrl::fromLocalFile(m_outside)}));
}

TEST_F(VideoEditorTest, TheResultHandlerNamesATrimmedMovieAsARecordingForTheLibrary)
{
    const QString trimmed = QDir(internalFolder()).filePath(QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427_trimmed.mp4"));
    testing::writeFile(trimmed, "trimmed");
    VideoEditorResultHandler handler;

    auto* window = VideoEditorWindowController::make(QUrl::fromLocalFile(m_outside), {}, {});
    window->show();
    // Becomes null when the window is deleted, which lets the test wait for that without touching
    // a dead pointer.
    QPointer<VideoEditorWindowController> watched(window);
    handler.handle(VideoEditorResult::success({VideoEditorResultType::trimmed, QUrl::fromLocalFile(trimmed)}), window);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !watched; }));
    ASSERT_EQ(store->moved.size(), 1);
    const QFileInfo handed(store->moved.front().toLocalFile());
    EXPECT_EQ(handed.absolutePath(), QFileInfo(internalFolder()).absoluteFilePath());
    // The moment in the name is not known beforehand, so its shape is checked: a date and a
    // 12-hour time, with dots instead of colons.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Screen Cast \\d{4}-\\d\\d-\\d\\d at \\d{1,2}\\.\\d\\d\\.\\d\\d [AP]M\\.mp4$"))
                    .match(handed.fileName())
                    .hasMatch())
        << handed.fileName().toStdString();
    // The same bytes under the new name, and no file under the old one: the movie was renamed, not
    // copied or encoded again.
    EXPECT_EQ(testing::readFile(handed.filePath()), QByteArrayLiteral("trimmed"));
    EXPECT_FALSE(QFileInfo::exists(trimmed));

    // Cancelled: the window closes and nothing else happens.
    handler.handle(VideoEditorResult::success({VideoEditorResultType::cancelled, QUrl::fromLocalFile(m_outside)}),
                   nullptr);
    EXPECT_EQ(store->moved.size(), 1);
    EXPECT_TRUE(alerts->errors.isEmpty());

    // A failure is shown.
    handler.handle(VideoEditorResult::failure({VideoEditorError::Kind::exportStatusUnknownError, {}}), nullptr);
    EXPECT_EQ(alerts->errors, QStringList{QStringLiteral("Trimming the video failed for an unknown reason.")});

    // A file that is gone stays unhanded, and the user is told.
    handler.handle(VideoEditorResult::success({VideoEditorResultType::trimmed, QUrl::fromLocalFile(trimmed)}), nullptr);
    // The first call already renamed this file, so handling the same result again finds nothing at
    // the path. Nothing more is handed over, and a second alert joins the first.
    EXPECT_EQ(store->moved.size(), 1);
    EXPECT_EQ(alerts->errors.size(), 2);
}

// The pictures the window's player showed, in order, by their time and the
// number they show.
using ShownFrames = std::vector<std::pair<std::chrono::milliseconds, int>>;

void recordShownFrames(VideoEditorWindowController& window, ShownFrames& shown)
{
    // The window is the connection's context, so the connection ends with it. The list is held by
    // reference and must live as long as frames can arrive. Numbers are read at once, so no
    // pictures need keeping.
    QObject::connect(window.findChild<VideoEditorPlayback*>(), &VideoEditorPlayback::frameShown, &window,
                     [&shown](const QImage& picture, std::chrono::milliseconds time) {
                         shown.emplace_back(time, frameNumber(picture));
                     });
}

TEST_F(VideoEditorTest, ThePlayControlPlaysTheRangeWithItsSoundAndStopsAtTheEndHandle)
{
    // Started before the editor opens the movie, so that the player has a server to play on.
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    makeNumberedMovie(m_outside, 3);
    std::vector<VideoEditorResult> results;
    const PlayerParts player = openPlayer(QUrl::fromLocalFile(m_outside), results);
    // Repeats openPlayer's check as an assertion, since the helper can record a failure but not
    // end the test.
    ASSERT_TRUE(player.button->isEnabled());
    auto [window, slider, playback, button, preview] = player;
    // The playhead follows the handle last moved, to the end.
    ASSERT_TRUE(chooseTheSecondSecond(*slider));
    // Play is therefore pressed with the playhead at the end of the range, and playing has to go
    // back to the start handle.
    EXPECT_EQ(slider->playhead(), slider->end());

    ShownFrames shown;
    recordShownFrames(*window, shown);
    // What the sound server plays, heard through its null sink's monitor.
    QProcess listener;
    listener.setProcessEnvironment(sound.environment());
    listener.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + testing::PrivateSoundServer::microphoneName(), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                    QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(listener.waitForStarted());
    // Listening: the sink then plays at the listener's short latency.
    QByteArray heard;
    // The first bytes prove that the recording runs; playing earlier could lose the start of the
    // tone.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        heard += listener.readAllStandardOutput();
        return !heard.isEmpty();
    }));

    XInput::click(button->mapToGlobal(button->rect().center()));
    // Waits for playing to begin first. The wait for its end would otherwise be met at once,
    // before anything had played.
    ASSERT_TRUE(testing::processEventsUntil([&] { return playback->isPlaying(); }));
    EXPECT_TRUE(button->isPlaying()) << "the control shows the pause sign";
    ASSERT_TRUE(testing::processEventsUntil([&] { return !playback->isPlaying(); }, std::chrono::seconds(30)));
    // The second played, as the listener got it (it hears with a delay).
    testing::processEventsUntil([&] {
        heard += listener.readAllStandardOutput();
        // Three seconds of sound: 16000 samples a second, 2 bytes each, make 96000 bytes. Whatever
        // was heard before the click counts towards them. Running out of time is no failure here,
        // as the loudness is judged below.
        return heard.size() >= 16000 * 2 * 3;
    }, std::chrono::seconds(10));
    listener.terminate();
    listener.waitForFinished();
    // Collects what was still in the pipe when the listener ended.
    heard += listener.readAllStandardOutput();

    // From the start handle's frame, onwards at the movie's pace, to the end
    // handle, where it stopped by itself. How many of the second's thirty
    // pictures are shown is the machine's: the player leaves out those that
    // come too late for the sound, which a busy machine makes many.
    ASSERT_GE(shown.size(), 2u) << "only one picture shown";
    EXPECT_EQ(shown.front(), (std::pair{std::chrono::milliseconds(1000), 30}));
    for (std::size_t index = 1; index < shown.size(); ++index) {
        EXPECT_GT(shown[index].first, shown[index - 1].first);
        // The time is in whole milliseconds, rounded up: frame 31 starts at 1033.3 ms and is
        // reported as 1034, and 1034 * 30 / 1000 = 31.02 gives 31. Rounded down, 1033 would give
        // 30.
        EXPECT_EQ(shown[index].second, static_cast<int>(static_cast<double>(shown[index].first.count()) * 30 / 1000));
    }
    EXPECT_GE(shown.back().second, 50);
    // The range's end is exclusive: 2000 ms would be frame 60, so 59 is the last that may show.
    // The lower limit of 50 leaves room for late pictures that were skipped.
    EXPECT_LT(shown.back().second, 60);
    EXPECT_EQ(frameNumber(preview->picture()), shown.back().second);
    EXPECT_EQ(slider->playhead(), slider->end());
    EXPECT_FALSE(button->isPlaying());

    // The listener delivers signed 16-bit samples, so two bytes make one; dividing the size by two
    // leaves out an odd last byte.
    const auto* samples = reinterpret_cast<const qint16*>(heard.constData());
    int loudest = 0;
    for (qsizetype index = 0; index < heard.size() / 2; ++index)
        loudest = std::max(loudest, std::abs(int(samples[index])));
    // Silence stays near zero, so a peak above 1000 of at most 32767 tells that the tone came
    // through.
    EXPECT_GT(loudest, 1000) << "the tone was heard";
    EXPECT_TRUE(results.empty());
}

TEST_F(VideoEditorTest, SpacePlaysAndPausesASilentMovieWithoutSoundServerAndTheArrowsStepFrames)
{
    // No sound server to play on, nor a movie with sound.
    const testing::ScopedEnvironmentVariable noServer(
        "PULSE_SERVER", (QStringLiteral("unix:") + QDir(testing::homePath()).filePath(QStringLiteral("none"))).toUtf8());
    makeNumberedMovie(m_outside, 3, QStringLiteral("320x240"), Sound::none);
    std::vector<VideoEditorResult> results;
    const PlayerParts player = openPlayer(QUrl::fromLocalFile(m_outside), results);
    ASSERT_TRUE(player.button->isEnabled());
    auto [window, slider, playback, button, preview] = player;
    // The first frame is on show before anything has been played.
    ASSERT_EQ(frameNumber(preview->picture()), 0);

    XInput::key(QStringLiteral("space"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return playback->isPlaying(); }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameNumber(preview->picture()) >= 10; }));
    // Frame 10 starts at 333.3 ms, so the playhead must have moved along with the pictures.
    EXPECT_GE(slider->playhead(), std::chrono::milliseconds(300));
    XInput::key(QStringLiteral("space"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !playback->isPlaying(); }));
    const std::chrono::milliseconds pausedAt = slider->playhead();
    const int pausedFrame = frameNumber(preview->picture());
    // Were the movie still running, 300 ms would bring about nine more frames.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(slider->playhead(), pausedAt);
    EXPECT_EQ(frameNumber(preview->picture()), pausedFrame);
    // The paused time and picture must belong together: at 334 ms, for example, 10.02 is cut to
    // frame 10.
    EXPECT_EQ(pausedFrame, static_cast<int>(static_cast<double>(pausedAt.count()) * 30 / 1000));

    // Back from the slider to the play control, ringed; the arrows step
    // there, a frame at a time.
    XInput::key(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return button->hasFocus(); }));
    EXPECT_TRUE(button->findChild<KeyboardFocusRing*>()->isShown());
    XInput::key(QStringLiteral("Right"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameNumber(preview->picture()) == pausedFrame + 1; }));
    // A step puts the playhead on the first whole millisecond of the new frame. From frame 10 it
    // goes to 11 * 1000 / 30 = 366.7, rounded up to 367.
    EXPECT_EQ(slider->playhead(), std::chrono::milliseconds(static_cast<int>(std::ceil((pausedFrame + 1) * 1000 / 30.0))));
    // Two steps back from the frame after the pause end one before it.
    XInput::key(QStringLiteral("Left"));
    XInput::key(QStringLiteral("Left"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameNumber(preview->picture()) == pausedFrame - 1; }));

    // Space on the control plays on from the playhead.
    ShownFrames shown;
    recordShownFrames(*window, shown);
    XInput::key(QStringLiteral("space"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return shown.size() >= 2; }));
    // The frame on show comes first again, so playing starts at the playhead and not at the
    // range's start.
    EXPECT_EQ(shown.front().second, pausedFrame - 1);
    EXPECT_EQ(window->findChild<QMessageBox*>(), nullptr) << "a missing sound server is no error";
    EXPECT_TRUE(results.empty());
}

// The arrows are the window's: they step a frame whichever control has the
// focus, the slider as the window opens included, and leave the range as it
// is; Shift with them moves the focused slider's handle, as the window's hint
// says.
TEST_F(VideoEditorTest, TheArrowsStepAFrameWhicheverControlHasTheFocusAndShiftMovesAHandle)
{
    makeNumberedMovie(m_outside, 3, QStringLiteral("320x240"), Sound::none);
    std::vector<VideoEditorResult> results;
    const PlayerParts player = openPlayer(QUrl::fromLocalFile(m_outside), results);
    auto [window, slider, playback, button, preview] = player;
    ASSERT_TRUE(slider->hasFocus()) << "the slider has the focus as the window opens";
    const auto* hint = window->findChild<QLabel*>(QStringLiteral("trimKeysHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Shift+"))) << hint->text().toStdString();
    const auto wholeMovie = std::pair{std::chrono::milliseconds(0), std::chrono::milliseconds(3000)};
    // Reads the handles anew at each call, so every round compares the range as it then stands.
    const auto range = [&] { return std::pair{slider->start(), slider->end()}; };

    // Carried from control to control: two steps right and one left move it on by one, so the
    // first round goes 0, 2, 1 and the next starts at 1.
    int frame = 0;
    ASSERT_EQ(frameNumber(preview->picture()), frame);
    const std::pair<const char*, QWidget*> focusTargets[] = {
        {"the slider", slider},
        {"the play control", button},
        {"Cancel", window->findChild<QWidget*>(QStringLiteral("cancelTrimButton"))},
        {"Trim", window->findChild<QWidget*>(QStringLiteral("trimButton"))},
    };
    for (const auto& [name, control] : focusTargets) {
        SCOPED_TRACE(name);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testing::processEventsUntil([&] { return control->hasFocus(); }));
        XInput::key(QStringLiteral("Right"));
        XInput::key(QStringLiteral("Right"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return frameNumber(preview->picture()) == frame + 2; }))
            << frameNumber(preview->picture());
        XInput::key(QStringLiteral("Left"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return frameNumber(preview->picture()) == frame + 1; }));
        frame += 1;
        // Plain arrows must leave both handles alone, even when the slider itself has the focus.
        EXPECT_EQ(range(), wholeMovie);
        EXPECT_TRUE(results.empty()) << "no control pressed";
    }

    // Focus given for the Tab reason lands on the start handle, so it is start() that moves by one
    // step below.
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return slider->hasFocus(); }));
    XInput::key(QStringLiteral("shift+Right"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return slider->start() == VideoRangeSlider::step; }));
    EXPECT_EQ(slider->end(), wholeMovie.second);
}

TEST_F(VideoEditorTest, AWindowWhoseMovieCantBeOpenedAlertsOnceAndStillCancels)
{
    testing::writeFile(m_outside, "no movie");
    std::vector<VideoEditorResult> results;
    // Not made through openEditor, which waits for the trimming controls of a readable movie.
    auto* window = VideoEditorWindowController::make(
        QUrl::fromLocalFile(m_outside), {}, [&results](const VideoEditorResult& result) { results.push_back(result); });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QPointer<QMessageBox> alert;
    // The alert comes after the window is shown, so it is looked up again on each pass until it is
    // visible.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        alert = window->findChild<QMessageBox*>(QStringLiteral("videoEditorError"));
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->text(), QStringLiteral("The video can't be opened."));
    // Half a second more would bring out a second alert for the same movie.
    testing::processEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(window->findChildren<QMessageBox*>().size(), 1);
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("cancelTrimButton"))->isEnabled());
    EXPECT_FALSE(window->findChild<PlaybackButton*>()->isEnabled());

    XInput::key(QStringLiteral("Escape"));
    // The first Escape belongs to the alert. The second must wait until the alert is hidden or
    // deleted, or it would not reach the editor and cancel it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !alert || !alert->isVisible(); }));
    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));
    ASSERT_TRUE(results.front().isSuccess());
    EXPECT_EQ(results.front().value().type, VideoEditorResultType::cancelled);
}

} // namespace
} // namespace orvel
