/*
 * Takes screenshots through ScreenshotTaker and checks what reaches the completion, the library
 * folder, the clipboard and the log. The fixture fills the shared service container with fakes and
 * a fixed clock before a test body runs, and wait then starts a capture and turns the event loop
 * until its completion has come. Written files are read back with identify or QImage, so the
 * checks don't rest on the taker's own report. Two parameterised groups break the folders before
 * capturing. Later tests pass in their own grabber or writer queue to control when pixels arrive
 * and when files are written.
 */
#include "CaptureFakes.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/SettingsAsFound.h"

#include "app/capture/ScreenshotTaker.h"
#include "app/core/settings/InputSettings.h"
#include "app/library/AppScreenCaptureHelper.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/grab/ScreenGrabber.h"
#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <latch>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using ScreenshotResult = ScreenshotTaker::ScreenshotResult;

// What identify reads from a file.
struct ImageFileInfo {
    // Pixels as stored in the file; an invalid size when identify gave no usable answer.
    QSize size;
    // Dots per inch; none when the file carries no resolution.
    std::optional<QSizeF> resolution;
    // The format as identify names it, such as "PNG" or "JPEG", not the file's extension.
    QString format;
    // Quality in percent as identify reports it, so a setting of 0.3 is read back as 30.
    int quality = 0;
};

// Asks the external identify program instead of Qt, so the file is judged by a reader other than
// the library that may have written it. Blocks until the program ends.
ImageFileInfo identify(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %x %y %m %Q %U"), path});
    process.waitForFinished();
    const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char(' '));
    // A missing program or an unreadable file gives no seven fields. The empty answer then fails
    // the caller's comparisons of size or format instead of reading past the list.
    if (fields.size() != 7)
        return {};
    // PNG files count dots per centimetre, JPEG files per inch; a file
    // without a resolution leaves its units undefined.
    const QString& units = fields.at(6);
    // Brings both units to dots per inch: a PNG of 96 dpi stores 3780 dots per metre, identify
    // shows about 37.8 per centimetre, and 37.8 × 2.54 = 96.012.
    const qreal perInch = units == QLatin1String("PixelsPerCentimeter") ? 2.54 : 1;
    // The x and y fields are filled even for an untagged file, so the units decide whether there
    // is a resolution.
    const bool tagged = units != QLatin1String("Undefined");
    return {QSize(fields.at(0).toInt(), fields.at(1).toInt()),
            tagged ? std::optional(QSizeF(fields.at(2).toDouble(), fields.at(3).toDouble()) * perInch) : std::nullopt,
            fields.at(4), fields.at(5).toInt()};
}

// Has to return void because ASSERT_TRUE leaves the function with a bare return. That ends this
// helper alone; the calling test is marked as failed but goes on.
void expectResolution(const ImageFileInfo& file, qreal dotsPerInch)
{
    ASSERT_TRUE(file.resolution);
    // The file stores dots per metre, rounded.
    EXPECT_NEAR(file.resolution->width(), dotsPerInch, 0.05);
    // Rounding to whole dots per metre shifts the value by at most 0.5 × 0.0254 = 0.0127 dpi, well
    // inside the tolerance of 0.05.
    EXPECT_NEAR(file.resolution->height(), dotsPerInch, 0.05);
}

// The taker over the real settings, names and screen of the test's X server;
// the library folder and the log are the test's.
class ScreenshotTakerTest : public ::testing::Test {
protected:
    // The tests choose formats and qualities in the settings.
    const testing::SettingsAsFound m_settingsAtStart;

