/*
 * Drives the settings window for recordings with mouse and keyboard, and compares the rows on
 * screen with the stored choices. open() sets the sign-in state, builds a new window and waits
 * until it is exposed; click() presses a row's checkbox, and rows() and stored() then read the two
 * sides. The choices live in the standard UserDefaults, which outlast a test, so SetUp removes
 * their key to start from the defaults. The desktop test is disabled in place and run through a
 * separate test at the end.
 */
#include "app/sharing/ScreencastActionsSceneAssembler.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/FakeUserAccountStore.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using enum ScreencastAction;

struct Row {
    QString title;
    bool checked;
    bool operator==(const Row&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Row; a
// failed comparison then prints entries such as Upload to Cloud [x].
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.title.toStdString() << (row.checked ? " [x]" : " [ ]");
}

// The window as the settings open it, over the account the test signs in or out.
class ScreencastActionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"),
                                                                             m_account);
        UserDefaults::standard().removeObject(ScreencastActionsManager::defaultsKey);
    }
    void TearDown() override
    {
        // The window goes while the services are still registered. If it was already destroyed by
        // closing, the QPointer is null and this does nothing.
        delete m_window;
        ServiceContainer::shared().removeAll();
    }

    void open(bool signedIn)
    {
        delete m_window;
        m_account->setSignedIn(signedIn);
        m_window = ScreencastActionsSceneAssembler::assemble();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    }
    QList<SingleCheckboxView*> rowViews() const
    {
        // rows() and the position checks take the order of this list as top to bottom.
        return m_window->contentViewController()->findChildren<SingleCheckboxView*>();
    }
    QList<Row> rows() const
    {
        QList<Row> shown;
        for (const SingleCheckboxView* row : rowViews())
            shown.append({row->title(), row->isOn()});
        return shown;
    }
    // Clicks the checkbox of the row with the title, as the user does.
    void click(const QString& rowTitle)
    {
        for (SingleCheckboxView* row : rowViews()) {
            if (row->title() == rowTitle) {
                QCheckBox* box = row->checkboxButton();
                // Sent to the native window at the mapped centre of the box, so Qt picks the
                // widget under that point; a covered checkbox would not be toggled.
                QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                                  box->mapTo(m_window, box->rect().center()));
                return;
            }
        }
        ADD_FAILURE() << "no row " << rowTitle.toStdString();
    }
    static QJsonObject stored()
    {
        return QJsonObject::fromVariantMap(UserDefaults::standard().object(ScreencastActionsManager::defaultsKey).toMap());
    }

    std::shared_ptr<testing::FakeUserAccountStore> m_account = std::make_shared<testing::FakeUserAccountStore>();
    QPointer<ScreencastActionsWindowController> m_window;
};

const QString copyVideo = QStringLiteral("Copy video to clipboard");
const QString upload = QStringLiteral("Upload to Cloud");
const QString copyLink = QStringLiteral("Copy cloud link to clipboard");
const QString ownEditor = QStringLiteral("Open with Orvel Editor");
const QString player = QStringLiteral("Open with the default video player");

TEST_F(ScreencastActionsWindowTest, SignedOutTheCloudChoicesAreNotOfferedAndTheWindowFitsTheRows)
{
    struct Case {
        bool signedIn;
        QList<Row> rows;
        int height;
    };
    // Five rows of 31 points and 4 more give 159, and three rows give 93 + 4 = 97, so the height
    // has to follow the two missing cloud rows.
    const Case cases[] = {
        {true, {{copyVideo, false}, {upload, true}, {copyLink, true}, {ownEditor, false}, {player, false}}, 159},
        {false, {{copyVideo, false}, {ownEditor, false}, {player, false}}, 97},
    };
    for (const Case& testCase : cases) {
        open(testCase.signedIn);
        EXPECT_EQ(rows(), testCase.rows);
        EXPECT_EQ(m_window->height(), testCase.height);
        EXPECT_EQ(m_window->width(), 300);
        const QList<SingleCheckboxView*> views = rowViews();
        EXPECT_EQ(views.constFirst()->y(), 1);
        EXPECT_EQ(views.at(1)->y() - views.at(0)->y(), 31) << "rows 31 points apart";
    }
}

