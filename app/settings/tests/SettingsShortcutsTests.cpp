/*
 * Drives the settings window's shortcuts tab with key presses from a second X client and checks
 * what comes out: the stored JSON, the texts and buttons of the rows, the announcements and the
 * desktop-wide grabs. The fixture registers its services and takes the grabs first; a test then
 * changes stored settings if it needs others, and after that opens the tab, which must have let
 * the grabs go before keys can reach it. From there a test clicks a row to record, types, and
 * waits in the event loop until the tab's editing item is gone or a refusal is logged. The alert
 * recorder answers the tab's questions with whatever answer was set before the click.
 */
#include "app/core/NotificationNames.h"
#include "app/core/hotkeys/HotKey.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/settings/SettingsShortcutButton.h"
#include "app/settings/SettingsShortcutHeadlineView.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/NearColours.h"
#include "Platform/testing/OtherXClient.h"

#include "SettingsTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orvel {
namespace {

using testing::clickWithPointer;
using testing::processEventsUntil;

// The desktop-wide shortcuts grabbed on the test's X server, as the
// application grabs them, each counting its presses.
class GrabbingGlobalHotKeys final : public GlobalHotKeysService {
public:
    // Reads the stored combinations anew at each call, so one recorded while the grabs were off is
    // what gets grabbed when they come back. A shortcut without a combination gets no grab.
    void registerHotKeys() override
    {
        // The old objects go before new ones are made, so a repeated call does not try to grab a
        // combination this object still holds.
        m_hotKeys.clear();
        // Resolved at the time of the call, so the settings service must be registered before the
        // first call; SetUp keeps that order.
        const auto settings = ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
        for (ShortcutKey key : ShortcutKeys::globalKeys()) {
            // The callback uses this object, which owns the HotKey, so the grab cannot outlive the
            // counter it raises. Counts add up over repeated registrations, as nothing here sets
            // them back to zero.
            if (const std::optional<KeyCombo> combo = settings->keyCombo(key))
                m_hotKeys.push_back(std::make_unique<HotKey>(*combo, [this, key] { ++presses[key]; }));
        }
        enabled = true;
    }
    void unregisterHotKeys() override
    {
        // Destroying the HotKey objects is all that is done to end the grabs.
        m_hotKeys.clear();
        enabled = false;
    }
    bool hotKeysEnabled() const override { return enabled; }
    void setTapEvent(TapEvent, Action) override {}
    void setScreenClearing(ScreenClearing) override {}

    // Tests wait on this flag to learn that the tab has let the grabs go or had them taken again.
    bool enabled = false;
    std::map<ShortcutKey, int> presses;

private:
    std::vector<std::unique_ptr<HotKey>> m_hotKeys;
};

// The stored object of the shortcut as its JSON text, or an empty text.
QString storedJson(ShortcutKey key)
{
    // A shortcut with nothing stored gives an empty text, which differs from the "{}" an empty
    // stored object would give.
    const QVariant stored = UserDefaults::standard().object(ShortcutKeys::rawValue(key));
    if (!stored.isValid())
        return {};
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(stored.toMap())).toJson(QJsonDocument::Compact));
}

// Writes a combination by the same steps as storedJson, so that the two texts can be compared for
// equality. QJsonObject orders its keys by name, so the order they were inserted in makes no
// difference.
QString json(const KeyCombo& combo)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(combo.storedObject())).toJson(QJsonDocument::Compact));
}

