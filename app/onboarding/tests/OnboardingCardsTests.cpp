/*
 * Drives the onboarding's cards as real windows on the X server: the step cards shown beside a
 * captured area and the permission cards. A test asks Onboarding for a card, finds it among the
 * application's top-level windows, clicks or types through the X server, and waits on the event
 * loop for the outcome. It then checks titles, positions, the fake account and the recorded
 * analytics. Finished steps are kept in the user defaults, outside the Onboarding object, so the
 * fixture clears them before and after each test; left in place, they would change which card
 * comes first.
 */
#include "app/onboarding/CardPlacement.h"
#include "app/onboarding/CardWindow.h"
#include "app/onboarding/Onboarding.h"

#include "app/core/NotificationNames.h"
#include "app/core/settings/InputSettings.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/RecordingAnalytics.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;
namespace XInput = testing::XInput;

// Expected texts go through the same string table as the cards, so a test names a key and does not
// depend on the wording.
QString text(const char* key)
{
    return Strings::text(QLatin1String(key));
}

// Qt lists hidden top-level widgets too, so visibility is checked: a card that was closed but not
// yet deleted does not count. The order of the list means nothing.
QList<CardWindow*> cardsOnScreen()
{
    QList<CardWindow*> cards;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<CardWindow*>(window); card && card->isVisible())
            cards.append(card);
    return cards;
}

// The one card on screen, once it is exposed; none when there is not exactly one.
CardWindow* theCardOnScreen()
{
    if (!processEventsUntil([] { return cardsOnScreen().size() == 1; }))
        return nullptr;
    CardWindow* card = cardsOnScreen().front();
    // A click goes to whatever the X server shows at that point, so a card is handed out only
    // after its window is really there.
    return QTest::qWaitForWindowExposed(card) ? card : nullptr;
}

// The title is what the tests tell the cards apart by.
QString titleOf(const CardWindow* card)
{
    return card->viewController()->titleLabel()->text();
}

// Clicks the button where it shows on the X server, as a person would.
void press(const QWidget* button)
{
    XInput::click(button->mapToGlobal(button->rect().center()));
}

// Gives each test a fresh Onboarding over a fake account that has not finished the tutorial,
// recorded analytics and the real input settings, with gif as the capture mode unless the test
// sets another. The services are registered before Onboarding is made, so it finds them however
// early it asks.
class OnboardingCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), m_account);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        m_inputSettings = container.resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
        m_inputSettings->setCaptureMode(CaptureModeType::gif);
        m_account->tutorialFinished = false;
        forgetTheStepsDone();
        m_onboarding = std::make_unique<Onboarding>();
    }
    void TearDown() override
    {
        forgetTheStepsDone();
        // The list is a copy, so closing cards does not disturb the loop over it.
        for (CardWindow* card : cardsOnScreen())
            card->close();
        m_onboarding.reset();
        // No event loop runs between tests, so widgets waiting for their deferred deletion are
        // deleted here, while the services are still registered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceContainer::shared().removeAll();
    }

    static QRect mainScreen() { return QGuiApplication::primaryScreen()->geometry(); }
    // The steps a user went through stay done over the test's runs otherwise.
    static void forgetTheStepsDone() { UserDefaults::standard().removeObject(QStringLiteral("onboardingStepsDone")); }
    // Presses the card's bottom button; the step card that follows, once it
    // alone is on screen.
    CardWindow* pressNext(CardWindow* card) const
    {
        // The pressed card may be deleted while this waits, which a plain pointer would not show.
        // Should that happen before another card is current, both sides of the comparison are null
        // and the wait goes on.
        const QPointer<CardWindow> pressed(card);
        press(card->viewController()->bottomButton());
        if (!processEventsUntil([&] { return m_onboarding->currentWindow() != pressed; }))
            return nullptr;
        return theCardOnScreen();
    }

    // The container shares these objects with the test, which sets the account up and reads back
    // what the cards did to it.
    std::shared_ptr<testing::FakeUserAccountStore> m_account = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<InputSettingsService> m_inputSettings;
    std::unique_ptr<Onboarding> m_onboarding;
};

