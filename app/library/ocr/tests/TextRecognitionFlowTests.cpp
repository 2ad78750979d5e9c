/*
 * Drives a TextRecognitionFlowManager from a picture to what the user sees: text on the clipboard,
 * a notification or an error alert. The fixture's tests first register a recogniser in the shared
 * service container, then make the flow and hand it pictures. recognizeText returns before the
 * outcome is known, so they run the event loop until the recording services have seen it, and only
 * then check the clipboard. The last two tests are a pair, the second running the first in a child
 * process, because what they check happens as a process ends.
 */
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"
#include "app/testing/FixedTextRecognizer.h"

#include "Platform/testing/ChildTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace orvel;
using namespace orvel::testing;

namespace {

// The flow with recording notifications and alerts, and the X clipboard.
class TextRecognitionFlowTest : public ::testing::Test {
protected:
    // No recogniser is registered here: a test picks its own through useRecognizer before it makes
    // the flow.
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<SettingsService>(QStringLiteral("settingsService"), m_settings);
        container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), m_notifications);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        // A marker: tests where nothing may be copied expect to find it unchanged.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // The container and the standard defaults are shared by the whole process, so what one test
    // leaves there would reach the next.
    void TearDown() override
    {
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    // Registers under the interface type, so that the real recogniser and the scripted ones can
    // stand under the same key.
    void useRecognizer(std::shared_ptr<TextRecognizerService> recognizer)
    {
        ServiceContainer::shared().registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                                           std::move(recognizer));
    }

    // Keeps the order and any repeats, so comparing the whole list also catches a notification too
    // many.
    QList<NotificationType::Kind> shownKinds() const
    {
        QList<NotificationType::Kind> kinds;
        for (const auto& [type, url] : m_notifications->shown)
            kinds.append(type.kind());
        return kinds;
    }

    std::shared_ptr<Settings> m_settings = std::make_shared<Settings>();
    std::shared_ptr<RecordingNotifications> m_notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<RecordingAlerts> m_alerts = std::make_shared<RecordingAlerts>();
};

} // namespace

TEST_F(TextRecognitionFlowTest, CopiesTheReadTextAsItIsAndThenSaysSo)
{
    useRecognizer(std::make_shared<TextRecognizer>());
    TextRecognitionFlowManager flow;
    ::testing::internal::CaptureStdout();

    flow.recognizeText(renderedText({QStringLiteral("Confidential budget")}));

    // The real engine reads here, hence the longer limit than in the tests with fixed texts.
    ASSERT_TRUE(processEventsUntil([&] { return !m_notifications->shown.isEmpty(); }, std::chrono::seconds(30)));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The line feed is the one the recogniser puts after each line; the flow doesn't trim it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Confidential budget\n"));
    EXPECT_EQ(shownKinds(), QList{NotificationType::Kind::textRecognized});
    EXPECT_EQ(m_notifications->shown.first().second, QUrl());
    // What was read may be private: it never goes to the output or the log.
    EXPECT_EQ(printed.find("Confidential"), std::string::npos) << printed;
    EXPECT_TRUE(m_alerts->errors.isEmpty());
}