// The settings window on its shortcuts tab, over the real shortcut settings
// of the test's home (every default stored) and real desktop-wide grabs;
// keys are typed by a second client of the X server, as a person types.
class ShortcutsTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"), m_globalHotKeys);
        // Must come before the grabs are taken, because registerHotKeys resolves this service and
        // reads the default combinations from it.
        m_settings = testing::registerHotKeySettingsWithDefaultShortcuts();
        m_globalHotKeys->registerHotKeys();
        // The tests type through this connection, so a failure here is reported at once rather
        // than as a wait that runs out later.
        ASSERT_TRUE(m_keyboard.isConnected());
    }
    // Destroys the window while the services, the keyboard and the observer of the fixture still
    // exist. It does nothing if a test ended before opening a window.
    void TearDown() override { m_window.reset(); }

    // Settings a test wants to see in the rows from the start are changed before this call.
    void openShortcutsTab()
    {
        m_window = std::make_unique<SettingsWindowController>(settingsTabPages());
        testing::showAndWait(m_window.get());
        m_window->tabbedViewController()->select(SettingsTab::shortcuts);
        ASSERT_NE(tab(), nullptr);
        // Until the grabs are released, a combination such as Ctrl+Shift+1 would go to its grab
        // and not to the tab, so no test may type before this holds.
        ASSERT_TRUE(processEventsUntil([&] { return !m_globalHotKeys->enabled; }));
    }

    // Gives null while another tab is selected, so the helpers built on it work just while the
    // shortcuts tab shows. The window must exist.
    SettingsShortcutsViewController* tab() const
    {
        return qobject_cast<SettingsShortcutsViewController*>(m_window->tabbedViewController()->childViewController());
    }

    // The rows list the sections' keys in this order.
    static int row(ShortcutKey key)
    {
        // Counts on through the sections without starting again: the first key of the second
        // section gets the number of global keys as its index. The same index serves the labels,
        // the combination buttons, the remove buttons and the restore buttons.
        int index = 0;
        for (const auto* section : {&ShortcutKeys::globalKeys(), &ShortcutKeys::menuBarListKeys(),
                                    &ShortcutKeys::imageEditorKeys(), &ShortcutKeys::captureKeys(),
                                    &ShortcutKeys::annotationKeys()}) {
            for (ShortcutKey candidate : *section) {
                if (candidate == key)
                    return index;
                ++index;
            }
        }
        // The callers pass the result straight to at(), which needs a valid index, so they must
        // name a key that is in one of the five sections.
        return -1;
    }

    SettingsShortcutButton* button(ShortcutKey key) const { return tab()->buttons().at(row(key)); }

    // The list is longer than a pointer can be sure to reach, so the widget is scrolled into the
    // visible part before the click.
    void clickInList(QWidget* widget)
    {
        tab()->scrollView()->ensureWidgetVisible(widget);
        clickWithPointer(widget);
    }

    // Clicks the shortcut's combination and waits until the row records.
    void startRecording(ShortcutKey key)
    {
        clickInList(button(key));
        // Comparing the key matters when another row is already recording: an editing item exists
        // then too, and the wait would end before recording had moved. The focus is awaited as
        // well, because typed keys go to the widget that has it.
        ASSERT_TRUE(processEventsUntil([&] {
            return tab()->editingItemModel() && tab()->editingItemModel()->shortcutKey == key && tab()->hasFocus();
        }));
    }

    // Just sends the keys. Callers wait for the effect themselves, as the application handles them
    // in its event loop.
    void type(const std::vector<std::string_view>& modifiers, std::string_view key)
    {
        m_keyboard.type(modifiers, key);
        m_keyboard.sync();
    }

    // Types the key and waits until the tab logged that it refused it.
    void typeRefused(const std::vector<std::string_view>& modifiers, std::string_view key, const QString& logLine)
    {
        // A refusal leaves the row recording, so the log line serves as the sign that the key was
        // handled. The whole log is searched, so a line is such a sign just the first time it is
        // logged in a test.
        type(modifiers, key);
        ASSERT_TRUE(processEventsUntil([&] { return m_log->contains(logLine); })) << "no refusal: " << logLine.toStdString();
    }

    int announcements() const { return m_announcements; }

    // The reason the tab gives for a refusal, seen under the key's row, in
    // the list's visible part.
    void expectRefusalShownUnder(ShortcutKey key, const QString& reason)
    {
        QLabel* refusal = tab()->refusalLabel();
        ASSERT_NE(refusal, nullptr) << "the refusal is not told";
        EXPECT_TRUE(processEventsUntil([&] { return refusal->isVisible() && refusal->text() == reason; }))
            << refusal->text().toStdString();
        const QWidget* field = button(key);
        // Both positions are brought into the tab's coordinates before they are compared. With a
        // field 24 high whose bottom is at 124, the refusal's contents must start at 124 to 147,
        // and at the same left edge as the field.
        const int fieldBottom = field->mapTo(tab(), QPoint(0, field->height())).y();
        const QPoint refusalTop = refusal->mapTo(tab(), refusal->contentsRect().topLeft());
        EXPECT_GE(refusalTop.y(), fieldBottom);
        EXPECT_LT(refusalTop.y(), fieldBottom + field->height()) << "right under the row";
        EXPECT_EQ(refusalTop.x(), field->mapTo(tab(), QPoint()).x());
        EXPECT_TRUE(processEventsUntil([&] {
            // The label's geometry is relative to its parent, so it is moved by the parent's place
            // in the viewport. A label at 500 in a parent scrolled to -300 lies at 200, and the
            // whole rectangle has to be inside the viewport. This is awaited, as the scrolling may
            // come after the text.
            const QRect shown = refusal->geometry().translated(refusal->parentWidget()->mapTo(tab()->scrollView()->viewport(), QPoint()));
            return tab()->scrollView()->viewport()->rect().contains(shown);
        })) << "scrolled into view";
    }

    // The General tab's services, which the window opens on.
    testing::SettingsServices m_services;
    // These pointers share the objects held by m_services, which therefore has to be declared, and
    // so constructed, before them.
    std::shared_ptr<testing::RecordingLog> m_log = m_services.log;
    std::shared_ptr<testing::RecordingAlerts> m_alerts = m_services.alerts;
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<GrabbingGlobalHotKeys> m_globalHotKeys = std::make_shared<GrabbingGlobalHotKeys>();
    std::shared_ptr<HotKeySettingsService> m_settings;
    testing::OtherXClient m_keyboard;
    std::unique_ptr<SettingsWindowController> m_window;
    // Declared before the observer whose callback raises it, so it is set to zero before the
    // observer exists and is still there when the observer is destroyed.
    int m_announcements = 0;
    Cancellable m_announcementObserver = NotificationCenter::defaultCenter().addObserver(
        NotificationNames::hotKeysSettingsWereUpdated, [this](const Notification&) { ++m_announcements; });
};