// Walks through all three cards by their bottom buttons. The area spans x from 400 to 400 + 500 =
// 900, so a card on its right, level with its top, has its corner at (900, 300).
TEST_F(OnboardingCardsTest, AGifCaptureLeadsThroughTheCapturedAreaToTheFinishCard)
{
    const QRectF area(400, 300, 500, 200);
    m_onboarding->showCaptureModesStep({QUrl(), area});

    CardWindow* capture = theCardOnScreen();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(m_analytics->count(ActionType::viewOnboarding), 1);
    EXPECT_EQ(capture->frameGeometry(), QRect(QPoint(900, 300), QSize(334, 182)));
    const Qt::WindowFlags flags = capture->windowHandle()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value within the masked bits, not a single flag, and Qt::Tool shares
    // bits with other types. Comparing the whole masked value is what tells it from them.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // The orange shows where neither text nor buttons lie.
    const QImage picture = capture->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3), QColor(255, 74, 0));
    EXPECT_EQ(titleOf(capture), text("onboarding_capture_modes"));
    EXPECT_TRUE(capture->viewController()->exitButton()->isVisible());
    EXPECT_EQ(capture->viewController()->bottomButton()->size(), QSize(65, 24));
    EXPECT_EQ(m_onboarding->currentWindow(), capture);

    CardWindow* format = pressNext(capture);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(titleOf(format), text("onboarding_main_image_or_video"));
    // The next card takes the same corner; its size is left out, as it may differ from the first
    // card's.
    EXPECT_EQ(format->frameGeometry().topLeft(), QPoint(900, 300));

    CardWindow* finish = pressNext(format);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(titleOf(finish), text("onboarding_thats_it"));
    EXPECT_EQ(finish->frameGeometry().topLeft(), QPoint(900, 300));
    EXPECT_FALSE(finish->viewController()->exitButton()->isVisible());
    EXPECT_EQ(finish->viewController()->imageView(), nullptr);
    EXPECT_EQ(finish->viewController()->bottomButton()->size(), QSize(101, 24));
    // Reaching the last card is not enough: the tutorial counts as finished after its button is
    // pressed.
    EXPECT_FALSE(m_account->finishedTutorial());

    // Not pressNext, which would wait for a card to follow.
    press(finish->viewController()->bottomButton());
    ASSERT_TRUE(processEventsUntil([&] { return cardsOnScreen().isEmpty(); }));
    EXPECT_TRUE(m_account->finishedTutorial());
    EXPECT_EQ(m_analytics->count(ActionType::finishedOnboarding), 1);
    // Still one after three cards: the view event belongs to the walk, not to each card.
    EXPECT_EQ(m_analytics->count(ActionType::viewOnboarding), 1);
}

TEST_F(OnboardingCardsTest, TheFirstCardNamesWhatTheCaptureModeOffers)
{
    struct Row {
        CaptureModeType mode;
        const char* title;
        const char* description;
    };
    const std::vector<Row> rows = {
        {CaptureModeType::gif, "onboarding_capture_modes", "onboarding_capture_modes_description"},
        {CaptureModeType::screencast, "onboarding_microphone_webcam", "onboarding_turn_on_microphone_webcam"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        m_inputSettings->setCaptureMode(row.mode);
        m_onboarding->showCaptureModesStep({QUrl(), QRectF(100, 100, 200, 100)});
        CardWindow* card = theCardOnScreen();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(titleOf(card), text(row.title));
        EXPECT_EQ(card->viewController()->descriptionLabel()->text(), text(row.description));
        EXPECT_NE(card->viewController()->imageView(), nullptr);
        // Closed without pressing Next, so the step is not done and the next row gets the first
        // card again.
        m_onboarding->closeCurrentWindow();
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    }
}

// A step card lies on the screen beside the captured area, never on it while
// the screen has room for it elsewhere.
TEST_F(OnboardingCardsTest, EveryStepCardLiesOnTheScreenBesideTheArea)
{
    const QRect screen = mainScreen();
    struct Row {
        const char* name;
        std::optional<QRectF> area;
        QPoint origin;
    };
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 where an edge is
    // meant. On a 1920 by 1080 screen at the origin, the centred card of 334 by 182 starts at 959
    // + 1 - 167 = 793. An area at the right edge starts at 1919 - 299 = 1620, so its card goes to
    // the left at 1620 - 334 = 1286. A card held up by the bottom edge starts at 1079 + 1 - 182 =
    // 898.
    const std::vector<Row> rows = {
        // Without an area the card sits below the screen's top edge, never above it.
        {"no area", std::nullopt, QPoint(screen.center().x() + 1 - 167, screen.top() + 91)},
        {"area in the middle", QRectF(200, 150, 300, 300), QPoint(500, 150)},
        {"area at the right edge", QRectF(screen.right() - 299, 150, 300, 300),
         QPoint(screen.right() - 299 - 334, 150)},
        {"small area in the bottom-right corner", QRectF(screen.right() - 220, screen.bottom() - 80, 221, 81),
         QPoint(screen.right() - 220 - 334, screen.bottom() + 1 - 182)},
        {"area at the bottom", QRectF(200, screen.bottom() - 49, 300, 50), QPoint(500, screen.bottom() + 1 - 182)},
        {"area as wide as the screen", QRectF(screen.left(), 100, screen.width(), 200), QPoint(screen.left(), 300)},
        // No room anywhere: the card lies on the area's right, on the screen.
        {"the whole screen", QRectF(screen), QPoint(screen.right() + 1 - 334, screen.top())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_onboarding->showCaptureModesStep({QUrl(), row.area});
        CardWindow* card = theCardOnScreen();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->frameGeometry().topLeft(), row.origin);
        EXPECT_TRUE(screen.contains(card->frameGeometry()));
        // An area that fills the screen cannot be avoided, so that row is left out. Rectangles
        // that merely share an edge do not intersect, so a card may touch the area.
        if (row.area && QRectF(screen) != *row.area)
            EXPECT_FALSE(QRectF(card->frameGeometry()).intersects(*row.area));
        m_onboarding->closeCurrentWindow();
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    }
}

// A step whose Next was pressed is done: a later capture, also after a new
// start, goes on with the step after it.
TEST_F(OnboardingCardsTest, AStepWhoseNextWasPressedDoesNotComeBack)
{
    const QRectF area(100, 100, 200, 100);
    m_inputSettings->setCaptureMode(CaptureModeType::screencast);
    m_onboarding->showCaptureModesStep({QUrl(), area});
    CardWindow* capture = theCardOnScreen();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(titleOf(capture), text("onboarding_microphone_webcam"));
    // Pressing Next marks the first step done. The card that follows is then closed by the
    // notification, not by its button, so its own step stays open.
    ASSERT_NE(pressNext(capture), nullptr);
    NotificationCenter::defaultCenter().post(NotificationNames::captureSceneHidden);
    ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        // A new object stands for a new start of the application: what it knows of the earlier
        // steps has to come from the user defaults. Both rounds expect the same card, since
        // closing it by a notification does not complete its step.
        m_onboarding = std::make_unique<Onboarding>();
        m_onboarding->showCaptureModesStep({QUrl(), area});
        CardWindow* card = theCardOnScreen();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(titleOf(card), text("onboarding_main_image_or_video"));
        NotificationCenter::defaultCenter().post(NotificationNames::screencastStarted);
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    }
    EXPECT_FALSE(m_account->finishedTutorial());
}

