/*
 * Runs small GIFs and movies, made on the spot, through the GIF and movie recognition tasks and
 * checks which frames are read, how their texts are joined and in which state a task ends. The
 * fixture puts the settings in the shared service container, and a helper turns a task's callback
 * into a blocking call. Tests about the text itself use the real recogniser. Where a cancel must
 * fall on a chosen frame, a scripted recogniser stands in, which can be held and then asked what
 * it started and answered.
 */
#include "app/library/ocr/OCRGIFRecognizerTask.h"
#include "app/library/ocr/OCRVideoRecognizerTask.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <future>

using namespace orvel;
using namespace orvel::testing;

namespace {

// Movies and GIFs made in the test's own folder, read by the real engine.
class FrameRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The container and the standard defaults belong to the whole process, so what is put
        // there would reach the next test if TearDown did not clear both.
        ServiceContainer::shared().registerInstance<SettingsService>(QStringLiteral("settingsService"), m_settings);
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override
    {
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    QUrl fileURL(const QString& name) const { return QUrl::fromLocalFile(m_folder.filePath(name)); }

    // Frames of the words, each shown for the given number of frames.
    static QList<QImage> frames(const QList<std::pair<QString, int>>& shots)
    {
        // The shots follow one another without gaps: {"Alpha window", 15} and {"Bravo window", 15}
        // give 30 pictures, the first words at 0 to 14 and the second at 15 to 29.
        QList<QImage> all;
        for (const auto& [words, count] : shots) {
            // Rendered once per shot; the copies in the list share its pixels, as QImage copies do
            // until one is changed.
            const QImage picture = renderedText({words}, 40, 640);
            for (int index = 0; index < count; ++index)
                all.append(picture);
        }
        return all;
    }

    static RecognitionOutcome recognize(OCRMovieTask& task, const QUrl& url)
    {
        // The callback writes into this local promise by reference. That holds because the
        // function does not return before the outcome has arrived. A second callback would throw,
        // as a promise takes one value, and a task that never calls back would hang the test here.
        std::promise<RecognitionOutcome> outcome;
        task.recognizeText(url, [&outcome](const RecognitionOutcome& result) { outcome.set_value(result); });
        return outcome.get_future().get();
    }

    std::shared_ptr<Settings> m_settings = std::make_shared<Settings>();
    std::shared_ptr<TextRecognizer> m_recognizer = std::make_shared<TextRecognizer>();
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(FrameRecognizerTest, AGifOfThirtyFramesIsReadAtFramesZeroAndFifteen)
{
    // Fifteen frames of each text put one sampled frame, 0 and then 15, at the start of each shot,
    // so both texts appear once.
    writeAnimation(m_folder.filePath(QStringLiteral("words.gif")),
                   frames({{QStringLiteral("Alpha window"), 15}, {QStringLiteral("Bravo window"), 15}}));
    const auto task = std::make_shared<OCRGIFRecognizerTask>(m_recognizer);
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();

    const RecognitionOutcome outcome = recognize(*task, fileURL(QStringLiteral("words.gif")));

    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The printed lines show the frames chosen, which the text alone cannot: with a step of 15 the
    // next index would be 30, already past the last frame, 29.
    EXPECT_EQ(printed, "GIF i = 0\nGIF i = 15\n");
    ASSERT_TRUE(outcome.isSuccess());
    // Each frame adds a line break, its text and the line break that ends the text, hence the
    // empty line between two frames.
    EXPECT_EQ(outcome.value(), QStringLiteral("\nAlpha window\n\nBravo window\n"));
    EXPECT_EQ(task->state(), OCRVideoRecognizerTaskState::completed);
}

TEST_F(FrameRecognizerTest, AStillImageIsAGifOfOneFrameAndOtherFilesCannotBeOpened)
{
    // A PNG given to the GIF task: what counts is that the file decodes as a picture, not its
    // extension. The text file below is the reverse, the right extension over content that does
    // not decode.
    ASSERT_TRUE(renderedText({QStringLiteral("Single frame")}, 40, 640).save(m_folder.filePath(QStringLiteral("still.png"))));
    writeFile(m_folder.filePath(QStringLiteral("notes.gif")), "plain words, no picture");

    const auto still = std::make_shared<OCRGIFRecognizerTask>(m_recognizer);
    const RecognitionOutcome stillOutcome = recognize(*still, fileURL(QStringLiteral("still.png")));
    const auto text = std::make_shared<OCRGIFRecognizerTask>(m_recognizer);
    const RecognitionOutcome textOutcome = recognize(*text, fileURL(QStringLiteral("notes.gif")));

    ASSERT_TRUE(stillOutcome.isSuccess());
    EXPECT_EQ(stillOutcome.value(), QStringLiteral("\nSingle frame\n"));
    ASSERT_TRUE(textOutcome.isFailure());
    EXPECT_EQ(textOutcome.error().description, localizedDescription(OCRGIFRecognizerError::cantOpenGifFile));
    EXPECT_EQ(text->state(), OCRVideoRecognizerTaskState::failed);
}

TEST_F(FrameRecognizerTest, CancellingARunningGifKeepsTheTextOfTheFramesBefore)
{
    // Sixty frames would be sampled at 0, 15, 30 and 45, which leaves frames after the cancel that
    // must not be read.
    writeAnimation(m_folder.filePath(QStringLiteral("long.gif")), frames({{QStringLiteral("x"), 60}}));
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    const auto task = std::make_shared<OCRGIFRecognizerTask>(recognizer);
    // The recognitions are counted from zero, so the cancel comes from inside the second one, the
    // reading of frame 15.
    recognizer->onRecognize = [task](int index) {
        if (index == 1)
            task->cancel();
    };
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();

    const RecognitionOutcome outcome = recognize(*task, fileURL(QStringLiteral("long.gif")));

    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The line for frame 30 is still printed before the task notices the cancel; the one for 45 is
    // not.
    EXPECT_EQ(printed, "GIF i = 0\nGIF i = 15\nGIF i = 30\nOCRGIF: Cancelled\n");
    ASSERT_TRUE(outcome.isSuccess());
    // The first frame was read; the second stopped with the cancel.
    EXPECT_EQ(outcome.value().count(QStringLiteral("\n#")), 1) << qPrintable(outcome.value());
    EXPECT_EQ(recognizer->answers().size(), 1);
    // A GIF cancelled midway ends as completed, with a success that carries the text so far. A
    // movie cancelled while it loads ends as cancelled instead.
    EXPECT_EQ(task->state(), OCRVideoRecognizerTaskState::completed);
}

// Quitting cancels the index's recognitions: the frame being read stops then,
// instead of holding the quit until it has been read to its end.
TEST_F(FrameRecognizerTest, ACancelStopsTheFrameBeingRead)
{
    // Both files have more than one frame to sample, 0 and 15 in the GIF and the tick, one second
    // and the end in the movie. Without that, the count of one started recognition below would
    // prove nothing.
    writeAnimation(m_folder.filePath(QStringLiteral("loop.gif")), frames({{QStringLiteral("x"), 30}}));
    writeAnimation(m_folder.filePath(QStringLiteral("talk.mp4")),
                   frames({{QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}}), 1);
    using MakeTask = std::function<std::shared_ptr<OCRMovieTask>(std::shared_ptr<TextRecognizerService>)>;
    // The two tasks take different constructor arguments, so each case brings a function that
    // makes its task from the recogniser of that round.
    const std::pair<const char*, MakeTask> cases[] = {
        {"loop.gif", [](auto recognizer) { return std::make_shared<OCRGIFRecognizerTask>(recognizer); }},
        {"talk.mp4", [](auto recognizer) { return std::make_shared<OCRVideoRecognizerTask>(recognizer, false); }},
    };
    for (const auto& [file, makeTask] : cases) {
        const auto recognizer = std::make_shared<ScriptedRecognizer>();
        recognizer->hold();
        const std::shared_ptr<OCRMovieTask> task = makeTask(recognizer);
        std::promise<RecognitionOutcome> outcome;
        std::future<RecognitionOutcome> ended = outcome.get_future();
        task->recognizeText(fileURL(QString::fromLatin1(file)),
                            [&outcome](const RecognitionOutcome& result) { outcome.set_value(result); });
        // The cancel has to meet a frame that is being read. Sent earlier, it could end the task
        // before its first frame and the test would pass without trying anything.
        ASSERT_TRUE(recognizer->waitForStarted(1)) << file;

        task->cancel();
        // Long enough for any machine; a frame held until released never ends by itself.
        const bool endedByTheCancel = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Released even when the cancel did not end the reading, so that the wait below returns.
        // The callback writes to a promise of this round, which must not be destroyed before it
        // has been called.
        recognizer->release();
        ended.wait();

        EXPECT_TRUE(endedByTheCancel) << file;
        // The held recognition was started but gave no text, and no second frame was begun after
        // it.
        EXPECT_EQ(recognizer->answers(), QStringList{}) << file;
        EXPECT_EQ(recognizer->startedCount(), 1) << file;
    }
}

TEST_F(FrameRecognizerTest, AMovieIsReadAtItsFirstTickEverySecondAndItsEnd)
{
    // The last argument is the frame rate: two pictures at one per second make a movie of two
    // seconds.
    writeAnimation(m_folder.filePath(QStringLiteral("talk.mp4")),
                   frames({{QStringLiteral("Opening slide"), 1}, {QStringLiteral("Closing slide"), 1}}), 1);
    const auto task = std::make_shared<OCRVideoRecognizerTask>(m_recognizer, true);

    const RecognitionOutcome outcome = recognize(*task, fileURL(QStringLiteral("talk.mp4")));

    ASSERT_TRUE(outcome.isSuccess());
    // Two seconds: the tick, one second, and the end, which shows the last frame.
    EXPECT_EQ(outcome.value(), QStringLiteral("\nOpening slide\n\nClosing slide\n\nClosing slide\n"));
    EXPECT_EQ(task->state(), OCRVideoRecognizerTaskState::completed);
}

TEST_F(FrameRecognizerTest, AMovieCancelledWhileLoadingGivesTheEmptyText)
{
    writeAnimation(m_folder.filePath(QStringLiteral("short.mp4")), frames({{QStringLiteral("Hidden"), 1}}), 1);
    const auto task = std::make_shared<OCRVideoRecognizerTask>(m_recognizer, false);
    std::promise<RecognitionOutcome> outcome;

    task->recognizeText(fileURL(QStringLiteral("short.mp4")),
                        [&outcome](const RecognitionOutcome& result) { outcome.set_value(result); });
    // Sent straight after the start, with no wait in between, so that it falls while the movie is
    // still loading.
    task->cancel();

    const RecognitionOutcome result = outcome.get_future().get();
    ASSERT_TRUE(result.isSuccess());
    // A cancel is not an error to the caller: it gets a success with an empty text, and the state
    // alone tells that the task was cancelled.
    EXPECT_EQ(result.value(), QString());
    EXPECT_EQ(task->state(), OCRVideoRecognizerTaskState::cancelled);
}

TEST_F(FrameRecognizerTest, AFileThatIsNoMovieFailsToLoad)
{
    writeFile(m_folder.filePath(QStringLiteral("broken.mp4")), "not a movie at all");
    const auto task = std::make_shared<OCRVideoRecognizerTask>(m_recognizer, true);

    const RecognitionOutcome outcome = recognize(*task, fileURL(QStringLiteral("broken.mp4")));

    ASSERT_TRUE(outcome.isFailure());
    // A file that cannot be loaded is a failure with an error of its own, so a caller can tell it
    // from a movie without text.
    EXPECT_EQ(outcome.error().description, localizedDescription(OCRVideoRecognizerError::cantLoadTracks));
    EXPECT_EQ(task->state(), OCRVideoRecognizerTaskState::failed);
}