TEST_F(ShortcutsTabTest, TheTabListsItsRowsUnderFiveHeadings)
{
    openShortcutsTab();
    EXPECT_EQ(tab()->labels().size(), 39);
    EXPECT_EQ(tab()->labels().first()->text(), ShortcutKeys::title(ShortcutKey::selectShortcut) + QLatin1Char(':'));
    EXPECT_EQ(tab()->labels().last()->text(), ShortcutKeys::title(ShortcutKey::annotationTypeNumber) + QLatin1Char(':'));
    QStringList headings;
    for (const auto* headline : tab()->findChildren<SettingsShortcutHeadlineView*>())
        headings.append(headline->title());
    // The order of the headings is compared as well as their texts.
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Global"), QStringLiteral("Captures list"),
                                     QStringLiteral("Pinned editor"), QStringLiteral("Capturing and recording"),
                                     QStringLiteral("Annotations")}));
    // The two rows stand for different cases: one holds its default, so it can be removed but has
    // nothing to restore; the other has neither a combination nor a default, so it offers no
    // restoring either.
    EXPECT_EQ(button(ShortcutKey::selectShortcut)->text(), QStringLiteral("Ctrl+Shift+1"));
    EXPECT_TRUE(tab()->removeShortcutButtons().at(row(ShortcutKey::selectShortcut))->isVisible());
    EXPECT_FALSE(tab()->resetDefaultsButtons().at(row(ShortcutKey::selectShortcut))->isVisible()) << "it is the default";
    EXPECT_EQ(button(ShortcutKey::toggleMenuBar)->text(), QStringLiteral("Not set"));
    EXPECT_FALSE(tab()->resetDefaultsButtons().at(row(ShortcutKey::toggleMenuBar))->isVisible()) << "it has no default";
    for (const QLabel* label : tab()->labels())
        EXPECT_EQ(label->mapTo(tab(), QPoint()).x(), SettingsChildViewController::defaultLeadingOffset);
    for (const QWidget* combination : tab()->buttons())
        EXPECT_EQ(combination->mapTo(tab(), QPoint()).x(), SettingsChildViewController::defaultControlOffset);
}

