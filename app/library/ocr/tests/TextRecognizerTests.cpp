#include "app/library/LibraryServices.h"
#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "Platform/dispatch/ThreadPriority.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ThreadPriorities.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include <linux/ioprio.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// The recogniser with the real settings of the test's home.
class TextRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<SettingsService>(QStringLiteral("settingsService"), m_settings);
    }
    void TearDown() override
    {
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    std::shared_ptr<Settings> m_settings = std::make_shared<Settings>();
    TextRecognizer m_recognizer{m_settings};
};

// A screen of two columns of many lines, large enough to be shared between
// engines, and its text as the recogniser gives it.
struct TwoColumnScreen {
    QImage picture;
    QString text;
};

TwoColumnScreen twoColumnScreen()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QStringList left;
    QStringList right;
    for (int row = 0; row < 30; ++row) {
        left.append(QStringLiteral("Left column line %1").arg(row + 1));
        right.append(QStringLiteral("Right column line %1").arg(row + 1));
    }
    QPainter painter(&screen);
    painter.drawImage(0, 0, renderedText(left, 16, 700));
    painter.drawImage(1100, 0, renderedText(right, 16, 700));
    painter.end();
    return {screen, left.join(QLatin1Char('\n')) + QLatin1Char('\n') + right.join(QLatin1Char('\n')) + QLatin1Char('\n')};
}

// Counts the calls of the engines' all-ended handler for one test.
std::atomic<int> allEndedCalls = 0;
class AllEndedCountForTest {
public:
    AllEndedCountForTest() : m_before(TesseractEngine::setAllEndedHandler([] { ++allEndedCalls; })) {}
    ~AllEndedCountForTest() { TesseractEngine::setAllEndedHandler(m_before); }
    AllEndedCountForTest(const AllEndedCountForTest&) = delete;
    AllEndedCountForTest& operator=(const AllEndedCountForTest&) = delete;

private:
    TesseractEngine::AllEndedHandler* const m_before;
};

// A reading of the two-column screen on a thread of its own, and then one of
// a short note on the same thread; what the thread had started meanwhile is
// noted right after the first, since the thread's worker ends with it.
struct ReadingOnAThread {
    std::atomic<pid_t> threadId = 0;
    std::optional<TextRecognitionResult> first;
    QList<pid_t> childrenAfterFirst;
    std::optional<TextRecognitionResult> next;
};

// Runs the readings, and meanwhile, once the thread's worker has started,
// does what the test does to it; false when no worker started.
bool readOnAThread(TextRecognizer& recognizer, TextRecognitionRequest& request, ReadingOnAThread& reading,
                   const std::function<void(pid_t worker)>& whileReading)
{
    const QImage screen = twoColumnScreen().picture;
    std::thread thread([&] {
        reading.threadId = currentThreadId();
        reading.first = recognizer.recognizeText(screen, request);
        reading.childrenAfterFirst = childProcessesOf(currentThreadId());
        reading.next = recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")}));
    });
    QList<pid_t> workers;
    const bool started = processEventsUntil(
        [&] {
            workers = reading.threadId ? childProcessesOf(reading.threadId) : QList<pid_t>();
            return !workers.isEmpty();
        },
        std::chrono::seconds(20));
    if (started)
        whileReading(workers.first());
    thread.join();
    return started;
}

// Whether this process maps a file whose path holds any of the names.
QStringList mappedFilesNamed(const QStringList& names)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        for (const QString& name : names) {
            if (line.contains(name.toUtf8()) && !found.contains(QString::fromUtf8(line)))
                found.append(QString::fromUtf8(line));
        }
    }
    return found;
}

} // namespace

TEST_F(TextRecognizerTest, ReadsEachLineInReadingOrderFollowedByALineFeed)
{
    const TextRecognitionResult result =
        m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report"), QStringLiteral("Invoice total")}));

    ASSERT_TRUE(result.isSuccess()) << qPrintable(result.error().localizedDescription());
    EXPECT_EQ(result.value(), QStringLiteral("Quarterly report\nInvoice total\n"));
}

