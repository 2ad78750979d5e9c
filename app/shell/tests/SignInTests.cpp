/*
 * Follows a sign-in from the page address to the key that comes back, together with the command
 * line that carries the callback into the program. The first half checks values alone: which
 * callback URLs yield a key, how long a sign-in stays pending, which base URLs are accepted and
 * how arguments are parsed and forwarded. The second half opens a BrowserPage against a fake
 * xdg-open in a temporary folder that is the whole of PATH, and runs the event loop until the
 * script has noted the address or the page has shown its fallback window.
 */
#include "app/core/AppConstants.h"
#include "app/shell/LaunchArguments.h"
#include "app/sharing/PasteboardHelper.h"
#include "app/shell/SignInCallback.h"
#include "app/shell/SignInPage.h"

#include "OrvelShared/foundation/account/AccountKey.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace orvel {
namespace {

struct CallbackCase {
    const char* url;
    // Has three outcomes: no value when the URL is not a setup callback with a key in it, an empty
    // string when it is one but the key is blank or refused, and otherwise the decoded key.
    std::optional<QString> key;

    // GoogleTest finds this by argument lookup and prints the URL for a failing case; without it
    // the message would show the struct's raw bytes.
    friend void PrintTo(const CallbackCase& c, std::ostream* out) { *out << c.url; }
};

class SignInCallbackKey : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(SignInCallbackKey, TakesTheKeyOnlyFromTheSetupCallback)
{
    EXPECT_EQ(SignInCallback::accountKey(QUrl(QString::fromUtf8(GetParam().url))), GetParam().key) << GetParam().url;
}

// The key is judged after percent-decoding: "%2B" comes out as "+", while a decoded space, line
// break, control character or non-ASCII letter refuses the whole key instead of being cut out of
// it. Of two keys the last counts, so "key=k1&key=k2" gives "k2". In "orvel:setup" there is no
// "//", which makes setup a path and not the host, so it is no callback.
INSTANTIATE_TEST_SUITE_P(
    Urls, SignInCallbackKey,
    ::testing::Values(CallbackCase{"orvel://setup?key=abc", QStringLiteral("abc")},
                      CallbackCase{"orvel://setup?key=", QString()},
                      CallbackCase{"orvel://setup?other=1&key=k2", QStringLiteral("k2")},
                      CallbackCase{"orvel://setup?key=k1&key=k2", QStringLiteral("k2")},
                      CallbackCase{"orvel://setup?key=a-b_c.d~e%2Bf%2F%3D", QStringLiteral("a-b_c.d~e+f/=")},
                      CallbackCase{"orvel://setup?key=a%20b", QString()},
                      CallbackCase{"orvel://setup?key=b%C3%BC", QString()},
                      CallbackCase{"orvel://setup?key=a%0D%0AX-Injected:%20yes", QString()},
                      CallbackCase{"orvel://setup?key=a%00b", QString()},
                      CallbackCase{"orvel://setup?key=a%7F", QString()},
                      CallbackCase{"orvel://setup?key=a%C2%85b", QString()},
                      CallbackCase{"orvel://setup?key=a%E2%80%A8b", QString()},
                      CallbackCase{"orvel://setup", std::nullopt},
                      CallbackCase{"orvel://setup?other=1", std::nullopt},
                      CallbackCase{"orvel://login?key=abc", std::nullopt},
                      CallbackCase{"https://setup?key=abc", std::nullopt},
                      CallbackCase{"orvel:setup?key=abc", std::nullopt}));

TEST(SignInCallbackKeyLength, AKeyOfMoreBytesThanAnyServerTakesIsRefused)
{
    const QString longest(AccountKey::maximumLength, QLatin1Char('k'));
    // The limit is inclusive: a key of exactly maximumLength characters still comes back whole.
    EXPECT_EQ(SignInCallback::accountKey(QUrl(QStringLiteral("orvel://setup?key=") + longest)), longest);
    const QString tooLong(131000, QLatin1Char('k'));
    EXPECT_EQ(SignInCallback::accountKey(QUrl(QStringLiteral("orvel://setup?key=") + tooLong)), QString());
    // As many characters as the longest key, three times as many bytes.
    const QString wide(AccountKey::maximumLength, QChar(0x65E5));
    // Each of these characters is three bytes in UTF-8, so U+65E5 travels in the URL as
    // "%E6%97%A5".
    EXPECT_EQ(SignInCallback::accountKey(QUrl(QStringLiteral("orvel://setup?key=") + QString::fromLatin1(QUrl::toPercentEncoding(wide)))),
              QString());
}

TEST(PendingSignIn, IsPendingForFifteenMinutesAfterItStartedAndEndsWhenFinished)
{
    QDateTime now(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC);
    // The clock is passed in and reads now by reference, so the test moves time by assigning to
    // that variable and never waits.
    PendingSignIn pending([&] { return now; });
    EXPECT_FALSE(pending.isPending());

    pending.start();
    // Starting at 14:00:00, the sign-in is still pending at 14:15:00 sharp and no longer at
    // 14:15:01.
    now = now.addSecs(15 * 60);
    EXPECT_TRUE(pending.isPending());
    now = now.addSecs(1);
    EXPECT_FALSE(pending.isPending());

    // Starting again after the time ran out makes a new pending sign-in; finish() ends it though
    // the clock has not moved since.
    pending.start();
    pending.finish();
    EXPECT_FALSE(pending.isPending());
}

struct BaseURLCase {
    const char* text;
    // The text as the program will use it, without a trailing slash, or no value when the text is
    // refused.
    std::optional<QString> accepted;