// A window shortcut of "1" lives in another window meanwhile: the tab still
// gets every key.
TEST_F(ShortcutsTabTest, ARecordedKeyPressIsStoredAsItsCarbonCombinationAndAnnounced)
{
    QWidget elsewhere;
    testing::showAndWait(&elsewhere);
    int elsewherePresses = 0;
    // Declared after the window and the counter it refers to, so it is destroyed before them.
    const WindowShortcut one(KeyCombo(HotKeyChar::one, {}), &elsewhere, [&] { ++elsewherePresses; });
    openShortcutsTab();

    startRecording(ShortcutKey::selectShortcut);
    EXPECT_EQ(button(ShortcutKey::selectShortcut)->text(), QStringLiteral("Press a combination"));
    EXPECT_TRUE(button(ShortcutKey::selectShortcut)->hasRecordingLook());
    // The refusal keeps the row recording, which is why the next combination is typed without
    // another click.
    typeRefused({}, "1", QStringLiteral("Key 1 in forbidden codes"));
    type({"Control_L", "Shift_L"}, "a");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));

    // Written out as text, not built with json(), so the stored form is checked independently of
    // KeyCombo. Ctrl counts 0x100 and Shift 0x200, together 0x300 or 768; the key code 0 is that
    // of A.
    EXPECT_EQ(storedJson(ShortcutKey::selectShortcut), QStringLiteral(R"({"carbonKeyCode":0,"carbonModifiers":768})"));
    // Two presses were typed but one announcement is expected: the refused "1" must not announce
    // anything.
    EXPECT_EQ(announcements(), 1);
    EXPECT_EQ(m_analytics->superPropertyRegistrations, 1);
    EXPECT_EQ(button(ShortcutKey::selectShortcut)->text(), QStringLiteral("Ctrl+Shift+A"));
    EXPECT_FALSE(button(ShortcutKey::selectShortcut)->hasRecordingLook());
    // Ctrl+Shift+A is no longer the default Ctrl+Shift+1, so restoring is offered now.
    EXPECT_TRUE(tab()->resetDefaultsButtons().at(row(ShortcutKey::selectShortcut))->isVisible());
    EXPECT_EQ(elsewherePresses, 0);
}

// One key typed twice: alone, where the refusal is logged and told, and then with Ctrl, where
// withCtrl is the combination that must be stored.
struct ForbiddenKeyCase {
    std::string_view key;
    QString refusal;
    // What the user reads.
    QString told;
    KeyCombo withCtrl;
};

// GoogleTest finds this by the argument's type and prints the key in a failure message, where it
// would otherwise print the raw bytes of the case.
void PrintTo(const ForbiddenKeyCase& forbidden, std::ostream* out)
{
    *out << forbidden.key;
}

class ForbiddenKeyTest : public ShortcutsTabTest, public ::testing::WithParamInterface<ForbiddenKeyCase> {};

TEST_P(ForbiddenKeyTest, AloneItIsRefusedAndRecordingGoesOnWithCtrlItIsStored)
{
    openShortcutsTab();
    startRecording(ShortcutKey::captureWindow);
    typeRefused({}, GetParam().key, GetParam().refusal);
    EXPECT_EQ(tab()->editingItemModel()->shortcutKey, ShortcutKey::captureWindow);
    EXPECT_EQ(button(ShortcutKey::captureWindow)->text(), QStringLiteral("Press a combination"));
    // Checked before the accepted combination is typed, which may announce a change.
    EXPECT_EQ(announcements(), 0);
    expectRefusalShownUnder(ShortcutKey::captureWindow, GetParam().told);

    // The same row is still recording, so the key with Ctrl goes to it directly. For "1" the
    // stored object must equal that of KeyCombo(0x12, 0x100).
    type({"Control_L"}, GetParam().key);
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_EQ(storedJson(ShortcutKey::captureWindow), json(GetParam().withCtrl));
    EXPECT_FALSE(tab()->refusalLabel()->isVisible()) << "a stored combination ends the refusal";
}

INSTANTIATE_TEST_SUITE_P(
    ShortcutsTab, ForbiddenKeyTest,
    ::testing::Values(ForbiddenKeyCase{"1", QStringLiteral("Key 1 in forbidden codes"),
                                       QStringLiteral("1 alone chooses a colour while you annotate: press it with Ctrl, "
                                                      "Alt, Shift or Super."),
                                       KeyCombo(0x12, 0x100)}),
    [](const auto& test) { return std::string(test.param.key); });

