/*
 * Checks which key presses fire a WindowShortcut and which go on to the focused widget. The first
 * fixture sends Qt key clicks to one window and covers pausing, modifiers, lifetime and
 * precedence. The second types through the X server, because transient windows, modal alerts and
 * popup menus affect where a key really goes. There typeInto activates a window, types, and waits
 * until the fired names in m_fired and the presses seen by a KeyPressCounter together account for
 * the typed keys.
 */
#include "app/core/hotkeys/WindowShortcut.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace orvel;
using orvel::testing::processEventsFor;
using orvel::testing::processEventsUntil;
namespace XInput = orvel::testing::XInput;

namespace {

// Codes as KeyCombo stores them, not Qt key values; WindowShortcut::keyPress translates them, and
// 53 is expected to become Qt::Key_Escape.
constexpr std::uint32_t escapeKeyCode = 53;
constexpr std::uint32_t sKeyCode = 1;

// One of our windows with the keyboard, as the selection overlay has it.
class WindowShortcutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(200, 100);
        m_window.show();
        m_window.activateWindow();
        // Keys go to the active window, so a test without activation would prove nothing; a failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window handle exists because SetUp has already shown the window.
        QTest::keyClick(m_window.windowHandle(), key, modifiers);
        // Several callers expect nothing to happen, which leaves no condition to wait for, so each
        // press gets a fixed 20 ms of event handling.
        processEventsFor(std::chrono::milliseconds(20));
    }

    QWidget m_window;
};

TEST_F(WindowShortcutTest, FiresWhileAliveAndNotPausedOnly)
{
    int presses = 0;
    auto shortcut = std::make_unique<WindowShortcut>(KeyCombo(escapeKeyCode, 0), &m_window, [&] { ++presses; });
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1);

    shortcut->setPaused(true);
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1);

    shortcut->setPaused(false);
    // The pause is lifted first, so that it cannot be the reason why S does nothing.
    press(Qt::Key_S);
    EXPECT_EQ(presses, 1) << "another key";

    shortcut.reset();
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 1) << "a released shortcut lets the key go";
}

TEST_F(WindowShortcutTest, ModifiersMustMatch)
{
    int presses = 0;
    // The stored command modifier answers to Qt's ControlModifier here: S alone leaves the count
    // at 0, Ctrl+S raises it to 1.
    const WindowShortcut shortcut(KeyCombo(HotKeyChar::s, ModifierFlag::command), &m_window, [&] { ++presses; });
    press(Qt::Key_S);
    EXPECT_EQ(presses, 0);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(presses, 1);
}

TEST_F(WindowShortcutTest, HandlerMayReleaseItsOwnShortcut)
{
    int presses = 0;
    // Declared apart from its creation because the handler captures this pointer by reference and
    // resets it.
    std::unique_ptr<WindowShortcut> shortcut;
    shortcut = std::make_unique<WindowShortcut>(KeyCombo(sKeyCode, 0), &m_window, [&] {
        ++presses;
        // Destroys the shortcut while its handler is still running, so WindowShortcut must not
        // touch its own members once the handler returns. The count goes up first, since the
        // closure and its captures may go with the shortcut.
        shortcut.reset();
    });
    press(Qt::Key_S);
    // The second press finds no shortcut left, so the count stays at 1.
    press(Qt::Key_S);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(shortcut, nullptr);
}

TEST_F(WindowShortcutTest, NewestShortcutOfAKeyTakesIt)
{
    int older = 0;
    int newer = 0;
    const WindowShortcut first(KeyCombo(escapeKeyCode, 0), &m_window, [&] { ++older; });
    {
        // Lives only to the end of this block: the first Escape goes to it, and the second falls
        // back to the older shortcut. One press each also shows that a key never fires both.
        const WindowShortcut second(KeyCombo(escapeKeyCode, 0), &m_window, [&] { ++newer; });
        press(Qt::Key_Escape);
    }
    press(Qt::Key_Escape);
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(older, 1);
}

