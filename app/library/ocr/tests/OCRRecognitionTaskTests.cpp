/*
 * Runs text and movie recognition operations through an OperationQueue built for one operation at
 * a time, and checks which delegate calls come back, in what order and how often. A task built by
 * the fixture is queued, hands its picture to a real or scripted recogniser, and reports to a
 * recording delegate that turns each call into one string for the tests to compare. Cancelling
 * tests hold a recogniser at a known point first, so that the outcome does not depend on timing.
 * The service container, user defaults and image allocation limit are shared by the whole process,
 * so the fixtures put them back after each test.
 */
#include "app/library/ocr/OCRRecognitionMovieTask.h"
#include "app/library/ocr/OCRRecognitionTextTask.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"
#include "OrvelUI/images/PictureMemory.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <future>

using namespace orvel;
using namespace orvel::testing;

namespace {

// Records every call, from whichever thread makes it.
class RecordingDelegate final : public OCRRecognitionTextTaskDelegate {
public:
    void recognitionTaskDidFinish(const RecognitionOutcome& outcome, const QUrl& url, const QString& hash) override
    {
        // An outcome is flattened to one line, so a single string comparison covers file name,
        // hash and result: a success for shot.png reads "finish shot.png hash-shot.png text:"
        // followed by its text.
        record(QStringLiteral("finish %1 %2 %3")
                   .arg(url.fileName(), hash,
                        outcome.isSuccess() ? QStringLiteral("text:") + outcome.value()
                                            : QStringLiteral("error:") + outcome.error().description));
    }
    void recognitionTaskDidCancel(const QUrl& url) override { record(QStringLiteral("cancel ") + url.fileName()); }
    void recognitionTaskWillDeinit(const QString& taskId) override { record(QStringLiteral("deinit ") + taskId); }