// By the keyboard alone: Tab reaches a row's field, ringed in the highlight
// colour, Space records, and Escape leaves recording as it found the row
// instead of holding the keyboard until some combination is given.
TEST_F(ShortcutsTabTest, TabReachesARingedFieldWhoseRecordingEscapeLeavesAsItWas)
{
    openShortcutsTab();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Puts the focus just before the first row, so that a single Tab has to land on its field.
    m_window->tabbedViewController()->customTabView()->setFocus(Qt::TabFocusReason);
    SettingsShortcutButton* field = button(ShortcutKey::selectShortcut);
    // A point on the ring: the middle of the top edge, one pixel down, away from the corners. For
    // a field 120 wide it is (60, 1).
    const QPoint edge(field->width() / 2, 1);
    // Taken before the field has the focus, so that the test can show the highlight colour comes
    // with the focus and was not there already.
    const QColor unfocused = field->grab().toImage().pixelColor(edge);
    type({}, "Tab");
    ASSERT_TRUE(processEventsUntil([&] { return field->hasFocus(); }));
    EXPECT_PRED3(testing::isNear, field->grab().toImage().pixelColor(edge), field->palette().color(QPalette::Highlight), 2);
    EXPECT_NE(unfocused, field->palette().color(QPalette::Highlight));

    type({}, "space");
    ASSERT_TRUE(processEventsUntil([&] { return tab()->editingItemModel().has_value(); }));
    type({}, "Escape");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+Shift+1"));
    EXPECT_FALSE(field->hasRecordingLook());
    EXPECT_EQ(storedJson(ShortcutKey::selectShortcut), json(*ShortcutKeys::defaultKeyCombo(ShortcutKey::selectShortcut)));
    EXPECT_EQ(announcements(), 0);
    EXPECT_TRUE(m_window->isVisible()) << "the Escape was the row's";
    EXPECT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the keyboard goes back to the row";

    // With a modifier Escape is a combination like any other.
    type({}, "space");
    ASSERT_TRUE(processEventsUntil([&] { return tab()->editingItemModel().has_value(); }));
    type({"Control_L"}, "Escape");
    // This time the editing item disappears because a combination was stored, not because
    // recording was left; the stored text checked next tells the two apart.
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_EQ(storedJson(ShortcutKey::selectShortcut), json(KeyCombo(0x35, 0x100)));

    type({}, "Escape");
    EXPECT_TRUE(processEventsUntil([&] { return !m_window->isVisible(); })) << "outside recording Escape closes the window";
}

// A combination typed for one shortcut while the stored defaults hold the others. The combo has
// two uses: where the case is accepted it is the expected stored object, and where it is refused
// its display text completes the awaited log line.
struct ConflictCase {
    const char* name;
    ShortcutKey edited;
    std::vector<std::string_view> modifiers;
    std::string_view key;
    // What the pressed keys are, stored.
    KeyCombo combo;
    // When true, the test ends after checking the stored object and does not read the told text,
    // which is why those cases leave it empty.
    bool accepted;
    // What the user reads of a refusal.
    QString told;
};

void PrintTo(const ConflictCase& conflict, std::ostream* out)
{
    *out << conflict.name;
}

class ConflictTest : public ShortcutsTabTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictTest, ACombinationHeldInTheKeysGroupIsRefused)
{
    const ConflictCase& conflict = GetParam();
    // Read before the window opens, so that a refusal can be shown to have left the stored object
    // as it was, including the empty text of a shortcut with nothing stored.
    const QString before = storedJson(conflict.edited);
    openShortcutsTab();
    startRecording(conflict.edited);
    if (conflict.accepted) {
        type(conflict.modifiers, conflict.key);
        ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
        EXPECT_EQ(storedJson(conflict.edited), json(conflict.combo));
        return;
    }
    // For Ctrl+Shift+1 the awaited line is "The combination already exists = Ctrl+Shift+1".
    typeRefused(conflict.modifiers, conflict.key,
                QStringLiteral("The combination already exists = ") + conflict.combo.displayText());
    EXPECT_EQ(storedJson(conflict.edited), before);
    EXPECT_EQ(tab()->editingItemModel()->shortcutKey, conflict.edited) << "recording goes on";
    EXPECT_TRUE(m_window->isVisible()) << "the row takes the keys, Ctrl+W among them, which would close the window";
    expectRefusalShownUnder(conflict.edited, conflict.told);