TEST_F(WindowShortcutTest, AShortcutServesNoWindowOnceItsOwnerIsGone)
{
    int presses = 0;
    auto owner = std::make_unique<QWidget>();
    const WindowShortcut shortcut(KeyCombo(escapeKeyCode, 0), owner.get(), [&] { ++presses; });
    // The shortcut outlives its owner here. The Escape then goes to m_window, which is active and
    // was never the owner, so a shortcut that took a missing owner to mean any window would fire.
    owner.reset();
    press(Qt::Key_Escape);
    EXPECT_EQ(presses, 0);
}

TEST(WindowShortcutKeys, StoredCombinationsBecomeQtKeyPresses)
{
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(escapeKeyCode, 0)), QKeyCombination(Qt::Key_Escape));
    // Command maps to Control and shift stays shift, so the stored S combination becomes
    // Ctrl+Shift+S in Qt's terms.
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(HotKeyChar::s, ModifierFlag::command | ModifierFlag::shift)),
              QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S));
    // Qt has no separate key for the keypad's 5; it is Key_5 with KeypadModifier, which tells it
    // from the 5 in the number row.
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(HotKeyChar::keypad5, ModifierFlags())),
              QKeyCombination(Qt::KeypadModifier, Qt::Key_5));
    EXPECT_EQ(WindowShortcut::keyPress(KeyCombo(0xFFFF, 0)), std::nullopt) << "a code that names no key";
}

// Counts the key presses that reach a widget.
class KeyPressCounter final : public QObject {
public:
    // The filter sees events before the widget does. QObject takes the filter off again when the
    // counter is destroyed, so a counter may be shorter-lived than its widget.
    explicit KeyPressCounter(QWidget& widget) { widget.installEventFilter(this); }

    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt may send a ShortcutOverride before the KeyPress for the same key; counting KeyPress
        // alone keeps that from counting twice.
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // False lets the event go on to the widget, so that a text field still gets its text and
        // an alert still closes on Escape.
        return false;
    }
};

// Keys typed as a person types them: through XTEST into the window that has
// the keyboard on the test's X server, so that they arrive the way the
// capture scene's keys do.
class WindowShortcutOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The native interface is null when Qt does not run on X11, and XTEST input has nowhere to
        // go then, so the test stops here.
        ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
        // Covers x from 100 to 500; the test windows placed beside it start at x = 550 and do not
        // overlap it.
        m_owner.setGeometry(100, 100, 400, 300);
        m_owner.show();
    }

    // A window that belongs to the parent as the capture scene's companion
    // windows belong to its overlay.
    static std::unique_ptr<QWidget> makeTransientFor(QWidget& parent, const QRect& frame)
    {
        // Made without a QWidget parent, so the transient link between the two native windows is
        // the only thing that ties it to the parent.
        auto window = std::make_unique<QWidget>();
        window->setGeometry(frame);
        // winId() forces the native window into being; before that windowHandle() may be null, for
        // the parent as much as for the new window. The link is set before show() so that it holds
        // from the moment the window appears.
        window->winId();
        parent.winId();
        window->windowHandle()->setTransientParent(parent.windowHandle());
        window->show();
        return window;
    }

    // Gives the window the keyboard, types the keys into it and waits until
    // each has either fired a shortcut or reached the widget with the focus;
    // answers how many reached it.
    int typeInto(QWidget& window, const QStringList& keys)
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Counting happens at the focus widget because an ignored key travels on from there to its
        // parents, and a count taken there sees it once. A window without a focus widget gets the
        // keys itself.
        const KeyPressCounter counter(window.focusWidget() ? *window.focusWidget() : window);
        // m_fired keeps growing over several calls in one test, so only the names added from here
        // on belong to these keys.
        const auto firedBefore = m_fired.size();
        for (const QString& key : keys)
            XInput::key(key);
        // With three keys the sum reaches 3 either way: three fired and none delivered, or none
        // fired and three delivered. A key that gets lost makes the wait fail.
        EXPECT_TRUE(processEventsUntil([&] { return m_fired.size() - firedBefore + counter.presses == keys.size(); }));
        return counter.presses;
    }

    // A handler that notes the name when its shortcut fires.
    WindowShortcut::Handler record(const QString& name)
    {
        // The name is copied since callers pass temporaries. The fixture is held by pointer, so
        // the shortcut must not outlive the test.
        return [this, name] { m_fired.push_back(name); };
    }

    QWidget m_owner;
    QStringList m_fired;
};