// The card about the microphone and the camera goes once the capture is no
// longer a video; the card about the capture modes speaks of every mode.
TEST_F(OnboardingCardsTest, TheFirstCardGoesWithTheModeItSpeaksOf)
{
    struct Row {
        CaptureModeType shownIn;
        CaptureModeType switchedTo;
        bool stays;
    };
    const std::vector<Row> rows = {
        {CaptureModeType::screencast, CaptureModeType::screenshot, false},
        {CaptureModeType::screencast, CaptureModeType::gif, false},
        {CaptureModeType::gif, CaptureModeType::screenshot, true},
    };
    for (const Row& row : rows) {
        // Puts both modes into one number for the failure message, the mode shown in as the tens
        // and the one switched to as the units.
        SCOPED_TRACE(int(row.shownIn) * 10 + int(row.switchedTo));
        m_inputSettings->setCaptureMode(row.shownIn);
        m_onboarding->showCaptureModesStep({QUrl(), QRectF(100, 100, 200, 100)});
        // A card that goes may also be deleted, so it is held by a pointer that turns null with
        // it.
        const QPointer<CardWindow> card = theCardOnScreen();
        ASSERT_NE(card, nullptr);

        // Told to every observer in the order they came, so the tutorial
        // has heard of the change once an observer made after it has.
        bool heard = false;
        const Cancellable observer = NotificationCenter::defaultCenter().addObserver(
            NotificationNames::captureModeChanged, [&heard](const Notification&) { heard = true; });
        m_inputSettings->setCaptureMode(row.switchedTo);
        ASSERT_TRUE(processEventsUntil([&] { return heard; }));
        // A card that goes may take a moment, so that is waited for. For one that stays there is
        // nothing to wait for beyond the notification having been heard.
        if (!row.stays)
            EXPECT_TRUE(processEventsUntil([&] { return !card || !card->isVisible(); }));
        EXPECT_EQ(card && card->isVisible(), row.stays);
        m_onboarding->closeCurrentWindow();
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    }
}

TEST_F(OnboardingCardsTest, EscapeClosesTheStepCardAndLeavesTheTutorialUnfinished)
{
    m_onboarding->showCaptureModesStep({QUrl(), QRectF(100, 100, 200, 100)});
    ASSERT_NE(theCardOnScreen(), nullptr);
    NotificationCenter::defaultCenter().post(NotificationNames::didSelectEscapeHotKey);
    EXPECT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));

    // Typed on the card itself.
    m_onboarding->showCaptureModesStep({QUrl(), QRectF(100, 100, 200, 100)});
    CardWindow* card = theCardOnScreen();
    ASSERT_NE(card, nullptr);
    // The X server sends a key to the window with the focus, so the card has to be active before
    // Escape is typed.
    card->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    XInput::key(QStringLiteral("Escape"));
    EXPECT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    EXPECT_FALSE(m_account->finishedTutorial());
    EXPECT_EQ(m_analytics->count(ActionType::finishedOnboarding), 0);
}