    friend void PrintTo(const BaseURLCase& c, std::ostream* out) { *out << c.text; }
};

class BaseURLOverride : public ::testing::TestWithParam<BaseURLCase> {};

TEST_P(BaseURLOverride, AcceptsSecureOrLoopbackAbsoluteURLsOnly)
{
    EXPECT_EQ(AppConstants::acceptedBaseURL(QString::fromUtf8(GetParam().text)), GetParam().accepted) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BaseURLOverride,
    ::testing::Values(BaseURLCase{"https://staging.example.org", QStringLiteral("https://staging.example.org")},
                      BaseURLCase{"https://example.org/base/", QStringLiteral("https://example.org/base")},
                      BaseURLCase{"http://127.0.0.1:8123", QStringLiteral("http://127.0.0.1:8123")},
                      BaseURLCase{"http://localhost:9000/", QStringLiteral("http://localhost:9000")},
                      BaseURLCase{"http://127.200.0.9", QStringLiteral("http://127.200.0.9")},
                      BaseURLCase{"http://[::1]:8123/", QStringLiteral("http://[::1]:8123")},
                      BaseURLCase{"http://128.0.0.1", std::nullopt},
                      BaseURLCase{"http://[::2]", std::nullopt},
                      BaseURLCase{"http://localhost.example.org", std::nullopt},
                      BaseURLCase{"http://example.org", std::nullopt},
                      BaseURLCase{"ftp://example.org", std::nullopt},
                      BaseURLCase{"example.org", std::nullopt},
                      BaseURLCase{"https://example.org?next=evil", std::nullopt},
                      BaseURLCase{"not a url at all", std::nullopt}));

TEST(AppConstants, TheSignInPageLiesUnderTheWebBase)
{
    // The path is joined by plain concatenation, so a base that kept its trailing slash would give
    // "//redirect/".
    EXPECT_EQ(AppConstants::signInPageURL().toString(), AppConstants::webViewerBaseURL() + QStringLiteral("/redirect/"));
}

TEST(LaunchArguments, ReadsEachKindOfStart)
{
    const LaunchArguments plain = LaunchArguments::parse({}, QStringLiteral("/home/u"));
    EXPECT_FALSE(plain.startedAtLogin());
    EXPECT_FALSE(plain.url());
    EXPECT_TRUE(plain.sharedFiles().isEmpty());

    EXPECT_TRUE(LaunchArguments::parse({QStringLiteral("--autostart")}, QStringLiteral("/")).startedAtLogin());
    EXPECT_EQ(LaunchArguments::parse({QStringLiteral("orvel://setup?key=abc")}, QStringLiteral("/")).url(),
              QUrl(QStringLiteral("orvel://setup?key=abc")));

    // Relative names are resolved against the folder given as second argument and then tidied:
    // "../b c.png" from /home/u/Pictures becomes /home/u/b c.png. A file URL turns into its local
    // path and ignores that folder.
    const LaunchArguments sharing = LaunchArguments::parse(
        {QStringLiteral("--share"), QStringLiteral("shot.png"), QStringLiteral("../b c.png"),
         QStringLiteral("file:///tmp/x.png")},
        QStringLiteral("/home/u/Pictures"));
    EXPECT_EQ(sharing.sharedFiles(), (QStringList{QStringLiteral("/home/u/Pictures/shot.png"),
                                                  QStringLiteral("/home/u/b c.png"), QStringLiteral("/tmp/x.png")}));

    EXPECT_EQ(LaunchArguments::parse({QStringLiteral("--bogus")}, QStringLiteral("/")).unknown(),
              QStringList{QStringLiteral("--bogus")});
}

TEST(LaunchArguments, ForwardedArgumentsMeanTheSameFromAnyFolder)
{
    const LaunchArguments original = LaunchArguments::parse(
        {QStringLiteral("--autostart"), QStringLiteral("orvel://setup?key=a%20b"), QStringLiteral("--share"),
         QStringLiteral("shot.png")},
        QStringLiteral("/home/u"));
    // Parsing the forwarded arguments in another folder shows that the file name was made absolute
    // first; a name passed on as typed would become /elsewhere/shot.png.
    const LaunchArguments forwarded = LaunchArguments::parse(original.forwardable(), QStringLiteral("/elsewhere"));

    EXPECT_TRUE(forwarded.startedAtLogin());
    EXPECT_EQ(forwarded.url(), original.url());
    EXPECT_EQ(forwarded.sharedFiles(), QStringList{QStringLiteral("/home/u/shot.png")});
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// A browser stand-in on PATH: xdg-open that notes the address it was given
// and ends as told, as xdg-open does when it finds nothing to open it with.
class SignInPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    void installXdgOpen(int exitCode)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Only builtins: PATH holds nothing else.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\nexit " + QByteArray::number(exitCode) + "\n");
        // Closing flushes the text and gives up the write handle; Linux can refuse to execute a
        // file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Gives an empty array while the file is absent. The shell creates the file before printf
    // fills it, so callers wait for content and not for the file itself.
    QByteArray opened() const
    {
        QFile file(bin.filePath(QStringLiteral("opened")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must be declared before path, whose initializer reads it. Members are destroyed in reverse,
    // so the folder also outlasts the PATH override.
    QTemporaryDir bin;
    testing::ScopedEnvironmentVariable path{"PATH", bin.path().toUtf8()};
    // The fake script merely writes this address down, so nothing has to listen on the port.
    const QUrl address{QStringLiteral("http://127.0.0.1:8123/redirect/")};
};

} // namespace

TEST_F(SignInPageTest, TheBrowserGetsTheAddressAndNoWindowShows)
{
    installXdgOpen(0);
    BrowserPage page(PageAddressTexts::signIn());
    page.open(address);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !opened().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(opened(), "http://127.0.0.1:8123/redirect/");
    // The address is noted before the script exits, so a window shown on its exit could still be
    // to come; the extra 300 ms give it time to appear.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(page.addressWindow(), nullptr);
}

TEST_F(SignInPageTest, WithoutABrowserTheAddressShowsToCopy)
{
    // Covers two ways to fail: a program that starts and exits with 3, and one that can't be
    // started because PATH leads to no xdg-open.
    for (const bool xdgOpenInstalled : {true, false}) {
        SCOPED_TRACE(xdgOpenInstalled ? "xdg-open finds no browser" : "no xdg-open");
        if (xdgOpenInstalled)
            installXdgOpen(3);
        else
            QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
        BrowserPage page(PageAddressTexts::signIn());
        page.open(address);
        ASSERT_TRUE(testing::processEventsUntil([&] { return page.addressWindow() && page.addressWindow()->isVisible(); },
                                                std::chrono::seconds(10)));
        PageAddressWindow* window = page.addressWindow();
        EXPECT_EQ(window->address(), address);
        const auto* field = window->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isReadOnly()) << "selectable, not editable";
        EXPECT_EQ(field->text(), address.toString());

        // Overwrites the address that the first pass left on the clipboard, so the check after the
        // click can't succeed on the old text.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QPushButton* copy = nullptr;
        // Finds the button by its caption from the string table, since the window may hold other
        // buttons; copy stays null if none matches.
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == Strings::text(QStringLiteral("signin_no_browser_copy")))
                copy = button;
        }
        ASSERT_NE(copy, nullptr);
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address.toString());
        window->close();
        // The page has to let go of a window the user closed. That may take a turn of the event
        // loop, hence the wait instead of a direct check.
        EXPECT_TRUE(testing::processEventsUntil([&] { return page.addressWindow() == nullptr; }, std::chrono::seconds(10)));
    }
}

