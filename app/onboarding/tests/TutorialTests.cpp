/*
 * Checks when the tutorial is offered, how its buttons end or start it, and when a permission card
 * comes up. Fakes serve as the account, store, analytics and log, and a flag decides whether the
 * camera opens. A click on a view's button goes through the manager, which sends a state change,
 * opens a card window or does both; tests record the changes and look for cards among the
 * application's windows. SetUp registers the services before a test uses the manager or a view,
 * and TearDown empties the shared container.
 */
#include "app/onboarding/CardWindow.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/onboarding/Onboarding.h"
#include "app/onboarding/TutorialManager.h"
#include "app/onboarding/TutorialViews.h"

#include "app/controls/AppColors.h"
#include "app/controls/StyledButton.h"
#include "app/core/settings/CaptureSettingKey.h"
#include "app/core/settings/InputSettings.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/MenuBarFakes.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;
namespace XInput = testing::XInput;

// Needs no such device: the function that answers for opening ignores the name and returns
// m_cameraOpens.
constexpr auto cameraNode = "/dev/video7";

// Qt also lists hidden windows, among them closed cards not yet deleted, so only visible ones
// count.
QList<CardWindow*> cardsOnScreen()
{
    QList<CardWindow*> cards;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<CardWindow*>(window); card && card->isVisible())
            cards.append(card);
    return cards;
}

// Whether the label is tall enough for every line of its text at its width,
// once its window has laid it out.
bool showsWholeText(const QLabel* label)
{
    // Polls, because the layout arrives through the event loop; a label that stays too short ends
    // in false at the wait's limit.
    return processEventsUntil([label] { return label->height() >= label->heightForWidth(label->width()); });
}

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), m_account);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        container.registerInstance<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), m_store);
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        testing::registerHotKeySettings();
        // The inner function reads the flag at each call, so a test can change the camera's answer
        // after the service exists. Both capture the fixture, and TearDown empties the container
        // before the fixture goes.
        container.registerService<DevicePermissionService>(QStringLiteral("devicePermissionService"), [this] {
            return std::make_shared<DevicePermissionManager>([this](const QString&) { return m_cameraOpens; });
        });
        container.registerType<OnboardingService, Onboarding>(QStringLiteral("onboardingService"),
                                                             ServiceContainer::Thread::Main);
        // A camera is chosen; whether this user may open it is the test's.
        UserDefaults::standard().setValue(rawValue(CaptureSettingKey::videoInput), QString::fromLatin1(cameraNode));
        m_account->tutorialFinished = false;
        m_observer = m_manager.tutorialStateChange().publisher().sink(
            [this](TutorialStateChange change) { m_changes.append(change); });
    }
    void TearDown() override
    {
        for (CardWindow* card : cardsOnScreen())
            card->close();
        // Objects handed to deleteLater() are deleted now, while the services are still
        // registered, and not during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceContainer::shared().removeAll();
    }

    void setLibrary(const QList<QUrl>& urls)
    {
        // The set drops duplicates and order; an empty list tells the manager that the library is
        // empty.
        m_store->group.send(ScreenCaptureURLsGroup{QSet<QUrl>(urls.begin(), urls.end()), ScreenCaptureUpdateType::newItems()});
    }
    // The view shown as the capture list would show it, with its buttons answered.
    template<class View>
    void show(View& view)
    {
        m_manager.listenTo(&view);
        view.resize(345, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The click is given a place on the screen, not a widget, so the button must be exposed and
    // not covered.
    static void press(const QWidget* button) { XInput::click(button->mapToGlobal(button->rect().center())); }
    static QString cardTitle()
    {
        // Empty unless exactly one card is up, so a comparison with an empty string accepts no
        // card, and a comparison with a title rejects two.
        const QList<CardWindow*> cards = cardsOnScreen();
        return cards.size() == 1 ? cards.front()->viewController()->titleLabel()->text() : QString();
    }
    static QString cardDescription()
    {
        const QList<CardWindow*> cards = cardsOnScreen();
        return cards.size() == 1 ? cards.front()->viewController()->descriptionLabel()->text() : QString();
    }

    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::FakeUserAccountStore> m_account = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<tests::FakeStore> m_store = std::make_shared<tests::FakeStore>();
    bool m_cameraOpens = true;
    // Constructed with the fixture, so before SetUp registers the services.
    TutorialManager m_manager;
    QList<TutorialStateChange> m_changes;
    // Last, so that it is destroyed before the list it writes to and the manager it listens to.
    Cancellable m_observer;
};

TEST_F(TutorialTest, TheEmptyListShowsTheTutorialThatFitsTheLibraryTheAccountAndTheCamera)
{
    // The last three fields are the expected answers. Pending needs an empty library and an
    // unfinished tutorial; activate needs a usable camera as well; empty follows the library
    // alone.
    struct Row {
        const char* name;
        bool hasItems;
        bool finished;
        bool cameraOpens;
        bool pending;
        bool activate;
        bool empty;
    };
    const std::vector<Row> rows = {
        {"items, unfinished", true, false, true, false, false, false},
        {"items, finished", true, true, true, false, false, false},
        {"empty, finished", false, true, true, false, false, true},
        {"empty, unfinished, camera usable", false, false, true, true, true, true},
        {"empty, unfinished, camera refused", false, false, false, true, false, true},
    };
    // One manager lives through all rows and its answers are read without running the event loop,
    // so it must take in each new library at once. Each row sets all three inputs and inherits
    // nothing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setLibrary(row.hasItems ? QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))} : QList<QUrl>());
        m_account->tutorialFinished = row.finished;
        m_cameraOpens = row.cameraOpens;
        EXPECT_EQ(m_manager.isTutorialPending(), row.pending);
        EXPECT_EQ(m_manager.showsActivateTutorial(), row.activate);
        EXPECT_EQ(m_manager.isLibraryEmpty(), row.empty);
    }
}