    // Escape leaves recording, and the refusal with it.
    type({}, "Escape");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_FALSE(tab()->refusalLabel()->isVisible());
}

// The cases rest on the default combinations stored in SetUp: with other defaults another
// shortcut, or none, would hold the typed keys, and the outcome and the sentence would change. The
// names become parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ShortcutsTab, ConflictTest,
    ::testing::Values(
        // A list key may repeat an annotation key ("A" draws arrows)...
        ConflictCase{"ListKeyRepeatsAnAnnotationKey", ShortcutKey::deleteHoveredItem, {}, "a", KeyCombo(0x00, 0), true, QString()},
        // ...but never a global one (Ctrl+Shift+1 selects an area).
        ConflictCase{"ListKeyRepeatsAGlobalKey", ShortcutKey::deleteHoveredItem, {"Control_L", "Shift_L"}, "1",
                     KeyCombo(0x12, 0x300), false,
                     QStringLiteral("Ctrl+Shift+1 is already the shortcut of “Select screen area”.")},
        ConflictCase{"AnnotationKeyRepeatsAGlobalKey", ShortcutKey::annotationTypeText, {"Control_L", "Shift_L"}, "2",
                     KeyCombo(0x13, 0x300), false, QStringLiteral("Ctrl+Shift+2 is already the shortcut of “Capture window”.")},
        ConflictCase{"PinnedEditorKeyRepeatsACaptureKey", ShortcutKey::copyText, {}, "s", KeyCombo(0x01, 0), true, QString()},
        ConflictCase{"PinnedEditorKeyRepeatsAnother", ShortcutKey::copyText, {"Control_L"}, "w", KeyCombo(0x0D, 0x100),
                     false, QStringLiteral("Ctrl+W is already the shortcut of “%1”.")
                                .arg(ShortcutKeys::title(ShortcutKey::closeImageEditorWindow))},
        ConflictCase{"AnnotationKeyRepeatsACaptureKey", ShortcutKey::annotationTypeArrow, {}, "s", KeyCombo(0x01, 0),
                     false, QStringLiteral("S is already the shortcut of “%1”.").arg(ShortcutKeys::title(ShortcutKey::screenshotMode))}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ShortcutsTabTest, GlobalShortcutsLetTheirKeysGoWhileTheTabShowsAndComeBackAsStored)
{
    openShortcutsTab();
    EXPECT_FALSE(m_globalHotKeys->enabled);

    // Ctrl+Shift+1 reaches the tab, not the grab: it is the selection's.
    startRecording(ShortcutKey::selectScreenArea);
    typeRefused({"Control_L", "Shift_L"}, "1", QStringLiteral("The combination already exists = Ctrl+Shift+1"));
    // Recording is still on in the other row after its refusal, so this click also moves it here.
    startRecording(ShortcutKey::selectShortcut);
    type({"Control_L", "Shift_L"}, "a");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_EQ(m_globalHotKeys->presses[ShortcutKey::selectShortcut], 0);
    EXPECT_FALSE(m_globalHotKeys->enabled) << "announcing the change registers nothing";

    // Leaving the tab is what brings the grabs back. From here on tab() gives null, so the checks
    // use the hot key service alone.
    m_window->tabbedViewController()->select(SettingsTab::general);
    ASSERT_TRUE(processEventsUntil([&] { return m_globalHotKeys->enabled; }));
    // The grabs were registered from the stored settings, so the combination just recorded must
    // count its first press now.
    type({"Control_L", "Shift_L"}, "a");
    EXPECT_TRUE(processEventsUntil([&] { return m_globalHotKeys->presses[ShortcutKey::selectShortcut] == 1; }));
}