// Which windows are open and which one is typed into. In the last case an alert is open, but the
// keys go to the owner.
enum class Target {
    owner,
    transientForOwner,
    transientForTransient,
    otherWindowWithTextField,
    modalAlertOverOwner,
    alertBelongingToOwner,
    ownerBesideAnotherWindowsSheet,
};

struct TargetCase {
    const char* name;
    Target target;
    // All or nothing: either all three keys fire and none reaches the target, or none fires and
    // all three reach it.
    bool shortcutsFire;
};

TEST_F(WindowShortcutOwnerTest, KeysFireInTheOwnersWindowsOnlyAndAModalAlertKeepsThemAll)
{
    // These serve both as the X key names to type and as the names the handlers record, so m_fired
    // can be compared with the list itself. Escape comes last because it closes an alert that the
    // other two keys still need open.
    const QStringList keys = {QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("Escape")};
    const WindowShortcut modeKey(KeyCombo(HotKeyChar::s, ModifierFlags()), &m_owner, record(keys[0]));
    const WindowShortcut colourKey(KeyCombo(HotKeyChar::one, ModifierFlags()), &m_owner, record(keys[1]));
    const WindowShortcut escapeKey(KeyCombo(HotKeyChar::escape, ModifierFlags()), &m_owner, record(keys[2]));

    const TargetCase cases[] = {
        {"the owner", Target::owner, true},
        {"a window transient for the owner", Target::transientForOwner, true},
        {"a window transient for that one", Target::transientForTransient, true},
        {"another window with a text field", Target::otherWindowWithTextField, false},
        {"a modal alert over the owner", Target::modalAlertOverOwner, false},
        // As an alert opened over the capture scene belongs to its overlay.
        {"an alert modal to nothing that belongs to the owner", Target::alertBelongingToOwner, false},
        // An editor's question holds that editor only.
        {"the owner while another window's sheet waits", Target::ownerBesideAnotherWindowsSheet, true},
    };
    for (const TargetCase& each : cases) {
        SCOPED_TRACE(each.name);
        // The three shortcuts live through all the cases, so the names from the case before are
        // dropped.
        m_fired.clear();
        std::unique_ptr<QWidget> transient;
        std::unique_ptr<QWidget> transientForTransient;
        // Declared before the alert, and therefore destroyed after it: in the last case this
        // window is the alert's parent and would otherwise delete it a second time.
        std::unique_ptr<QWidget> other;
        // Owned by the other window; null in the cases without a text field.
        QLineEdit* textField = nullptr;
        std::unique_ptr<QMessageBox> alert;
        QWidget* target = &m_owner;
        switch (each.target) {
        case Target::owner:
            break;
        case Target::transientForOwner:
            transient = makeTransientFor(m_owner, QRect(550, 100, 200, 100));
            target = transient.get();
            break;
        // Two links away from the owner, so a check of the direct transient parent alone would not
        // be enough.
        case Target::transientForTransient:
            transient = makeTransientFor(m_owner, QRect(550, 100, 200, 100));
            transientForTransient = makeTransientFor(*transient, QRect(550, 250, 200, 100));
            target = transientForTransient.get();
            break;
        case Target::otherWindowWithTextField:
            other = std::make_unique<QWidget>();
            other->setGeometry(550, 400, 300, 80);
            textField = new QLineEdit(other.get());
            (new QVBoxLayout(other.get()))->addWidget(textField);
            other->show();
            textField->setFocus();
            target = other.get();
            break;
        // The two cases differ in modality only: the alert has the owner as its parent both times,
        // yet must keep its keys even when it blocks nothing.
        case Target::modalAlertOverOwner:
        case Target::alertBelongingToOwner:
            alert = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Error"),
                                                  QStringLiteral("The movie could not be written."),
                                                  QMessageBox::Close, &m_owner);
            alert->setWindowModality(each.target == Target::modalAlertOverOwner ? Qt::ApplicationModal
                                                                                : Qt::NonModal);
            alert->show();
            target = alert.get();
            break;
        case Target::ownerBesideAnotherWindowsSheet:
            other = std::make_unique<QWidget>();
            other->setGeometry(550, 400, 300, 200);
            other->show();
            alert = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Apply the filter?"),
                                                  QStringLiteral("The annotations will be cleared."),
                                                  QMessageBox::Ok | QMessageBox::Cancel, other.get());
            // Blocks the alert's own parent window and leaves m_owner free to take keys.
            alert->setWindowModality(Qt::WindowModal);
            alert->show();
            // The alert has to be on screen before the typing starts; typeInto then moves the
            // keyboard from it to the owner.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(alert.get()));
            break;
        }

        const int reached = typeInto(*target, keys);

        EXPECT_EQ(m_fired, each.shortcutsFire ? keys : QStringList());
        EXPECT_EQ(reached, each.shortcutsFire ? 0 : keys.size());
        // All three keys reached the field, but Escape adds no text, which leaves "s1".
        if (textField) {
            EXPECT_EQ(textField->text(), QStringLiteral("s1"));
        }
        if (alert && each.target != Target::ownerBesideAnotherWindowsSheet) {
            EXPECT_FALSE(alert->isVisible()) << "Escape closed the alert and left the owner's windows alone";
        }
        if (alert && each.target == Target::ownerBesideAnotherWindowsSheet) {
            EXPECT_TRUE(alert->isVisible()) << "the owner's Escape is the owner's";
        }
    }
}