    QStringList calls() const
    {
        // The list is copied under the lock, so a test can search its copy while another thread is
        // still appending.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Succeeds once at least this many calls exist, so a surplus call does not fail here. Tests
    // that care about exact numbers compare or count the list afterwards.
    bool waitForCalls(int count) const
    {
        return processEventsUntil([&] { return calls().size() >= count; }, std::chrono::seconds(30));
    }

private:
    void record(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
};

// A movie recogniser the test finishes by hand.
class ManualMovieTask final : public OCRMovieTask {
public:
    // Keeps the completion instead of answering, which leaves the operation running until the test
    // calls it. A promise accepts one value, so each instance can serve a single recognizeText
    // call.
    void recognizeText(const QUrl&, Completion completion) override { pending.set_value(std::move(completion)); }
    // Counts the request and leaves the completion uncalled, so a test can still deliver an answer
    // after the cancel.
    void cancel() override { ++cancels; }

    // Carries the completion from the thread that starts the operation to the test. Waiting on its
    // future also proves that the operation has started.
    std::promise<Completion> pending;
    std::atomic<int> cancels = 0;
};

class OCRRecognitionTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<SettingsService>(QStringLiteral("settingsService"), m_settings);
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override
    {
        // Both stores outlive the fixture object, so anything left in them would carry over into
        // the next test.
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    QUrl fileURL(const QString& name) const { return QUrl::fromLocalFile(m_folder.filePath(name)); }

    // Without a recogniser argument the task gets the fixture's real TextRecognizer. The file need
    // not exist yet when the task is built, but it must be written before the task is queued.
    std::shared_ptr<OCRRecognitionTextTask> textTask(const QString& name,
                                                     std::shared_ptr<TextRecognizerService> recognizer = nullptr)
    {
        auto task = std::make_shared<OCRRecognitionTextTask>(fileURL(name), QStringLiteral("hash-") + name,
                                                             recognizer ? recognizer : m_recognizer);
        // Set before the task is handed out, so it cannot run in a queue without its calls being
        // recorded.
        task->setDelegate(m_delegate);
        return task;
    }

    std::shared_ptr<Settings> m_settings = std::make_shared<Settings>();
    std::shared_ptr<TextRecognizer> m_recognizer = std::make_shared<TextRecognizer>();
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(OCRRecognitionTaskTest, AnImageFileEndsWithItsTextAndTheOperationIsReleasedOnce)
{
    ASSERT_TRUE(renderedText({QStringLiteral("Release notes")}).save(m_folder.filePath(QStringLiteral("shot.png"))));
    auto task = textTask(QStringLiteral("shot.png"));
    // Read now because the pointer is moved into the queue below and is null afterwards.
    const QString taskId = task->taskId();
    EXPECT_EQ(taskId, taskId.toUpper());
    // The length of a UUID written without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(taskId.size(), 36);
    {
        OperationQueue queue(1);
        // Gives away the test's own reference. Keeping it would hold the task alive and the
        // "deinit" call awaited below would not arrive.
        queue.addOperation(std::move(task));
        queue.waitUntilAllOperationsAreFinished();
    }

    ASSERT_TRUE(m_delegate->waitForCalls(2));
    // Comparing the whole list fixes the order, finish before deinit, and rules out a second call
    // of either kind.
    EXPECT_EQ(m_delegate->calls(), (QStringList{QStringLiteral("finish shot.png hash-shot.png text:Release notes\n"),
                                                QStringLiteral("deinit ") + taskId}));
}

TEST_F(OCRRecognitionTaskTest, FilesThatAreNoImagesEndWithTheirErrors)
{
    // The name ends in .png but the content is plain text, so the error must come from the content
    // and not from the extension.
    writeFile(m_folder.filePath(QStringLiteral("notes.png")), "these are words, not pixels");
    OperationQueue queue(1);
    queue.addOperation(textTask(QStringLiteral("notes.png")));
    queue.waitUntilAllOperationsAreFinished();

    ASSERT_TRUE(m_delegate->waitForCalls(1));
    EXPECT_EQ(m_delegate->calls().first(),
              QStringLiteral("finish notes.png hash-notes.png error:File of %1 isn't image")
                  .arg(fileURL(QStringLiteral("notes.png")).toString()));
}

TEST_F(OCRRecognitionTaskTest, CancellingBeforeTheStartTellsTheCancelOnceAndNoOutcome)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    // With the recogniser held, the first task keeps the queue's one place and the second cannot
    // start.
    recognizer->hold();
    ASSERT_TRUE(filledImage(QSize(8, 8), Qt::red).save(m_folder.filePath(QStringLiteral("first.png"))));
    ASSERT_TRUE(filledImage(QSize(8, 8), Qt::blue).save(m_folder.filePath(QStringLiteral("second.png"))));
    OperationQueue queue(1);
    queue.addOperation(textTask(QStringLiteral("first.png"), recognizer));
    auto waiting = textTask(QStringLiteral("second.png"), recognizer);
    const QString waitingId = waiting->taskId();
    queue.addOperation(waiting);
    // Cancelling any earlier could happen before the first task has reached the recogniser, and
    // the test would no longer have one running and one waiting operation.
    ASSERT_TRUE(recognizer->waitForStarted(1));
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();

    waiting->cancel();
    // Drops the test's reference so that the queue's is the last one and the second task can
    // report its deinit.
    waiting.reset();
    recognizer->release();
    queue.waitUntilAllOperationsAreFinished();

    // Four calls are due: finish and deinit for the first picture, cancel and deinit for the
    // second.
    ASSERT_TRUE(m_delegate->waitForCalls(4));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "OCR Task for second.png might have already been cancelled\n");
    const QStringList calls = m_delegate->calls();
    EXPECT_EQ(calls.count(QStringLiteral("cancel second.png")), 1);
    EXPECT_EQ(calls.filter(QStringLiteral("finish second.png")).size(), 0);
    EXPECT_EQ(calls.count(QStringLiteral("deinit ") + waitingId), 1);
    EXPECT_EQ(calls.filter(QStringLiteral("finish first.png")).size(), 1);
    // The scripted answer names the picture's colour. Red alone shows that the blue second picture
    // did not reach the recogniser.
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
}

TEST_F(OCRRecognitionTaskTest, CancellingARunningImageStopsTheEngineAndTheQueueMovesOn)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    recognizer->hold();
    ASSERT_TRUE(filledImage(QSize(8, 8), Qt::red).save(m_folder.filePath(QStringLiteral("slow.png"))));
    OperationQueue queue(1);
    auto running = textTask(QStringLiteral("slow.png"), recognizer);
    queue.addOperation(running);
    ASSERT_TRUE(recognizer->waitForStarted(1));
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();