TEST_F(TextRecognizerTest, SmallScreenTextIsEnlargedBeforeReading)
{
    const TextRecognitionResult result = m_recognizer.recognizeText(
        renderedText({QStringLiteral("Meeting notes: contact the team today")}, 9, 400));

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QStringLiteral("Meeting notes: contact the team today\n"));
}

TEST_F(TextRecognizerTest, AFullScreenIsReadBlockByBlockInReadingOrder)
{
    const TwoColumnScreen screen = twoColumnScreen();

    const TextRecognitionResult result = m_recognizer.recognizeText(screen.picture);

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), screen.text);
}

// Every engine a recognition started, the helpers' too, ends once idle for
// the idle time, with the worker that held them, and the all-ended handler
// runs; the next recognition starts one again.
TEST_F(TextRecognizerTest, IdleEnginesEndAfterTheIdleTimeAndTheNextRecognitionStartsAgain)
{
    const IdleTimeForTest idleTime(std::chrono::milliseconds(300));
    const AllEndedCountForTest allEnded;
    const TwoColumnScreen screen = twoColumnScreen();
    ASSERT_TRUE(m_recognizer.recognizeText(screen.picture).isSuccess());
    EXPECT_GT(TesseractEngine::startedCount(), 1);
    EXPECT_EQ(childProcessesOf(currentThreadId()).size(), 1);

    EXPECT_TRUE(processEventsUntil([] { return TesseractEngine::startedCount() == 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(processEventsUntil([] { return allEndedCalls > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(childProcessesOf(currentThreadId()), QList<pid_t>());

    const TextRecognitionResult again = m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")}));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.value(), QStringLiteral("Quarterly report\n"));
    EXPECT_GE(TesseractEngine::startedCount(), 1);
}

// Run by the test below in a process of its own, where no engine was made yet.
TEST_F(TextRecognizerTest, DISABLED_FirstEngineMadeInTheBackgroundChild)
{
    std::thread background([this] {
        lowerCurrentThreadToBackgroundPriority();
        ASSERT_TRUE(m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")})).isSuccess());
    });
    background.join();
    processEventsFor(std::chrono::milliseconds(100));

    for (const pid_t thread : processThreadIds())
        EXPECT_EQ(threadPriority(thread).nice, 0) << "thread " << thread;
}

// Whichever thread makes the first engine, the thread that ends idle engines
// runs at normal priority: at idle priority a busy machine would hold it off,
// and the engines' memory with it.
TEST(TextEngineRelease, RunsAtNormalPriorityWhenABackgroundThreadMadeTheFirstEngine)
{
    const ChildTest child = ChildTest::run(QStringLiteral("TextRecognizerTest.DISABLED_FirstEngineMadeInTheBackgroundChild"),
                                           QProcessEnvironment::systemEnvironment());
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// The engine reads in a worker process: the program never maps Tesseract,
// its picture library or the worker, not even while the worker is warm.
// (OpenMP's library comes with Qt Core's hashing library all the same.)
TEST_F(TextRecognizerTest, TheProgramMapsNothingOfTheEngineWhileItsWorkerReads)
{
    const TextRecognitionResult result = m_recognizer.recognizeText(renderedText({QStringLiteral("Invoice total")}));

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QStringLiteral("Invoice total\n"));
    EXPECT_EQ(childProcessesOf(currentThreadId()).size(), 1);
    EXPECT_EQ(mappedFilesNamed({QStringLiteral("tesseract"), QStringLiteral("lept"), QStringLiteral("OrvelTextEngine")}),
              QStringList());
}

// A cancel from another thread ends the worker mid-reading: the reading
// answers at once, nothing of the worker is left, not even a zombie, and the
// thread's next reading starts a new worker.
TEST_F(TextRecognizerTest, ACancelMidReadingEndsTheWorkerAndTheNextReadingStartsAnother)
{
    TextRecognitionRequest request;
    ReadingOnAThread reading;

    ASSERT_TRUE(readOnAThread(m_recognizer, request, reading, [&](pid_t) { request.cancel(); }));

    ASSERT_TRUE(reading.first && reading.first->isFailure());
    EXPECT_EQ(reading.first->error(),
              TextRecognizerError::recognizeTextRequestError(QStringLiteral("The text recognition was cancelled")));
    EXPECT_EQ(reading.childrenAfterFirst, QList<pid_t>());
    ASSERT_TRUE(reading.next && reading.next->isSuccess());
    EXPECT_EQ(reading.next->value(), QStringLiteral("Quarterly report\n"));
}

// A worker that dies mid-reading costs that picture alone: it is unreadable,
// the dead worker is reaped, and the next picture reads in a new worker.
TEST_F(TextRecognizerTest, AWorkerKilledMidReadingLeavesThePictureUnreadableAndTheNextReads)
{
    TextRecognitionRequest request;
    ReadingOnAThread reading;
    pid_t killed = 0;

    ASSERT_TRUE(readOnAThread(m_recognizer, request, reading, [&](pid_t worker) {
        killed = worker;
        kill(worker, SIGKILL);
    }));

    ASSERT_TRUE(reading.first && reading.first->isFailure());
    EXPECT_EQ(reading.first->error(), TextRecognizerError::recognizeTextRequestError(
                                          QStringLiteral("The text recognition engine failed to read the picture")));
    EXPECT_FALSE(reading.childrenAfterFirst.contains(killed));
    ASSERT_TRUE(reading.next && reading.next->isSuccess());
    EXPECT_EQ(reading.next->value(), QStringLiteral("Quarterly report\n"));
}

// Run by the test below in a process of its own: a thread that stays, as a
// queue's does, holds a warm worker while the program ends.
TEST_F(TextRecognizerTest, DISABLED_EndsWhileAThreadHoldsAWarmWorkerChild)
{
    const IdleTimeForTest keptWarm(std::chrono::hours(1));
    static std::atomic<pid_t> worker = 0;
    std::thread([this] {
        if (m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")})).isSuccess())
            worker = childProcessesOf(currentThreadId()).value(0, -1);
        for (;;)
            pause();
    }).detach();

    ASSERT_TRUE(processEventsUntil([] { return worker != 0; }, std::chrono::seconds(60)));
    ASSERT_GT(worker, 0);
    std::printf("worker %d\n", int(worker));
}

// The program's end ends its workers, whichever thread holds them.
TEST(TextEngineWorkers, EndWithTheProgram)
{
    const ChildTest child = ChildTest::run(QStringLiteral("TextRecognizerTest.DISABLED_EndsWhileAThreadHoldsAWarmWorkerChild"),
                                           QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(child.passed) << child.output.toStdString();
    const QRegularExpressionMatch printed = QRegularExpression(QStringLiteral("worker (\\d+)")).match(child.output);
    ASSERT_TRUE(printed.hasMatch()) << child.output.toStdString();

    // Gone, or a zombie its new parent has not reaped yet.
    const QString stat = QStringLiteral("/proc/%1/stat").arg(printed.captured(1));
    EXPECT_TRUE(processEventsUntil(
        [&] {
            QFile file(stat);
            if (!file.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = file.readAll();
            return !line.contains("(OrvelTextEngine)") || line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
        },
        std::chrono::seconds(30)));
}

namespace {

struct WorkerPriorityCase {
    const char* name;
    bool background;
    int nice;
    bool idleDiskClass;
};

class TextEngineWorkerPriority : public TextRecognizerTest, public ::testing::WithParamInterface<WorkerPriorityCase> {};

} // namespace

// The worker takes the priority of the thread that reads: the index's
// background thread gets one that never holds up the user's work, the user's
// own recognition one at normal priority.
TEST_P(TextEngineWorkerPriority, TheWorkerRunsAtThePriorityOfTheThreadThatReads)
{
    const WorkerPriorityCase& sample = GetParam();
    std::optional<TextRecognitionResult> result;
    QList<ThreadPriority> workers;

    std::thread thread([&] {
        if (sample.background)
            lowerCurrentThreadToBackgroundPriority();
        result = m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")}));
        for (const pid_t worker : childProcessesOf(currentThreadId()))
            workers.append(processPriority(worker));
    });
    thread.join();

    ASSERT_TRUE(result && result->isSuccess());
    ASSERT_EQ(workers.size(), 1);
    EXPECT_EQ(workers.first().nice, sample.nice);
    EXPECT_EQ(workers.first().ioClass == IOPRIO_CLASS_IDLE, sample.idleDiskClass);
}

INSTANTIATE_TEST_SUITE_P(Threads, TextEngineWorkerPriority,
                         ::testing::Values(WorkerPriorityCase{"Background", true, 19, true},
                                           WorkerPriorityCase{"User", false, 0, false}),
                         [](const ::testing::TestParamInfo<WorkerPriorityCase>& sample) { return sample.param.name; });

// With an idle time far shorter than a reading, no engine is ended while it
// reads: the text comes whole.
TEST_F(TextRecognizerTest, AnEngineIsNeverEndedWhileItReads)
{
    const IdleTimeForTest idleTime(std::chrono::milliseconds(1));
    const TwoColumnScreen screen = twoColumnScreen();

    const TextRecognitionResult result = m_recognizer.recognizeText(screen.picture);

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), screen.text);
}

TEST_F(TextRecognizerTest, PicturesWithoutTextGiveTheEmptyTextAndNoError)
{
    QImage shapes(640, 360, QImage::Format_ARGB32);
    shapes.fill(Qt::transparent);
    QPainter painter(&shapes);
    painter.setBrush(QColor(40, 90, 200));
    painter.drawEllipse(60, 40, 300, 220);
    painter.drawRect(420, 80, 160, 160);
    painter.end();

    const TextRecognitionResult result = m_recognizer.recognizeText(shapes);

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QString());
}

TEST_F(TextRecognizerTest, APictureWithoutPixelsIsAnError)
{
    const TextRecognitionResult result = m_recognizer.recognizeText(QImage());

    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error(), TextRecognizerError::cantGetCGImage());
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("The picture could not be read for text recognition."));
}

TEST_F(TextRecognizerTest, ACancelledRequestEndsWithAnErrorInsteadOfText)
{
    TextRecognitionRequest request;
    request.cancel();

    const TextRecognitionResult result = m_recognizer.recognizeText(renderedText({QStringLiteral("Never read")}), request);

    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind(), TextRecognizerError::Kind::recognizeTextRequestError);
}

TEST_F(TextRecognizerTest, TheChosenLanguageIsUsedOnlyWhileItIsInstalled)
{
    m_settings->ocrLanguageSelected().set(QStringLiteral("en-US"));
    TextRecognitionRequest request;

    const TextRecognitionResult result = m_recognizer.recognizeText(renderedText({QStringLiteral("Fallback works")}), request);

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QStringLiteral("Fallback works\n"));
    EXPECT_EQ(request.recognitionLanguages(), QStringList{QStringLiteral("eng")});
    EXPECT_EQ(request.recognitionLevel(), TextRecognitionLevel::accurate);
}

TEST_F(TextRecognizerTest, TheServiceReadsOnAfterTheProgramsServicesWentAtItsEnd)
{
    // The text index's first reading may still run when the program ends and
    // its services go: it used to look the settings up only then, and the
    // look-up of a service that had gone stopped the program.
    registerLibraryServices();
    const auto recognizer = ServiceContainer::shared().resolve<TextRecognizerService>(QStringLiteral("textRecognizerService"));
    ServiceContainer::shared().removeAll();
    TextRecognitionRequest request;

    const TextRecognitionResult result = recognizer->recognizeText(renderedText({QStringLiteral("Read at the end")}), request);

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QStringLiteral("Read at the end\n"));
    EXPECT_EQ(request.recognitionLanguages(), QStringList{QStringLiteral("eng")});
}

TEST_F(TextRecognizerTest, WithoutLanguageDataTheEngineCannotStartAndSaysWhy)
{
    QTemporaryDir emptyData;
    qputenv("TESSDATA_PREFIX", emptyData.path().toUtf8());
    ::testing::internal::CaptureStdout();

    const TextRecognitionResult result = m_recognizer.recognizeText(renderedText({QStringLiteral("Nothing")}));

    const std::string printed = ::testing::internal::GetCapturedStdout();
    qunsetenv("TESSDATA_PREFIX");
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind(), TextRecognizerError::Kind::engineUnavailable);
    EXPECT_NE(printed.find("can't start"), std::string::npos) << printed;
}

TEST_F(TextRecognizerTest, ListsTheInstalledLanguagesWithEnglishAsTheDefault)
{
    const QStringList languages = m_recognizer.supportedRecognitionLanguages();

    EXPECT_TRUE(languages.contains(QStringLiteral("eng")));
    EXPECT_FALSE(languages.contains(QStringLiteral("osd")));
    EXPECT_EQ(m_recognizer.defaultRecognitionLanguage(), QStringLiteral("eng"));
    EXPECT_TRUE(m_recognizer.supportedLanguages().contains(TextRecognizerLanguage(QStringLiteral("eng"))));
}

namespace {

struct LanguageCase {
    const char* code;
    const char* name;
    const char* emoji; // empty: none
};

class TextRecognizerLanguageNames : public ::testing::TestWithParam<LanguageCase> {};

} // namespace

TEST_P(TextRecognizerLanguageNames, NamesTheLanguageInEnglishWithAFlagWhereOneIsKnown)
{
    const LanguageCase& sample = GetParam();
    const TextRecognizerLanguage language(QString::fromUtf8(sample.code));

    EXPECT_EQ(language.code, QString::fromUtf8(sample.code));
    EXPECT_EQ(language.localizedString, QString::fromUtf8(sample.name));
    const std::optional<QString> emoji =
        *sample.emoji ? std::optional(QString::fromUtf8(sample.emoji)) : std::nullopt;
    EXPECT_EQ(language.languageEmoji, emoji);
}

INSTANTIATE_TEST_SUITE_P(Codes, TextRecognizerLanguageNames,
                         ::testing::Values(LanguageCase{"eng", "English", ""}, LanguageCase{"deu", "German", ""},
                                           LanguageCase{"en-US", "English", "\U0001F1FA\U0001F1F8"},
                                           LanguageCase{"chi_sim", "Chinese simplified", "\U0001F1E8\U0001F1F3"},
                                           LanguageCase{"chi_tra_vert", "Chinese traditional", "\U0001F1E8\U0001F1F3"},
                                           LanguageCase{"zh-Hant", "Chinese traditional", "\U0001F1E8\U0001F1F3"},
                                           LanguageCase{"yue-Hans", "Cantonese simplified", "\U0001F1E8\U0001F1F3"},
                                           LanguageCase{"srp_latn", "Serbian", ""},
                                           LanguageCase{"xqz", "Unrecognized", ""}),
                         [](const ::testing::TestParamInfo<LanguageCase>& sample) {
                             std::string name = sample.param.code;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(TextRecognizerError, NamesTheWholeFileURLOfAFileThatIsNoImage)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/me/Pictures/Orvel/not a picture.png"));

    EXPECT_EQ(TextRecognizerError::fileIsntImage(file).localizedDescription(),
              QStringLiteral("File of file:///home/me/Pictures/Orvel/not%20a%20picture.png isn't image"));
}