// A browser that fails only after the sign-in in it went through (xdg-open
// ends once the browser does) shows no window: the sign-in no longer waits.
TEST_F(SignInPageTest, ABrowserThatFailsAfterTheSignInWasCompletedShowsNoWindow)
{
    // The first run waits at the gate (a pipe) and fails; later runs fail at
    // once. Only shell builtins: PATH holds nothing else.
    const QByteArray gate = QFile::encodeName(bin.filePath(QStringLiteral("gate")));
    // Opening a pipe for reading blocks until someone opens it for writing, which holds the first
    // script run in place until the test lets it go.
    ASSERT_EQ(::mkfifo(gate.constData(), 0600), 0);
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The started file marks that a run has begun, and makes every later run exit at once. The
    // ended file is written just before the first run's exit.
    script.write("#!/bin/sh\ndir=${0%/*}\n[ -e \"$dir/started\" ] && exit 3\n: > \"$dir/started\"\n"
                 "read line < \"$dir/gate\"\n: > \"$dir/ended\"\nexit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto exists = [&](const char* name) { return QFile::exists(bin.filePath(QString::fromLatin1(name))); };

    BrowserPage signIn(PageAddressTexts::signIn());
    signIn.open(address);
    ASSERT_TRUE(testing::processEventsUntil([&] { return exists("started"); }, std::chrono::seconds(10)));
    // Stands for the completed sign-in and has to come before the gate opens, while the script is
    // still running.
    signIn.close();
    QFile opening(bin.filePath(QStringLiteral("gate")));
    // Blocks until the script has opened its end, which it does right after creating the started
    // file awaited above.
    ASSERT_TRUE(opening.open(QIODevice::WriteOnly));
    opening.write("go\n");
    opening.close();
    // The ended file precedes the exit itself, so at this point the page may not have heard of the
    // failure yet.
    ASSERT_TRUE(testing::processEventsUntil([&] { return exists("ended"); }, std::chrono::seconds(10)));

    // Another page's browser, started once the first had ended, fails after
    // it: once its window shows, the first failure had arrived too.
    BrowserPage other(PageAddressTexts::privacy());
    other.open(address);
    ASSERT_TRUE(testing::processEventsUntil([&] { return other.addressWindow() && other.addressWindow()->isVisible(); },
                                            std::chrono::seconds(10)));
    EXPECT_EQ(signIn.addressWindow(), nullptr);
}

// The page on the use of data says what it is, not that a sign-in waits.
TEST_F(SignInPageTest, WithoutABrowserThePrivacyPageShowsItsAddressUnderItsOwnTitle)
{
    installXdgOpen(3);
    BrowserPage page(PageAddressTexts::privacy());
    page.open(address);
    ASSERT_TRUE(testing::processEventsUntil([&] { return page.addressWindow() && page.addressWindow()->isVisible(); },
                                            std::chrono::seconds(10)));
    EXPECT_EQ(page.addressWindow()->windowTitle(), Strings::text(QStringLiteral("privacy_no_browser_title")));
    // Guards the check above: should a missing text come back as its own key, both sides there
    // would be equal and the missing title would go unnoticed.
    EXPECT_NE(page.addressWindow()->windowTitle(), QStringLiteral("privacy_no_browser_title"));
    const QList<QLabel*> labels = page.addressWindow()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    // Relies on the message being the first label among the window's children; a label added ahead
    // of it would break this check.
    EXPECT_EQ(labels.first()->text(), Strings::text(QStringLiteral("privacy_no_browser_message")));
    EXPECT_EQ(page.addressWindow()->address(), address);
    page.close();
}

} // namespace orvel