    // The recogniser is still held and this test does not call release(), so the wait below ends
    // only if the cancel itself gets the engine to stop.
    running->cancel();
    queue.waitUntilAllOperationsAreFinished();
    // Needed for the second awaited call, the deinit, because the test still shares ownership of
    // the task.
    running.reset();

    ASSERT_TRUE(m_delegate->waitForCalls(2));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "OCR Task (OCR callback) for slow.png might have already been cancelled\n");
    EXPECT_EQ(m_delegate->calls().first(), QStringLiteral("cancel slow.png"));
    EXPECT_EQ(m_delegate->calls().filter(QStringLiteral("finish")).size(), 0);
}

TEST_F(OCRRecognitionTaskTest, AMovieOperationRunsUntilItsRecognizerAnswersAndALateAnswerAfterACancelIsDropped)
{
    const auto finished = std::make_shared<ManualMovieTask>();
    const auto cancelled = std::make_shared<ManualMovieTask>();
    // Neither movie file is written to the folder. ManualMovieTask ignores the URL, so the names
    // matter only for the recorded calls.
    auto first = std::make_shared<OCRRecognitionMovieTask>(fileURL(QStringLiteral("a.mp4")), QStringLiteral("ha"), finished);
    auto second = std::make_shared<OCRRecognitionMovieTask>(fileURL(QStringLiteral("b.gif")), QStringLiteral("hb"), cancelled);
    first->setDelegate(m_delegate);
    second->setDelegate(m_delegate);
    OperationQueue queue(1);
    queue.addOperation(first);
    queue.addOperation(second);

    // Blocks until the queue has started the first operation, which then must count as executing
    // until its completion is called.
    OCRMovieTask::Completion firstCompletion = finished->pending.get_future().get();
    EXPECT_TRUE(first->isExecuting());
    firstCompletion(RecognitionOutcome::success(QStringLiteral("\nslide\n")));
    // The queue runs one operation at a time, so this returns only after the first answer has let
    // the queue move on.
    OCRMovieTask::Completion secondCompletion = cancelled->pending.get_future().get();
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();
    second->cancel();
    queue.waitUntilAllOperationsAreFinished();
    // Answers after the operation has ended. The printed line must appear, and "late" must be
    // missing from the recorded finishes.
    secondCompletion(RecognitionOutcome::success(QStringLiteral("late")));

    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "OCR Video Task (OCR callback) for b.gif might have already been cancelled\n");
    EXPECT_EQ(cancelled->cancels, 1);
    const QStringList calls = m_delegate->calls();
    // The surrounding line breaks of the answer are expected unchanged, so the operation must not
    // trim the text.
    EXPECT_EQ(calls.filter(QStringLiteral("finish")), QStringList{QStringLiteral("finish a.mp4 ha text:\nslide\n")});
    EXPECT_EQ(calls.count(QStringLiteral("cancel b.gif")), 1);
}