TEST_F(ShortcutsTabTest, ClosingTheWindowOnTheTabGivesTheKeysBack)
{
    openShortcutsTab();
    // The window is closed but not destroyed, so the keys have to come back on closing and not
    // just when the tab is deleted.
    m_window->close();
    EXPECT_TRUE(processEventsUntil([&] { return m_globalHotKeys->enabled; }));
}

TEST_F(ShortcutsTabTest, DeleteAllAsksAndThenShowsTheNotSetTextOnEveryRow)
{
    openShortcutsTab();
    // The answer is set before the click because the question is answered from it. The second
    // button cancels and the first confirms; the recorded questions add up, hence 1 and then 2.
    m_alerts->answer = AlertResponse::secondButton;
    clickWithPointer(tab()->deleteAllButton());
    ASSERT_TRUE(processEventsUntil([&] { return m_alerts->questions.size() == 1; }));
    ASSERT_EQ(m_alerts->sheetWindows.size(), 1) << "the settings window's own question";
    EXPECT_EQ(m_alerts->sheetWindows.first().data(), tab()->window());
    EXPECT_EQ(button(ShortcutKey::selectShortcut)->text(), QStringLiteral("Ctrl+Shift+1")) << "cancelled";

    m_alerts->answer = AlertResponse::firstButton;
    clickWithPointer(tab()->deleteAllButton());
    ASSERT_TRUE(processEventsUntil([&] { return m_alerts->questions.size() == 2; }));
    EXPECT_TRUE(m_alerts->questions.last().startsWith(QStringLiteral("Delete all shortcuts?")));
    for (int index = 0; index < tab()->buttons().size(); ++index) {
        EXPECT_EQ(tab()->buttons().at(index)->text(), QStringLiteral("Not set")) << "row " << index;
        EXPECT_FALSE(tab()->removeShortcutButtons().at(index)->isVisible()) << "row " << index;
    }
    EXPECT_EQ(tab()->buttons().size(), 39);
    // Both rows are empty now, but restoring is offered just where a default exists.
    EXPECT_TRUE(tab()->resetDefaultsButtons().at(row(ShortcutKey::selectShortcut))->isVisible());
    EXPECT_FALSE(tab()->resetDefaultsButtons().at(row(ShortcutKey::toggleMenuBar))->isVisible());
    for (ShortcutKey key : ShortcutKeys::all())
        EXPECT_FALSE(m_settings->keyCombo(key)) << ShortcutKeys::rawValue(key).toStdString();
    // Clearing all the rows is one change to the outside, so it is announced once and not once for
    // each shortcut.
    EXPECT_EQ(announcements(), 1);
}

TEST_F(ShortcutsTabTest, ResetAllGivesEveryShortcutItsDefaultAgain)
{
    // Three ways to differ from the defaults: a combination removed, one replaced, and one given
    // to a shortcut that has no default. They are stored before the tab opens, so its rows start
    // from them.
    m_settings->setKeyCombo(std::nullopt, ShortcutKey::closeImageEditorWindowWithoutSaving);
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::k, {}), ShortcutKey::gifMode);
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f5, {}), ShortcutKey::toggleMenuBar);
    openShortcutsTab();
    EXPECT_EQ(button(ShortcutKey::gifMode)->text(), QStringLiteral("K"));

    m_alerts->answer = AlertResponse::firstButton;
    clickWithPointer(tab()->resetAllButton());
    ASSERT_TRUE(processEventsUntil([&] { return button(ShortcutKey::gifMode)->text() == QStringLiteral("G"); }));
    EXPECT_EQ(button(ShortcutKey::toggleMenuBar)->text(), QStringLiteral("Not set"));
    // Both sides are optional, so a shortcut without a default must end up without a combination,
    // as toggleMenuBar does after losing its F5.
    for (ShortcutKey key : ShortcutKeys::all())
        EXPECT_EQ(m_settings->keyCombo(key), ShortcutKeys::defaultKeyCombo(key)) << ShortcutKeys::rawValue(key).toStdString();
}