TEST_F(WindowShortcutOwnerTest, EscapeInAnOpenMenuOfTheOwnerClosesOnlyTheMenu)
{
    // The owner's Escape closes its windows, and their menus with them, as
    // the capture scene's does.
    QPointer<QMenu> menu = new QMenu(&m_owner);
    menu->addAction(QStringLiteral("Presets"));
    // If this handler fires by mistake, the QPointer turns null. The wait below accepts that too,
    // so it ends at once and the checks after it tell the two outcomes apart.
    const WindowShortcut escapeKey(KeyCombo(HotKeyChar::escape, ModifierFlags()), &m_owner, [&] {
        m_fired.push_back(QStringLiteral("Escape"));
        delete menu;
    });
    m_owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_owner));
    menu->popup(m_owner.geometry().center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    // Sent directly instead of through typeInto, which would activate a window again and count
    // presses at its focus widget while the popup takes the key.
    XInput::key(QStringLiteral("Escape"));

    EXPECT_TRUE(processEventsUntil([&] { return !menu || !menu->isVisible(); }));
    EXPECT_TRUE(m_fired.isEmpty()) << "the open menu answers its own Escape";
    EXPECT_FALSE(menu.isNull());
}

TEST_F(WindowShortcutOwnerTest, TheNewestShortcutServingTheWindowTakesTheKey)
{
    const KeyCombo s(HotKeyChar::s, ModifierFlags());
    const WindowShortcut older(s, &m_owner, record(QStringLiteral("older")));
    QWidget otherOwner;
    otherOwner.setGeometry(550, 100, 200, 100);
    otherOwner.show();
    // Created after "older", so picking simply the newest shortcut for S would hand it the second
    // key typed into m_owner.
    const WindowShortcut otherOwners(s, &otherOwner, record(QStringLiteral("other owner's")));
    {
        const WindowShortcut newer(s, &m_owner, record(QStringLiteral("newer")));
        typeInto(m_owner, {QStringLiteral("s")});
    }
    // "newer" ended with the block above, so this S goes to "older"; the one after it, typed into
    // otherOwner, goes to that window's own shortcut.
    typeInto(m_owner, {QStringLiteral("s")});
    typeInto(otherOwner, {QStringLiteral("s")});

    EXPECT_EQ(m_fired, (QStringList{QStringLiteral("newer"), QStringLiteral("older"), QStringLiteral("other owner's")}))
        << "a newer shortcut of another owner takes nothing from this one's windows";
}

} // namespace