TEST_F(ScreencastActionsWindowTest, CheckingOneOfAPairClearsTheOtherOnScreenAndInTheStore)
{
    open(true);
    click(copyVideo);
    EXPECT_EQ(rows(), (QList<Row>{{copyVideo, true}, {upload, true}, {copyLink, false}, {ownEditor, false}, {player, false}}));
    EXPECT_EQ(stored().value(QStringLiteral("copyVideoToClipboard")), true);
    EXPECT_EQ(stored().value(QStringLiteral("copyVideoLinkToClipboard")), false);

    // The order matters: the player has to be on before the own editor is checked, or nothing
    // would show that one clears the other. Upload starts on, so its one click turns it off.
    click(player);
    click(ownEditor);
    click(upload);
    click(ownEditor);
    EXPECT_EQ(rows(), (QList<Row>{{copyVideo, true}, {upload, false}, {copyLink, false}, {ownEditor, false}, {player, false}}))
        << "the own editor cleared the player, unchecking it checks nothing, upload has no partner";

    open(true);
    EXPECT_EQ(rows(), (QList<Row>{{copyVideo, true}, {upload, false}, {copyLink, false}, {ownEditor, false}, {player, false}}))
        << "reopened, the window shows what is stored";
}

TEST_F(ScreencastActionsWindowTest, SignedOutCheckingTheVideoStillClearsTheHiddenLinkChoice)
{
    // Signed out there is no row for the link, yet its default is on. Left alone, it would stand
    // beside the video choice in the store, both of them on.
    open(false);
    click(copyVideo);
    EXPECT_EQ(stored().value(QStringLiteral("copyVideoToClipboard")), true);
    EXPECT_EQ(stored().value(QStringLiteral("copyVideoLinkToClipboard")), false);
    EXPECT_EQ(stored().value(QStringLiteral("uploadToCloud")), true);
}

// Escape closes the window, wherever its keyboard focus is, as it closes a dialog.
TEST_F(ScreencastActionsWindowTest, EscapeClosesTheWindow)
{
    open(false);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.data(), Qt::Key_Escape);
    // The QPointer turns null when the window is destroyed, not when it is hidden, so closing has
    // to delete it, which may take further turns of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window.isNull(); }));
}

// On a desktop of its own with openbox (see below), through the X server as a
// person clicks and types: the window is open while another window has the
// focus; the first click on a row's checkbox both brings the window forward
// and checks the box, and Escape then closes the window.
TEST_F(ScreencastActionsWindowTest, DISABLED_OnADesktopTheFirstClickActsAndEscapeCloses)
{
    using testing::processEventsUntil;
    open(false);
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    // Starts 60 points below the window, so that it does not cover the checkbox clicked later.
    elsewhere.setGeometry(QRect(m_window->frameGeometry().bottomLeft() + QPoint(0, 60), QSize(200, 100)));
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return elsewhere.isActiveWindow(); })) << "openbox kept the focus away";
    ASSERT_FALSE(m_window->isActiveWindow());

    const SingleCheckboxView* row = rowViews().constFirst();
    ASSERT_EQ(row->title(), copyVideo);
    const QCheckBox* box = row->checkboxButton();
    // Takes screen coordinates, unlike the window-relative point in click().
    testing::XInput::click(box->mapToGlobal(box->rect().center()));
    EXPECT_TRUE(processEventsUntil([&] { return row->isOn(); })) << "the first click only brought the window forward";
    // Escape goes to whichever window has the keyboard focus, so this is awaited before the key is
    // sent.
    EXPECT_TRUE(processEventsUntil([&] { return m_window && m_window->isActiveWindow(); }));
    EXPECT_EQ(stored().value(QStringLiteral("copyVideoToClipboard")), true);

    testing::XInput::key(QStringLiteral("Escape"));
    EXPECT_TRUE(processEventsUntil([&] { return m_window.isNull(); })) << "Escape left the window open";
}

// gtest skips tests whose name starts with DISABLED_, so an ordinary run reaches the one above
// through this test. The string has to match its suite and name exactly: rename both together.
TEST(ScreencastActionsWindowOnADesktop, TheFirstClickActsAndEscapeCloses)
{
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("ScreencastActionsWindowTest.DISABLED_OnADesktopTheFirstClickActsAndEscapeCloses"));
}

} // namespace
} // namespace orvel