    // Runs after the fixture's members are built, so the fakes exist by the time they are
    // registered. Registration has to come before the resolve below.
    void SetUp() override
    {
        // The container is shared by the whole process. It is emptied here as well as in TearDown,
        // so that no service of an earlier test can answer in this one.
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        // The container gets the same object the fixture holds, so a test can redirect a folder or
        // set a failure after SetUp and the taker meets the change.
        container.registerInstance<DirectoriesService>(QStringLiteral("directoriesService"), m_directories);
        container.registerInstance<PasteboardHelperService>(QStringLiteral("pasteboardHelperService"), m_pasteboard);
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        // Every name is made in the same second.
        container.registerService<AppScreenCaptureHelperService>(QStringLiteral("screenCaptureHelperService"), [] {
            return std::make_shared<AppScreenCaptureHelper>(
                [] { return QDateTime(QDate(2024, 3, 5), QTime(16, 7, 9)); });
        });
        m_settings = container.resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
        // Tests that count entries or expect an empty folder need the library to exist from the
        // start.
        QDir().mkpath(m_directories->library);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Runs one asynchronous capture to its end. The call passed in gets a completion that stores
    // the result here, and the event loop is turned until it has arrived.
    ScreenshotResult wait(const std::function<void(ScreenshotTaker::Completion)>& start)
    {
        std::optional<ScreenshotResult> result;
        start([&](const ScreenshotResult& received) { result = received; });
        // Callers may rely on the completion coming later from the event loop, so a result that is
        // already there when the call returns is a failure.
        EXPECT_FALSE(result.has_value()) << "the completion ran inside the call";
        EXPECT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
        // When nothing arrived in time, the expectation above has already failed the test. The
        // made-up failure lets the caller's own assertions stop it without touching an empty
        // optional.
        return result.value_or(ScreenshotResult::failure({}));
    }

    QString libraryFile(const QString& name) const { return QDir(m_directories->library).filePath(name); }
    // Hidden entries count too, so a temporary file left behind under a dotted name would be seen.
    QStringList libraryEntries() const
    {
        return QDir(m_directories->library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QScreen* screen() const { return QGuiApplication::primaryScreen(); }

    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<tests::FixedDirectories> m_directories = std::make_shared<tests::FixedDirectories>();
    std::shared_ptr<tests::RecordingPasteboard> m_pasteboard = std::make_shared<tests::RecordingPasteboard>();
    std::shared_ptr<InputSettingsService> m_settings;
    // Built with the fixture, before SetUp has filled the container.
    ScreenshotTaker m_taker;
};

// The clock stands still, so both captures ask for the same name and the second has to move aside
// to "_(1)". The hour 16 becomes "4" with PM, without a leading zero.
TEST_F(ScreenshotTakerTest, SavesThePixelsAsAPNGTaggedWithTheScreensResolutionUnderFreeNames)
{
    const auto window = testing::showColouredWindow(QRect(100, 120, 160, 90), Qt::red);
    const ImageDPI dpi = ScreenshotHelper().dpi(*screen(), 1);
    // Lies wholly inside the window, which covers x 100 to 260 and y 120 to 210, so a picture
    // taken from the wrong place would show other colours at an edge.
    const QRectF rect(110, 130, 120, 60);

    const ScreenshotResult first = wait([&](auto done) { m_taker.saveScreenshot(1, dpi, rect, done); });
    const ScreenshotResult second = wait([&](auto done) { m_taker.saveScreenshot(1, dpi, rect, done); });

    ASSERT_TRUE(first.isSuccess()) << first.error().description.toStdString();
    ASSERT_TRUE(second.isSuccess()) << second.error().description.toStdString();
    EXPECT_EQ(first.value().rect, rect);
    EXPECT_EQ(first.value().fileUrl, QUrl::fromLocalFile(libraryFile(QStringLiteral("Screen Shot 2024-03-05 at 4.07.09 PM.png"))));
    EXPECT_EQ(second.value().fileUrl, QUrl::fromLocalFile(libraryFile(QStringLiteral("Screen Shot 2024-03-05 at 4.07.09 PM_(1).png"))));
    EXPECT_TRUE(testing::isFilledWith(first.value().image, Qt::red));
    const ImageFileInfo file = identify(first.value().fileUrl->toLocalFile());
    EXPECT_EQ(file.size, QSize(120, 60));
    EXPECT_EQ(file.format, QStringLiteral("PNG"));
    expectResolution(file, dpi.width);
    EXPECT_TRUE(testing::isFilledWith(QImage(second.value().fileUrl->toLocalFile()), Qt::red));
    // Exactly the two pictures: no temporary file, hidden or not, remains beside them.
    EXPECT_EQ(QDir(m_directories->library).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The format and quality are read from the settings and not passed to the call, so they have to be
// set before the capture starts.
TEST_F(ScreenshotTakerTest, WritesAJPEGOfTheChosenQuality)
{
    m_settings->setImageFormat(ImageFormat::jpeg);
    m_settings->setJpegQuality(0.3);
    const ScreenshotResult result
        = wait([&](auto done) { m_taker.saveScreenshot(1, ImageDPI{144, 144}, QRectF(0, 0, 64, 48), done); });

    ASSERT_TRUE(result.isSuccess());
    const QString path = result.value().fileUrl->toLocalFile();
    EXPECT_TRUE(path.endsWith(QStringLiteral("Screen Shot 2024-03-05 at 4.07.09 PM.jpeg")));
    const ImageFileInfo file = identify(path);
    EXPECT_EQ(file.format, QStringLiteral("JPEG"));
    EXPECT_EQ(file.quality, 30);
    expectResolution(file, 144);
}

TEST_F(ScreenshotTakerTest, TheWholeScreenIsWrittenWithoutAResolution)
{
    // No resolution is passed on this road, which is why the file must carry none, unlike the
    // saved rectangles above.
    const ScreenshotResult result = wait([&](auto done) { m_taker.takeFullScreenScreenshot(screen(), 1, done); });

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value().rect, QRectF(screen()->geometry()));
    const ImageFileInfo file = identify(result.value().fileUrl->toLocalFile());
    EXPECT_EQ(file.size, screen()->geometry().size());
    EXPECT_EQ(file.resolution, std::nullopt);
}

TEST_F(ScreenshotTakerTest, ACaptureWithoutAFileWritesNothingAndACopyGoesToTheClipboard)
{
    const auto window = testing::showColouredWindow(QRect(300, 300, 50, 40), Qt::blue);
    // Neither a missing file nor an untouched library is an error here: the result is a success
    // whose picture is in memory and whose fileUrl is empty.
    const ScreenshotResult pinned
        = wait([&](auto done) { m_taker.captureRect(screen(), 1, std::nullopt, std::nullopt, QRectF(300, 300, 50, 40), done); });
    ASSERT_TRUE(pinned.isSuccess());
    EXPECT_EQ(pinned.value().fileUrl, std::nullopt);
    EXPECT_TRUE(testing::isFilledWith(pinned.value().image, Qt::blue));
    EXPECT_TRUE(QDir(m_directories->library).isEmpty());

    const ScreenshotResult copied
        = wait([&](auto done) { m_taker.copyScreenshot(1, QRectF(300, 300, 50, 40), ImageDPI{96, 96}, done); });
    ASSERT_TRUE(copied.isSuccess());
    // The count covers both captures, so it also shows that the first one left the clipboard
    // alone.
    ASSERT_EQ(m_pasteboard->images.size(), 1u);
    EXPECT_TRUE(testing::isFilledWith(m_pasteboard->images.front(), Qt::blue));
}

// A small disk mounted at the folder and made to refuse writes, when it could be mounted.
std::shared_ptr<testing::SmallFileSystem> refusingDiskAt(const QString& folder, int kilobytes,
                                                         void (testing::SmallFileSystem::*refuse)() const)
{
    auto disk = std::make_shared<testing::SmallFileSystem>(folder, kilobytes);
    // Without a mount the folder is an ordinary one and there is nothing to refuse. Callers check
    // isMounted themselves and skip the test.
    if (disk->isMounted())
        ((*disk).*refuse)();
    // The caller has to hold this pointer for as long as the disk should stay mounted.
    return disk;
}

// What the library refused is kept among the unsaved captures and copied all
// the same, and the failure says why the library refused it and where the
// picture is. Real file systems refuse: a read-only one, a full one, a file
// where the folder should be.
struct RefusedWriteCase {
    // Becomes part of the test's name, so it has to be unique and free of spaces and punctuation.
    const char* name;
    // Breaks the fixture's folders; the disk it mounts goes with the returned object.
    std::function<std::shared_ptr<testing::SmallFileSystem>(tests::FixedDirectories&)> breakFolders;
    // The reason the description gives: a text of the strings table, or else the system's words.
    const char* reasonKey;
    // Read only when reasonKey is null; one of the two has to be set.
    const char* systemReason;
    // Whether the unsaved captures folder can still take the picture. When false, the test expects
    // no location but an explanation in keepingProblem.
    bool kept;
};

class RefusedWriteTest : public ScreenshotTakerTest, public ::testing::WithParamInterface<RefusedWriteCase> {};

// Breaks the folders, copies a rectangle and then follows the picture: onto the clipboard in each
// case, and into the unsaved captures unless that folder is refused too.
TEST_P(RefusedWriteTest, KeepsThePictureAmongTheUnsavedCapturesAndSaysWhy)
{
    // Held to the end of the test. As a local it goes before the fixture's members, so the disk is
    // released while the folder it is mounted on still exists.
    const std::shared_ptr<testing::SmallFileSystem> disk = GetParam().breakFolders(*m_directories);
    // Mounting may not be possible on the machine, which says nothing about the taker, so the test
    // is skipped. A null disk means the case needs no mount and runs on.
    if (disk && !disk->isMounted())
        GTEST_SKIP() << disk->refusal().toStdString();
    const auto window = testing::showColouredWindow(QRect(100, 120, 160, 90), Qt::red);

    const ScreenshotResult refused = wait([&](auto done) {
        m_taker.copyScreenshot(1, QRectF(110, 130, 120, 60), ImageDPI{96, 96}, done);
    });

    ASSERT_TRUE(refused.isFailure());
    const ScreenshotTakerError& error = refused.error();
    const QString reason = GetParam().reasonKey ? Strings::text(QString::fromLatin1(GetParam().reasonKey))
                                                : QString::fromLatin1(GetParam().systemReason);
    EXPECT_TRUE(error.description.contains(reason)) << error.description.toStdString();
    // Qt gives this text when a file object has no error set, so finding it would mean the reason
    // was asked of the wrong object or too late.
    EXPECT_FALSE(error.description.contains(QStringLiteral("Unknown error")));
    EXPECT_TRUE(error.copiedToClipboard);
    ASSERT_EQ(m_pasteboard->images.size(), 1u);
    EXPECT_TRUE(testing::isFilledWith(m_pasteboard->images.front(), Qt::red));
    // The full disk's own filler aside.
    EXPECT_TRUE(libraryEntries().filter(QStringLiteral("Screen Shot")).isEmpty()) << "nothing half-written is left";
    // With both folders refused the clipboard holds the one copy, and the checks below have no
    // file to look at.
    if (!GetParam().kept) {
        EXPECT_FALSE(error.keptAt);
        EXPECT_FALSE(error.keepingProblem.isEmpty());
        return;
    }
    const QString unsaved = QDir(m_directories->internal).filePath(QStringLiteral("Unsaved Captures"));
    // The unsaved captures start out empty, so the picture keeps its plain name without a number.
    ASSERT_EQ(error.keptAt, QUrl::fromLocalFile(QDir(unsaved).filePath(QStringLiteral("Screen Shot 2024-03-05 at 4.07.09 PM.png"))));
    const QImage kept(error.keptAt->toLocalFile());
    EXPECT_EQ(kept.size(), QSize(120, 60));
    EXPECT_TRUE(testing::isFilledWith(kept, Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotTaker, RefusedWriteTest,
    ::testing::Values(
        RefusedWriteCase{"readOnlyLibrary",
                         [](tests::FixedDirectories& directories) {
                             // The mount covers the library alone, so the folder for unsaved
                             // captures stays writable and the picture is kept.
                             return refusingDiskAt(directories.library, 256, &testing::SmallFileSystem::makeReadOnly);
                         },
                         "file_error_read_only", nullptr, true},
        RefusedWriteCase{"fullLibrary",
                         [](tests::FixedDirectories& directories) {
                             return refusingDiskAt(directories.library, 64, &testing::SmallFileSystem::fill);
                         },
                         "file_error_disk_full", nullptr, true},
        // The program's own folder is on the same full disk: only the clipboard has it.
        RefusedWriteCase{"fullDiskEverywhere",
                         [](tests::FixedDirectories& directories) {
                             // Mounted over the home folder, above both the library and the
                             // program's own folder, so that one full disk refuses both.
                             auto disk = std::make_shared<testing::SmallFileSystem>(directories.home.path(), 64);
                             if (disk->isMounted()) {
                                 // The mount hides the folders SetUp made, so they are made again
                                 // on the new disk. This has to happen before fill, or the missing
                                 // folder would be the reason and not the full disk.
                                 QDir().mkpath(directories.library);
                                 QDir().mkpath(directories.internal);
                                 disk->fill();
                             }
                             return disk;
                         },
                         "file_error_disk_full", nullptr, false},
        // A file where the library folder should be: nothing can be written in it.
        RefusedWriteCase{"libraryIsAFile",
                         [](tests::FixedDirectories& directories) {
                             directories.library = directories.home.filePath(QStringLiteral("occupied"));
                             // Opening for writing creates the empty file, and the temporary QFile
                             // closes it at the end of the statement. SetUp's library folder stays
                             // where it was; the path now points elsewhere.
                             QFile(directories.library).open(QIODevice::WriteOnly);
                             // No disk is involved, and the null pointer keeps the test from being
                             // skipped.
                             return std::shared_ptr<testing::SmallFileSystem>();
                         },
                         nullptr, "Not a directory", true}),
    [](const ::testing::TestParamInfo<RefusedWriteCase>& testCase) { return std::string(testCase.param.name); });

// Whatever a screenshot was taken for, the library's refusal leaves its
// picture on the clipboard as well as among the unsaved captures.
struct CaptureRoad {
    // Used as the test's name, with the same limits as the names of the refused writes.
    const char* name;
    // Starts one kind of capture and hands the completion on; the screen is there for the road
    // that takes all of it.
    std::function<void(ScreenshotTaker&, QScreen*, ScreenshotTaker::Completion)> take;
    // A point of the picture inside the red window.
    QPoint red = QPoint(30, 30);
};

class RefusedRoadTest : public ScreenshotTakerTest, public ::testing::WithParamInterface<CaptureRoad> {};

TEST_P(RefusedRoadTest, CopiesThePictureTheLibraryRefused)
{
    const auto disk = refusingDiskAt(m_directories->library, 256, &testing::SmallFileSystem::makeReadOnly);
    if (!disk->isMounted())
        GTEST_SKIP() << disk->refusal().toStdString();
    const auto window = testing::showColouredWindow(QRect(100, 120, 160, 90), Qt::red);

    // The road gets the completion from wait, so it too must not finish inside its call.
    const ScreenshotResult refused = wait([&](auto done) { GetParam().take(m_taker, screen(), done); });

    ASSERT_TRUE(refused.isFailure());
    EXPECT_TRUE(refused.error().description.contains(Strings::text(QStringLiteral("file_error_read_only"))))
        << refused.error().description.toStdString();
    EXPECT_TRUE(refused.error().keptAt);
    EXPECT_TRUE(refused.error().copiedToClipboard);
    // One picture and not two, also on the copy road, where it belongs on the clipboard anyway.
    ASSERT_EQ(m_pasteboard->images.size(), 1u);
    // A single pixel is compared because the whole screen shows more than the red window. In the
    // rectangle at (110, 130) the point (30, 30) is the screen's (140, 160), inside the window;
    // the full screen road uses (130, 150) directly.
    EXPECT_EQ(m_pasteboard->images.front().pixelColor(GetParam().red), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenshotTaker, RefusedRoadTest,
    ::testing::Values(
        CaptureRoad{"save",
                    [](ScreenshotTaker& taker, QScreen*, ScreenshotTaker::Completion done) {
                        taker.saveScreenshot(1, ImageDPI{96, 96}, QRectF(110, 130, 120, 60), std::move(done));
                    }},
        CaptureRoad{"saveTakenImage",
                    [](ScreenshotTaker& taker, QScreen*, ScreenshotTaker::Completion done) {
                        // This road hands over a finished picture, so nothing is read from the
                        // screen and the window plays no part.
                        QImage picture(120, 60, QImage::Format_RGB32);
                        picture.fill(Qt::red);
                        taker.saveImage(picture, 1, ImageDPI{96, 96}, QRectF(110, 130, 120, 60), std::move(done));
                    }},
        CaptureRoad{"copy",
                    [](ScreenshotTaker& taker, QScreen*, ScreenshotTaker::Completion done) {
                        taker.copyScreenshot(1, QRectF(110, 130, 120, 60), ImageDPI{96, 96}, std::move(done));
                    }},
        CaptureRoad{"fullScreen",
                    [](ScreenshotTaker& taker, QScreen* screen, ScreenshotTaker::Completion done) {
                        taker.takeFullScreenScreenshot(screen, 1, std::move(done));
                    },
                    QPoint(130, 150)}),
    [](const ::testing::TestParamInfo<CaptureRoad>& road) { return std::string(road.param.name); });

TEST_F(ScreenshotTakerTest, WithoutALibraryFolderTheCopyStillReachesTheClipboard)
{
    // The directories service now fails to give a folder at all, which is a different kind of
    // failure from a folder that refuses a write.
    m_directories->failure = FileSystemError{QStringLiteral("No library here")};
    const ScreenshotResult noFolder = wait([&](auto done) { m_taker.copyScreenshot(1, QRectF(0, 0, 20, 20), ImageDPI{96, 96}, done); });
    ASSERT_TRUE(noFolder.isFailure());
    EXPECT_EQ(noFolder.error().kind, ScreenshotTakerError::Kind::libraryFolder);
    EXPECT_TRUE(m_log->lines().contains(QStringLiteral("No library here")));
    EXPECT_TRUE(noFolder.error().copiedToClipboard);
    EXPECT_EQ(m_pasteboard->images.size(), 1u);
}

// A grabber that answers when the test says, as one that asks the person
// before it reads the screen.
class AnsweringLaterGrabber final : public ScreenGrabber {
public:
    // Holds one request at a time: a second grab would replace the completion of the first.
    void grab(const QRect&, ScreenGrabCompletion completion) override { m_pending = std::move(completion); }

    bool isAsked() const { return static_cast<bool>(m_pending); }
    // Needs a pending request, so tests check isAsked first. The completion is taken out before it
    // runs, which leaves the grabber free for a new request made from inside it.
    void answer(ScreenGrabOutcome outcome) { std::exchange(m_pending, {})(std::move(outcome)); }

private:
    ScreenGrabCompletion m_pending;
};

QImage filledImage(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Drives one save per kind of outcome: pixels end in a file, while a refusal and a cancellation
// end in their own kind of error and leave the library empty.
TEST_F(ScreenshotTakerTest, ALaterAnswerOfTheDesktopFinishesTheCaptureItsWay)
{
    struct Answer {
        const char* name;
        ScreenGrabOutcome outcome;
        // The failure it ends in; none for a written file.
        std::optional<ScreenshotTakerError> failure;
    };
    const Answer answers[] = {
        {"pixels", filledImage(QSize(40, 30), Qt::green), std::nullopt},
        {"refusal", ScreenGrabError{ScreenGrabError::Kind::unsupportedDisplay},
         ScreenshotTakerError{ScreenshotTakerError::Kind::grab,
                              QStringLiteral("reading the screen is not supported on this display server")}},
        {"cancel", ScreenGrabCancelled{},
         ScreenshotTakerError{ScreenshotTakerError::Kind::cancelled, QStringLiteral("The screenshot was cancelled")}},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        // The rounds share one library folder; emptying it lets the file count below stand for
        // this round alone.
        QDir(m_directories->library).removeRecursively();
        QDir().mkpath(m_directories->library);
        const auto grabber = std::make_shared<AnsweringLaterGrabber>();
        ScreenshotTaker taker(grabber);
        std::optional<ScreenshotResult> result;
        taker.saveScreenshot(1, std::nullopt, QRectF(10, 10, 40, 30),
                             [&](const ScreenshotResult& received) { result = received; });
        ASSERT_TRUE(grabber->isAsked());
        // Gives a completion queued too early the chance to run, so that the check below would
        // catch it.
        QCoreApplication::processEvents();
        EXPECT_FALSE(result.has_value()) << "finished before the desktop answered";

        grabber->answer(answer.outcome);
        ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }));
        const qsizetype files = QDir(m_directories->library).entryList(QDir::Files).size();
        if (answer.failure) {
            ASSERT_TRUE(result->isFailure());
            EXPECT_EQ(result->error().kind, answer.failure->kind);
            EXPECT_EQ(result->error().description, answer.failure->description);
            EXPECT_EQ(files, 0);
        } else {
            ASSERT_TRUE(result->isSuccess()) << result->error().description.toStdString();
            EXPECT_TRUE(testing::isFilledWith(QImage(result->value().fileUrl->toLocalFile()), Qt::green));
            EXPECT_EQ(files, 1);
        }
    }
}

// A grabber that reads a screen filled with one colour.
class FilledScreenGrabber final : public ScreenGrabber {
public:
    void grab(const QRect& nativeRect, ScreenGrabCompletion completion) override
    {
        completion(filledImage(nativeRect.size(), Qt::magenta));
    }
};

// Holds the writer queue up until released, also when the test stops early:
// the queue finishes its work before it goes.
class BlockedQueue {
public:
    explicit BlockedQueue(SerialQueue& queue)
    {
        // Returns at once; the queue's worker stays in this job until the latch opens, and jobs
        // added later wait behind it.
        queue.async([this] { m_release.wait(); });
    }
    ~BlockedQueue() { release(); }
    // May be called more than once. The latch starts at 1 and must not be counted below zero, so
    // the flag lets the destructor follow an earlier release.
    void release()
    {
        if (!std::exchange(m_released, true))
            m_release.count_down();
    }

private:
    std::latch m_release{1};
    bool m_released = false;
};

// A save is held behind the blocked queue while a capture to memory has to finish. If that capture
// passed through the writer as well, wait would run out of time.
TEST_F(ScreenshotTakerTest, AGrabToMemoryNeverWaitsForAFileBeingWritten)
{
    const std::shared_ptr<SerialQueue> writer = ScreenshotTaker::makeWriterQueue();
    ScreenshotTaker taker(std::make_shared<FilledScreenGrabber>(), writer);
    // Declared after the queue and the taker, so it is destroyed before them. Leaving the test
    // early then opens the latch before the queue has to finish its jobs.
    BlockedQueue blocked(*writer);
    std::optional<ScreenshotResult> saved;
    taker.saveScreenshot(1, std::nullopt, QRectF(0, 0, 30, 20), [&](const ScreenshotResult& result) { saved = result; });

    const ScreenshotResult inMemory
        = wait([&](auto done) { taker.captureRect(screen(), 1, std::nullopt, std::nullopt, QRectF(5, 5, 40, 30), done); });
    ASSERT_TRUE(inMemory.isSuccess());
    EXPECT_EQ(inMemory.value().image.size(), QSize(40, 30));
    EXPECT_TRUE(testing::isFilledWith(inMemory.value().image, Qt::magenta));
    // The save is still open, so the capture above did overtake it and the queue was not idle by
    // chance.
    EXPECT_FALSE(saved.has_value());

    blocked.release();
    ASSERT_TRUE(testing::processEventsUntil([&] { return saved.has_value(); }));
    EXPECT_TRUE(saved->isSuccess());
}

TEST_F(ScreenshotTakerTest, AFullSizeCopyIsOnTheClipboardBeforeItsFileIsWritten)
{
    const std::shared_ptr<SerialQueue> writer = ScreenshotTaker::makeWriterQueue();
    ScreenshotTaker taker(std::make_shared<FilledScreenGrabber>(), writer);
    BlockedQueue blocked(*writer);
    std::optional<ScreenshotResult> copied;
    taker.copyImage(filledImage(QSize(30, 20), Qt::cyan), 1, QRectF(0, 0, 30, 20), ImageDPI{96, 96},
                    [&](const ScreenshotResult& result) { copied = result; });

    // Checked without turning the event loop, so the picture has to be on the clipboard by the
    // time copyImage returns, while the file still waits in the blocked queue.
    ASSERT_EQ(m_pasteboard->images.size(), 1u);
    EXPECT_TRUE(testing::isFilledWith(m_pasteboard->images.front(), Qt::cyan));
    EXPECT_TRUE(QDir(m_directories->library).isEmpty());

    blocked.release();
    ASSERT_TRUE(testing::processEventsUntil([&] { return copied.has_value(); }));
    ASSERT_TRUE(copied->isSuccess());
    EXPECT_TRUE(testing::isFilledWith(QImage(copied->value().fileUrl->toLocalFile()), Qt::cyan));
}

// The grabber outlives the taker and still holds the completion it was given. Answering then must
// neither reach the destroyed taker nor call the caller back, nor write a file.
TEST_F(ScreenshotTakerTest, AnAnswerAfterTheTakerIsGoneIsDropped)
{
    const auto grabber = std::make_shared<AnsweringLaterGrabber>();
    bool completed = false;
    {
        ScreenshotTaker taker(grabber);
        taker.takeFullScreenScreenshot(screen(), 1, [&](const ScreenshotResult&) { completed = true; });
        ASSERT_TRUE(grabber->isAsked());
    }
    grabber->answer(filledImage(QSize(8, 8), Qt::red));
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(QDir(m_directories->library).isEmpty());
}

TEST(ScreenshotTakerDivisor, AReducedCaptureKeepsItsPointSize)
{
    QImage image(200, 100, QImage::Format_RGB32);
    EXPECT_EQ(ScreenshotTaker::downscale(image, 2).size(), QSize(100, 50));
    // Sizes are cut and not rounded: 200 / 3 is 66.67 and gives 66.
    EXPECT_EQ(ScreenshotTaker::downscale(image, 3).size(), QSize(66, 33));
    EXPECT_EQ(ScreenshotTaker::downscale(image, 1).size(), QSize(200, 100));
    // A divisor of 0 leaves the picture whole, as 1 does, and does not divide by zero.
    EXPECT_EQ(ScreenshotTaker::downscale(image, 0).size(), QSize(200, 100));
}

// One row of the table: the screen's metrics and the divisor go in, dpi is the expected result.
struct DpiCase {
    ScreenMetrics metrics;
    int divisor;
    ImageDPI dpi;
};

TEST(ScreenshotHelper, TheResolutionIsDividedWithThePixelsAlsoWhenMeasured)
{
    // A resolution the screen states itself wins over its measured size. Here 1440 points over 286
    // mm at scale 2 would give about 256 dpi, yet 192 is expected.
    const ScreenMetrics retina{QSizeF(192, 192), QSizeF(1440, 900), QSizeF(286, 179), 2};
    // No stated resolution, so it comes from the size in millimetres: 381 / 25.4 = 15 inches and
    // 1440 / 15 = 96. The height agrees: 238.125 mm are 9.375 inches and 900 / 9.375 = 96.
    const ScreenMetrics measured{std::nullopt, QSizeF(1440, 900), QSizeF(381, 238.125), 1};
    // With no size either, 72 dots per inch times the scale of 2 is assumed, which gives 144.
    const ScreenMetrics unknown{std::nullopt, QSizeF(1440, 900), QSizeF(), 2};
    const DpiCase cases[] = {
        {retina, 1, {192, 192}},
        {retina, 2, {96, 96}},
        {measured, 1, {96, 96}},
        {measured, 2, {48, 48}},
        {unknown, 1, {144, 144}},
        {unknown, 2, {72, 72}},
    };
    for (const DpiCase& c : cases) {
        const ImageDPI dpi = ScreenshotHelper::dpi(c.metrics, c.divisor);
        EXPECT_DOUBLE_EQ(dpi.width, c.dpi.width);
        EXPECT_DOUBLE_EQ(dpi.height, c.dpi.height);
    }
}

// On a screen of twice the density, "large" keeps every pixel and the full
// resolution, "medium" halves both.
TEST_F(ScreenshotTakerTest, DISABLED_OnADoubleDensityScreenMediumHalvesPixelsAndResolution)
{
    ASSERT_DOUBLE_EQ(screen()->devicePixelRatio(), 2);
    const auto window = testing::showColouredWindow(QRect(20, 20, 200, 100), Qt::green);
    const QRectF rect(30, 30, 100, 50);
    const ScreenshotHelper helper;

    m_settings->setScreenshotQuality(ScreenshotSize::large);
    // The divisor depends on the quality setting, so it is asked for after the setting has changed
    // and before the next change.
    const int largeDivisor = m_taker.dpiDivisor(*screen());
    const ScreenshotResult large = wait(
        [&](auto done) { m_taker.saveScreenshot(largeDivisor, helper.dpi(*screen(), largeDivisor), rect, done); });
    m_settings->setScreenshotQuality(ScreenshotSize::medium);
    const int mediumDivisor = m_taker.dpiDivisor(*screen());
    const ScreenshotResult medium = wait(
        [&](auto done) { m_taker.saveScreenshot(mediumDivisor, helper.dpi(*screen(), mediumDivisor), rect, done); });

    ASSERT_TRUE(large.isSuccess() && medium.isSuccess());
    EXPECT_EQ(largeDivisor, 1);
    EXPECT_EQ(mediumDivisor, 2);
    // Logical dots per inch count for one point, and a point is two pixels wide here: 96 logical
    // dpi would make 192 for the large file and 96 for the medium one.
    const qreal dpi = screen()->logicalDotsPerInchX() * 2;
    const ImageFileInfo largeFile = identify(large.value().fileUrl->toLocalFile());
    // The rectangle of 100 × 50 points holds 200 × 100 pixels at ratio 2; dividing by 2 brings the
    // medium file back to 100 × 50.
    EXPECT_EQ(largeFile.size, QSize(200, 100));
    expectResolution(largeFile, dpi);
    const ImageFileInfo mediumFile = identify(medium.value().fileUrl->toLocalFile());
    EXPECT_EQ(mediumFile.size, QSize(100, 50));
    expectResolution(mediumFile, dpi / 2);
    EXPECT_TRUE(testing::isFilledWith(QImage(medium.value().fileUrl->toLocalFile()), Qt::green));
}

// Qt fixes its scale factor when the application starts, so a ratio of 2 needs a process of its
// own. The string must match the disabled test's full name and has to change with it.
TEST(ScreenshotTakerOnADoubleDensityScreen, MediumHalvesPixelsAndResolution)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("ScreenshotTakerTest.DISABLED_OnADoubleDensityScreenMediumHalvesPixelsAndResolution"),
        QStringLiteral("2"));
}

} // namespace
} // namespace orvel