namespace {

// Answers with the size of the picture it was handed.
class SizeRecordingRecognizer final : public TextRecognizerService {
public:
    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest&) override
    {
        // A 7680 by 4320 picture yields "7680x4320", which lets the size the engine received
        // travel to the test as ordinary recognised text.
        return TextRecognitionResult::success(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
    }
    using TextRecognizerService::recognizeText;
    void configureRequest(TextRecognitionRequest&, const QStringList&) const override {}
    QString defaultRecognitionLanguage() const override { return QStringLiteral("eng"); }
    QStringList supportedRecognitionLanguages() const override { return {QStringLiteral("eng")}; }
    QList<TextRecognizerLanguage> supportedLanguages() const override { return {}; }
};

// One case of the size test. The name becomes part of the test's name, and passedOver selects
// whether an error or a scaled size is expected.
struct LargePicture {
    const char* name;
    QSize size;
    bool passedOver;
};

// Under the program's own bound on pictures, which lets the user open
// pictures far larger than the text index reads.
class OCRRecognitionTaskLargePicture : public OCRRecognitionTaskTest,
                                       public ::testing::WithParamInterface<LargePicture> {
protected:
    void SetUp() override
    {
        OCRRecognitionTaskTest::SetUp();
        PictureMemory::allowPicturesThatFit();
    }
    void TearDown() override
    {
        QImageReader::setAllocationLimit(m_earlierBound);
        OCRRecognitionTaskTest::TearDown();
    }

    // Initialised while the fixture is constructed, before SetUp changes the bound, so TearDown
    // can restore the earlier value.
    const int m_earlierBound = QImageReader::allocationLimit();
};

} // namespace

// A picture larger than a screen reaches the engine scaled down to an 8K
// screen's pixels, its proportions kept; one too large to decode is passed
// over without being decoded, and its file keeps an empty text.
TEST_P(OCRRecognitionTaskLargePicture, IsReadAtNoMorePixelsThanRecognitionNeeds)
{
    const QSize size = GetParam().size;
    {
        // One bit a pixel, so that the test's own picture is small.
        QImage picture(size, QImage::Format_Mono);
        // In a one-bit format this sets each pixel to colour index 1. The largest case, 16000 by
        // 9000, takes about 18 MB this way.
        picture.fill(1);
        ASSERT_TRUE(picture.save(m_folder.filePath(QStringLiteral("large.png"))));
    }
    OperationQueue queue(1);
    queue.addOperation(textTask(QStringLiteral("large.png"), std::make_shared<SizeRecordingRecognizer>()));
    queue.waitUntilAllOperationsAreFinished();

    // One call is enough, since a finish is expected ahead of the deinit.
    ASSERT_TRUE(m_delegate->waitForCalls(1));
    const QString call = m_delegate->calls().first();
    const QString prefix = QStringLiteral("finish large.png hash-large.png ");
    ASSERT_TRUE(call.startsWith(prefix)) << call.toStdString();
    if (GetParam().passedOver) {
        EXPECT_EQ(call.mid(prefix.size()), QStringLiteral("error:The picture is too large to read"));
        return;
    }
    const QStringList handed = call.mid(prefix.size() + QStringLiteral("text:").size()).split(QLatin1Char('x'));
    ASSERT_EQ(handed.size(), 2) << call.toStdString();
    const qint64 width = handed[0].toLongLong();
    const qint64 height = handed[1].toLongLong();
    const qint64 screen = qint64(7680) * 4320;
    EXPECT_LE(width * height, screen);
    // The lower limit catches pictures shrunk more than needed. Multiplying before dividing
    // matters in integer arithmetic: 33177600 * 99 / 100 gives 32845824, whereas 99 / 100 alone is
    // 0.
    EXPECT_GE(width * height, screen * 99 / 100);
    // For 12000 by 4000 the ratio is 3. Scaling both sides by about 0.831 gives roughly 9976 by
    // 3325, which stays within the tolerance despite rounding to whole pixels.
    EXPECT_NEAR(double(width) / double(height), double(size.width()) / double(size.height()), 0.01);
}

// The first case lies exactly on the pixel bound, the next two exceed it with opposite shapes, and
// the last is the one to be refused. GoogleTest accepts only letters, digits and underscores in
// these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Sizes, OCRRecognitionTaskLargePicture,
    ::testing::Values(LargePicture{"AnEightKScreenAsItIs", QSize(7680, 4320), false},
                      LargePicture{"Wide", QSize(12000, 4000), false},
                      LargePicture{"Tall", QSize(1920, 30000), false},
                      LargePicture{"TooLarge", QSize(16000, 9000), true}),
    [](const ::testing::TestParamInfo<LargePicture>& sample) { return std::string(sample.param.name); });
