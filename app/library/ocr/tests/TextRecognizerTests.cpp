#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "Platform/dispatch/ThreadPriority.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ResidentPages.h"
#include "Platform/testing/ThreadPriorities.h"

#include <QPainter>

#include <algorithm>
#include <cctype>
#include <thread>

#include <sched.h>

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
    TextRecognizer m_recognizer;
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
// the idle time, and the next recognition starts one again.
TEST_F(TextRecognizerTest, IdleEnginesEndAfterTheIdleTimeAndTheNextRecognitionStartsAgain)
{
    const IdleTimeForTest idleTime(std::chrono::milliseconds(300));
    const TwoColumnScreen screen = twoColumnScreen();
    ASSERT_TRUE(m_recognizer.recognizeText(screen.picture).isSuccess());
    EXPECT_GT(TesseractEngine::startedCount(), 1);

    EXPECT_TRUE(processEventsUntil([] { return TesseractEngine::startedCount() == 0; }, std::chrono::seconds(10)));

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

// Tesseract can't be unloaded: once the last engine has ended, its code (and
// the engine's) no longer stays resident, and the next recognition reads it
// again.
TEST_F(TextRecognizerTest, OnceTheLastEngineEndsTheCodeOfTheEngineNoLongerStaysResident)
{
    const IdleTimeForTest idleTime(std::chrono::milliseconds(300));
    const auto residentCode = [] {
        return residentCodeBytes(QStringLiteral("libtesseract.so")) + residentCodeBytes(QStringLiteral("OrvelTextEngine.so"));
    };
    ASSERT_TRUE(m_recognizer.recognizeText(renderedText({QStringLiteral("Quarterly report")})).isSuccess());
    const qint64 whileWarm = residentCode();
    ASSERT_GT(whileWarm, 1024 * 1024);

    EXPECT_TRUE(processEventsUntil([] { return TesseractEngine::startedCount() == 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(processEventsUntil([&] { return residentCode() < whileWarm / 4; }, std::chrono::seconds(10)))
        << residentCode() << " of " << whileWarm << " bytes stayed";

    const TextRecognitionResult again = m_recognizer.recognizeText(renderedText({QStringLiteral("Invoice total")}));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.value(), QStringLiteral("Invoice total\n"));
}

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