// The step card lies beside the capture: a recording would take it into the
// movie, and once the capture scene is gone it stands alone on the desktop.
// Each closes the card, leaving the tutorial unfinished; a permission card,
// which no capture showed, stays.
TEST_F(OnboardingCardsTest, TheStepCardGoesWhenTheSceneRecordsOrCloses)
{
    for (const QString& sceneChange : {NotificationNames::screencastStarted, NotificationNames::captureSceneHidden}) {
        SCOPED_TRACE(sceneChange.toStdString());
        m_onboarding->showCaptureModesStep({QUrl(), QRectF(100, 100, 200, 100)});
        CardWindow* step = theCardOnScreen();
        ASSERT_NE(step, nullptr);
        const QPointer<CardWindow> shown(step);
        // Shown while the step card is up, so that two cards are open and the scene change has to
        // pick the right one.
        m_onboarding->showMicrophonePermissionCard(false, [] {});
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().size() == 2; }));

        NotificationCenter::defaultCenter().post(sceneChange);
        EXPECT_TRUE(processEventsUntil([&] { return !shown || !shown->isVisible(); }));
        ASSERT_EQ(cardsOnScreen().size(), 1);
        EXPECT_EQ(titleOf(cardsOnScreen().front()), text("onboarding_audio_permission_title"));
        // Closed directly, because a permission card is not the onboarding's current window and
        // closeCurrentWindow is for the step cards.
        cardsOnScreen().front()->close();
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    }
    EXPECT_FALSE(m_account->finishedTutorial());
}

// Leaving by the exit button and finishing both mark the account's tutorial finished; the missing
// finish event is what tells them apart in the analytics.
TEST_F(OnboardingCardsTest, TheExitButtonOfAStepCardEndsTheTutorialWithoutTheFinishEvent)
{
    m_onboarding->showCaptureModesStep({QUrl(), std::nullopt});
    CardWindow* card = theCardOnScreen();
    ASSERT_NE(card, nullptr);
    press(card->viewController()->exitButton());
    ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    EXPECT_TRUE(m_account->finishedTutorial());
    EXPECT_EQ(m_analytics->count(ActionType::finishedOnboarding), 0);
}

TEST_F(OnboardingCardsTest, APermissionCardIsCentredAndRunsItsActionButIgnoresEscape)
{
    struct Row {
        bool microphone;
        bool alreadyRequested;
        const char* title;
        const char* status;
    };
    // Covers both devices, before and after access was first asked for. The status differs by
    // device on a first request, while after an earlier one both cards end with the same text.
    const std::vector<Row> rows = {
        {false, false, "onboarding_give_orvel_access", "onboarding_screen_recording_popup"},
        {false, true, "onboarding_give_orvel_access", "onboarding_screen_recording_rejected"},
        {true, false, "onboarding_audio_permission_title", "onboarding_audio_recording_popup"},
        {true, true, "onboarding_audio_permission_title", "onboarding_screen_recording_rejected"},
    };
    const QRect screen = mainScreen();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.title) + " " + row.status);
        int actions = 0;
        if (row.microphone)
            m_onboarding->showMicrophonePermissionCard(row.alreadyRequested, [&] { ++actions; });
        else
            m_onboarding->showRecordingPermissionCard(row.alreadyRequested, [&] { ++actions; });
        CardWindow* card = theCardOnScreen();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->frameGeometry().center(), screen.center());
        EXPECT_EQ(titleOf(card), text(row.title));
        // The status is the last line of the description, so the text before it is not compared.
        EXPECT_TRUE(card->viewController()->descriptionLabel()->text().endsWith(QLatin1Char('\n') + text(row.status)));
        EXPECT_EQ(card->viewController()->imageView(), nullptr);
        // Permission cards are not tracked as the current step, which is also why Escape passes
        // them by.
        EXPECT_EQ(m_onboarding->currentWindow(), nullptr);

        NotificationCenter::defaultCenter().post(NotificationNames::didSelectEscapeHotKey);
        // Nothing is expected to change, so there is no condition to wait for; the pending events
        // are handled once before looking.
        QCoreApplication::processEvents();
        EXPECT_TRUE(card->isVisible());
        press(card->viewController()->bottomButton());
        ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
        // Counted rather than flagged, so an action run twice by one press would fail as well.
        EXPECT_EQ(actions, 1);
    }
    EXPECT_FALSE(m_account->finishedTutorial());
}

} // namespace
} // namespace orvel