TEST_F(ShortcutsTabTest, RemoveClearsTheRowAndRestoreAsksBeforeReplacingAChosenCombination)
{
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::k, {}), ShortcutKey::gifMode);
    openShortcutsTab();
    // Kept for the whole test: the row's button is expected to stay the same widget through
    // restoring and removing, and just to be shown or hidden.
    QWidget* restore = tab()->resetDefaultsButtons().at(row(ShortcutKey::gifMode));

    m_alerts->answer = AlertResponse::secondButton;
    clickInList(restore);
    ASSERT_TRUE(processEventsUntil([&] { return m_alerts->questions.size() == 1; }));
    EXPECT_EQ(button(ShortcutKey::gifMode)->text(), QStringLiteral("K")) << "cancelled";

    m_alerts->answer = AlertResponse::firstButton;
    clickInList(restore);
    ASSERT_TRUE(processEventsUntil([&] { return button(ShortcutKey::gifMode)->text() == QStringLiteral("G"); }));
    EXPECT_FALSE(restore->isVisible());

    clickInList(tab()->removeShortcutButtons().at(row(ShortcutKey::gifMode)));
    ASSERT_TRUE(processEventsUntil([&] { return button(ShortcutKey::gifMode)->text() == QStringLiteral("Not set"); }));
    EXPECT_FALSE(m_settings->keyCombo(ShortcutKey::gifMode));
    EXPECT_TRUE(restore->isVisible());

    // From nothing the default comes back without a question.
    clickInList(restore);
    ASSERT_TRUE(processEventsUntil([&] { return button(ShortcutKey::gifMode)->text() == QStringLiteral("G"); }));
    // Still the two questions asked while K was set; the last restoring replaced nothing and added
    // none.
    EXPECT_EQ(m_alerts->questions.size(), 2);
}

// Recording "C" for the list's copy key is allowed beside the annotation key
// that holds it, but restoring that default is not.
TEST_F(ShortcutsTabTest, RestoringAListKeysDefaultHeldByAnAnnotationKeyIsRefused)
{
    // Frees the list key and gives its default, C, to an annotation key, so that restoring meets a
    // holder.
    m_settings->setKeyCombo(std::nullopt, ShortcutKey::copyHoveredItem);
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::c, {}), ShortcutKey::annotationTypeRectangle);
    openShortcutsTab();

    clickInList(tab()->resetDefaultsButtons().at(row(ShortcutKey::copyHoveredItem)));
    ASSERT_TRUE(processEventsUntil([&] { return m_log->contains(QStringLiteral("The default hotkey already exists = C")); }));
    EXPECT_FALSE(m_settings->keyCombo(ShortcutKey::copyHoveredItem));
    expectRefusalShownUnder(ShortcutKey::copyHoveredItem,
                            QStringLiteral("C is already the shortcut of “%1”.").arg(ShortcutKeys::title(ShortcutKey::annotationTypeRectangle)));

    // The same C that restoring refused is accepted when typed, so the two ways of setting a
    // combination must keep their separate checks.
    startRecording(ShortcutKey::copyHoveredItem);
    type({}, "c");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    EXPECT_EQ(m_settings->keyCombo(ShortcutKey::copyHoveredItem), KeyCombo(HotKeyChar::c, {}));
}

TEST_F(ShortcutsTabTest, ClickingAnotherRowMovesRecordingThereAndTheFirstShowsItsCombinationAgain)
{
    openShortcutsTab();
    startRecording(ShortcutKey::captureWindow);
    // No Escape comes between the two clicks: the second one must end the first row's recording by
    // itself and leave its combination stored.
    startRecording(ShortcutKey::recordWindow);
    EXPECT_EQ(button(ShortcutKey::captureWindow)->text(), QStringLiteral("Ctrl+Shift+2"));
    EXPECT_FALSE(button(ShortcutKey::captureWindow)->hasRecordingLook());
    type({"Control_L"}, "F5");
    ASSERT_TRUE(processEventsUntil([&] { return !tab()->editingItemModel(); }));
    // The typed Ctrl is held as the command flag, so that is what the expected combination names.
    EXPECT_EQ(m_settings->keyCombo(ShortcutKey::recordWindow), KeyCombo(HotKeyChar::f5, ModifierFlag::command));
    EXPECT_EQ(m_settings->keyCombo(ShortcutKey::captureWindow), ShortcutKeys::defaultKeyCombo(ShortcutKey::captureWindow));
}

} // namespace
} // namespace orvel