TEST_F(TextRecognitionFlowTest, PaddingIsCopiedWithTheTextAndBlankTextCopiesNothing)
{
    useRecognizer(std::make_shared<FixedTextRecognizer>(QStringList{QStringLiteral("  indented\n"), QStringLiteral(" \n\t\n")}));
    TextRecognitionFlowManager flow;

    flow.recognizeText(filledImage(QSize(10, 10), Qt::white));
    // Waiting for the first outcome before asking again lets the clipboard be checked between the
    // two.
    ASSERT_TRUE(processEventsUntil([&] { return m_notifications->shown.size() == 1; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("  indented\n"));

    flow.recognizeText(filledImage(QSize(10, 10), Qt::white));
    ASSERT_TRUE(processEventsUntil([&] { return m_notifications->shown.size() == 2; }));
    // The second text holds only spaces, a tab and line feeds: it is announced as not recognised,
    // and the earlier copy stays instead of being replaced by blanks.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("  indented\n"));
    EXPECT_EQ(shownKinds(), (QList{NotificationType::Kind::textRecognized, NotificationType::Kind::textNotRecognized}));
}

TEST_F(TextRecognitionFlowTest, RecognitionsAreCopiedInTheOrderTheyWereAskedFor)
{
    useRecognizer(std::make_shared<FixedTextRecognizer>(QStringList{QStringLiteral("first\n"), QStringLiteral("second\n")}));
    TextRecognitionFlowManager flow;

    flow.recognizeText(filledImage(QSize(10, 10), Qt::white));
    flow.recognizeText(filledImage(QSize(10, 10), Qt::white));

    // The clipboard keeps only the latest copy, so both outcomes must be in before it is read;
    // "first" found there would mean that the order was reversed.
    ASSERT_TRUE(processEventsUntil([&] { return m_notifications->shown.size() == 2; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second\n"));
}

TEST_F(TextRecognitionFlowTest, FailuresAreShownAsErrorAlertsWithoutANotification)
{
    useRecognizer(std::make_shared<FixedTextRecognizer>(QStringList{QStringLiteral("words\n")}));
    // The function given to the flow takes the place of the clipboard copy; answering false plays
    // a clipboard that refuses the text.
    TextRecognitionFlowManager refusingClipboard([](const QString&) { return false; });

    refusingClipboard.recognizeText(QImage());
    refusingClipboard.recognizeText(filledImage(QSize(10, 10), Qt::white));

    ASSERT_TRUE(processEventsUntil([&] { return m_alerts->errors.size() == 2; }));
    // One alert for each picture, in the order asked: the null image has nothing to read, while
    // the second is read and fails only at the copy.
    EXPECT_EQ(m_alerts->errors, (QStringList{QStringLiteral("Can't get image from selection area"),
                                             QStringLiteral("The text was recognized but can't be copied to the clipboard. "
                                                            "Please try to restart Orvel or your machine.")}));
    EXPECT_TRUE(m_notifications->shown.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(TextRecognitionFlowTest, AnEngineErrorIsShownWithItsDescription)
{
    useRecognizer(std::make_shared<TextRecognizer>());
    QTemporaryDir emptyData;
    // Tesseract looks for its language data in the folder this variable names, so an empty folder
    // keeps the engine from starting.
    qputenv("TESSDATA_PREFIX", emptyData.path().toUtf8());
    TextRecognitionFlowManager flow;

    flow.recognizeText(renderedText({QStringLiteral("Unread")}));

    ASSERT_TRUE(processEventsUntil([&] { return !m_alerts->errors.isEmpty(); }, std::chrono::seconds(30)));
    // Unset only after the alert has come: the reading runs on after recognizeText returns, and
    // could otherwise still find the real language data.
    qunsetenv("TESSDATA_PREFIX");
    EXPECT_TRUE(m_alerts->errors.first().contains(QStringLiteral("can't start")));
    EXPECT_TRUE(m_notifications->shown.isEmpty());
}

TEST_F(TextRecognitionFlowTest, NothingIsShownOrCopiedOnceTheOwnerIsGone)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    // Held before the flow gets it, so the first reading can't finish while the flow still exists.
    recognizer->hold();
    useRecognizer(recognizer);
    {
        TextRecognitionFlowManager flow;
        flow.recognizeText(filledImage(QSize(10, 10), Qt::red));
        flow.recognizeText(filledImage(QSize(10, 10), Qt::blue));
        // Makes sure that the flow goes away with one reading running and the other still waiting
        // its turn.
        ASSERT_TRUE(recognizer->waitForStarted(1));
    }
    // Gives a late result the time to arrive, as it would come through the event loop.
    orvel::testing::processEventsFor(std::chrono::milliseconds(200));

    // Still 1 of the 2 asked for: the waiting picture is dropped with the flow, not read after it.
    EXPECT_EQ(recognizer->startedCount(), 1);
    EXPECT_TRUE(m_notifications->shown.isEmpty());
    EXPECT_TRUE(m_alerts->errors.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// Printed by the child and searched for by its parent, so both must use this one text.
const char* const flowOutlivedTheApplication = "The flow outlived the application object";

// Run by the test below in a process of its own, which ends with the
// recognition still held. Once the application object has gone, at the
// process's end, nothing of the flow may hold the recogniser any more.
TEST_F(TextRecognitionFlowTest, DISABLED_AFlowLetGoWhileReadingEndsWithTheApplicationChild)
{
    // Static, so that it outlives the fixture and the handler below can reach it without a
    // capture, which std::atexit's plain function pointer doesn't allow. Exit handlers run in
    // reverse order of registration, so this one, registered after the pointer was made, runs
    // before the pointer is destroyed.
    static std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    std::atexit([] {
        // The static pointer itself counts as 1, and TearDown has emptied the container by now, so
        // a count of 2 means that something else still holds the recogniser.
        if (recognizer.use_count() > 1)
            std::printf("%s\n", flowOutlivedTheApplication);
    });
    recognizer->hold();
    useRecognizer(recognizer);
    auto flow = std::make_unique<TextRecognitionFlowManager>();
    flow->recognizeText(filledImage(QSize(10, 10), Qt::red));
    TextRecognitionFlowManager::finishAfterOwnerGoes(std::move(flow));
    // Without this wait the process could end before the reading has begun, and the case would not
    // be met.
    ASSERT_TRUE(recognizer->waitForStarted(1));
}

// The program quits while the editor's reading, let go of, still runs: the
// reading is stopped as the application object goes, and nothing is left
// behind (the sanitizers report any leak at the child's end).
TEST(TextRecognitionFlowAtQuitTest, AFlowLetGoWhileReadingEndsWithTheApplication)
{
    // The child is chosen by its full suite and test name, so renaming that test means changing
    // this string too.
    const ChildTest child = ChildTest::run(
        QStringLiteral("TextRecognitionFlowTest.DISABLED_AFlowLetGoWhileReadingEndsWithTheApplicationChild"),
        QProcessEnvironment::systemEnvironment());
    EXPECT_TRUE(child.passed) << child.output.toStdString();
    // The exit handler prints after the child's test has already ended, too late to fail it, so
    // the output has to be searched as well.
    EXPECT_FALSE(child.output.contains(QLatin1String(flowOutlivedTheApplication))) << child.output.toStdString();
}