TEST_F(TutorialTest, EndingTheTutorialAsksForTheCameraOnlyWhenItCannotBeUsed)
{
    struct Row {
        bool cameraOpens;
        QString card;
    };
    const std::vector<Row> rows = {
        {true, QString()},
        // The microphone is granted, so the camera's card follows, refused.
        {false, Strings::text(QStringLiteral("onboarding_give_orvel_access"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cameraOpens);
        m_cameraOpens = row.cameraOpens;
        m_account->tutorialFinished = false;
        m_changes.clear();
        TutorialView view;
        show(view);
        press(view.leftButton());
        ASSERT_TRUE(processEventsUntil([&] { return !m_changes.isEmpty(); }));
        EXPECT_EQ(m_changes, QList{TutorialStateChange::finished});
        EXPECT_TRUE(m_account->finishedTutorial());
        // Read without another wait, so the card must be up by the time the change has been seen.
        // An empty title stands for no card.
        EXPECT_EQ(cardTitle(), row.card);
        if (!row.card.isEmpty()) {
            EXPECT_TRUE(cardDescription().endsWith(Strings::text(QStringLiteral("onboarding_screen_recording_rejected"))));
        }
        for (CardWindow* card : cardsOnScreen())
            card->close();
    }
}

TEST_F(TutorialTest, SettingUpStartsTheTutorialOnlyWhenBothDevicesMayBeUsed)
{
    TutorialView view;
    show(view);
    press(view.rightButton());
    ASSERT_TRUE(processEventsUntil([&] { return !m_changes.isEmpty(); }));
    EXPECT_EQ(m_changes, QList{TutorialStateChange::started});
    EXPECT_TRUE(cardsOnScreen().isEmpty());
    EXPECT_FALSE(m_account->finishedTutorial());

    // The same view is pressed again, now with the camera refused; only the list has to be
    // cleared, since starting did not mark the tutorial finished.
    m_changes.clear();
    m_cameraOpens = false;
    press(view.rightButton());
    ASSERT_TRUE(processEventsUntil([] { return !cardsOnScreen().isEmpty(); }));
    EXPECT_EQ(cardTitle(), Strings::text(QStringLiteral("onboarding_give_orvel_access")));
    CardWindow* card = cardsOnScreen().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    press(card->viewController()->bottomButton());
    ASSERT_TRUE(processEventsUntil([] { return cardsOnScreen().isEmpty(); }));
    EXPECT_TRUE(m_changes.isEmpty());
}

TEST_F(TutorialTest, TheActivateViewNamesTheSelectAreaShortcutAndItsButtonEndsTheTutorial)
{
    auto hotKeys = ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
    hotKeys->setKeyCombo(KeyCombo(0, 768), ShortcutKey::selectShortcut);
    ActivateTutorialView view;
    show(view);
    EXPECT_EQ(view.descriptionLabel()->text(),
              Strings::text(QStringLiteral("activate_tutorial_description_hot_key")).arg(QStringLiteral("Ctrl+Shift+A")));
    EXPECT_TRUE(showsWholeText(view.descriptionLabel())) << "the text wraps onto as many lines as it needs";

    // Read again when the view is shown next.
    hotKeys->setKeyCombo(std::nullopt, ShortcutKey::selectShortcut);
    view.hide();
    // The new text is due on showing, with no events run in between, so the view has to read the
    // shortcut within show().
    view.show();
    EXPECT_EQ(view.descriptionLabel()->text(), Strings::text(QStringLiteral("activate_tutorial_description_no_hot_key")));
    EXPECT_TRUE(showsWholeText(view.descriptionLabel()));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    press(view.exitTutorialButton());
    ASSERT_TRUE(processEventsUntil([&] { return !m_changes.isEmpty(); }));
    EXPECT_EQ(m_changes, QList{TutorialStateChange::finished});
    EXPECT_TRUE(m_account->finishedTutorial());
}

TEST_F(TutorialTest, TheViewsTextsFollowTheDesktopBetweenLightAndDark)
{
    const QPalette light = QApplication::palette();
    // Qt derives the remaining colours from these two, the button's and the window's.
    const QPalette dark(QColor(58, 58, 60), QColor(40, 40, 42));
    // The test needs an application that starts out light: the loop goes to dark and then back,
    // which leaves this palette in place for later tests.
    ASSERT_EQ(appearanceOf(light), Appearance::light);
    ASSERT_EQ(appearanceOf(dark), Appearance::dark);
    // Never shown: the colours must follow on hidden views too.
    TutorialView pending;
    ActivateTutorialView activate;

    // Switched while the views live, as the capture list keeps them.
    for (const auto& [look, palette] : {std::pair{Appearance::dark, dark}, std::pair{Appearance::light, light}}) {
        SCOPED_TRACE(look == Appearance::dark ? "dark" : "light");
        QApplication::setPalette(palette);
        // The widgets hear of the application's palette through the event loop.
        ASSERT_TRUE(
            processEventsUntil([&] { return appearanceOf(pending) == look && appearanceOf(activate) == look; }));
        for (const QLabel* label :
             {pending.titleLabel(), pending.descriptionLabel(), activate.titleLabel(), activate.descriptionLabel()})
            EXPECT_EQ(label->palette().color(QPalette::WindowText), AppColors::appTextColor(look));
    }
}

} // namespace
} // namespace orvel
