#include "app/core/system/DesktopFiles.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A program of the test's in a folder of its own, written as a shell
// script. It names the process to watch (its own, or for a program that
// xdg-email runs the xdg-email itself) before it ends.
class ScriptProgram {
public:
    ScriptProgram(const QString& name, const QString& body, bool namesParent)
    {
        QFile script(path(name));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\necho %2 > '%3.new' && mv '%3.new' '%3'\n%4")
                         .arg(m_folder.filePath(QStringLiteral("arguments")),
                              namesParent ? QStringLiteral("$PPID") : QStringLiteral("$$"), ranMarker(), body)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString folder() const { return m_folder.path(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString ranMarker() const { return m_folder.filePath(QStringLiteral("ran")); }

    // What it was given, once it ran.
    QString arguments() const
    {
        QFile file(m_folder.filePath(QStringLiteral("arguments")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Whether it ran and the end of the process it named was heard: the
    // process that started that one takes it out of the system's table as
    // it reports the end.
    bool ranAndEndWasHeard() const
    {
        QFile marker(ranMarker());
        if (!marker.open(QIODevice::ReadOnly))
            return false;
        const QByteArray processId = marker.readAll().trimmed();
        return !processId.isEmpty() && !QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(processId));
    }

private:
    QTemporaryDir m_folder;
};

// Sets the variable for the test's time, or unsets it.
class Variable {
public:
    Variable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~Variable() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    const std::optional<QByteArray> m_old;
};

// Whether no process this one started is still running or unheard of: the
// ends of all of them were taken in.
bool noChildProcesses()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return false;
    }
    return true;
}

// Starts the mail and says whether the failure was told. Where the program
// runs, the end of the process it named is waited for before the answer,
// and so is the end of any question the failure asks the desktop.
bool failureTold(const QString& attachment, const ScriptProgram& program, bool runs)
{
    bool failed = false;
    DesktopFiles::startMail({QUrl::fromLocalFile(attachment)}, [&](const QString&) { failed = true; });
    if (runs)
        EXPECT_TRUE(orvel::testing::processEventsUntil(
            [&] { return failed || (program.ranAndEndWasHeard() && noChildProcesses()); }, std::chrono::seconds(60)));
    else
        orvel::testing::processEventsUntil([&] { return failed; }, std::chrono::seconds(60));
    // An alert would come on the same turn as the last end.
    orvel::testing::processEventsUntil([] { return false; }, std::chrono::milliseconds(0));
    return failed;
}

// An "xdg-email" of the test's, first on PATH, that ends with the given
// status as the real one does (3 when it finds no way to open a message, 4
// when its opener or the mail program it ran failed), with a MAILER or
// without; or a desktop without the command.
struct FakeMailCase {
    const char* name;
    std::optional<int> xdgEmailStatus;
    // None for no MAILER.
    std::optional<QByteArray> mailer;
    bool failureTold;
};

class FakeXdgEmailTest : public ::testing::TestWithParam<FakeMailCase> {};

TEST_P(FakeXdgEmailTest, AFailureIsToldWhenNoMailProgramTookTheMessage)
{
    const FakeMailCase& mailCase = GetParam();
    const ScriptProgram xdgEmail(QStringLiteral("xdg-email"), QStringLiteral("exit %1\n").arg(mailCase.xdgEmailStatus.value_or(0)), false);
    // Without the command the path holds only a folder without it.
    const QString missing = xdgEmail.path(QStringLiteral("none"));
    QDir().mkdir(missing);
    const Variable path("PATH", mailCase.xdgEmailStatus ? xdgEmail.folder().toUtf8() + ":" + qgetenv("PATH") : missing.toUtf8());
    const Variable mailer("MAILER", mailCase.mailer);

    EXPECT_EQ(failureTold(QStringLiteral("/tmp/Screen Shot.png"), xdgEmail, mailCase.xdgEmailStatus.has_value()),
              mailCase.failureTold);
}

// A MAILER's program that ran met the user with its own failure; any other
// failure of xdg-email's way is the hand-over's, however long it took.
INSTANTIATE_TEST_SUITE_P(Desktops, FakeXdgEmailTest,
                         ::testing::Values(FakeMailCase{"MailProgram", 0, std::nullopt, false},
                                           FakeMailCase{"OpenerFailed", 4, std::nullopt, true},
                                           FakeMailCase{"MailerProgramFailedOnceItRan", 4, QByteArray("true --quiet:/nonexistent/mailer"), false},
                                           FakeMailCase{"MailerNamingNoProgramThatRuns", 4, QByteArray("/nonexistent/mailer:no-such-mailer-program"), true},
                                           FakeMailCase{"NoWayToOpenAMessage", 3, QByteArray("true"), true},
                                           FakeMailCase{"NoXdgEmail", std::nullopt, std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a desktop without a mail hand-over of its own, xdg-email runs the mail
// program the desktop names for mailto links and waits for it: its failure
// once it started is told as such, with xdg-email's status, and only a
// desktop that names none has no e-mail program to start.
TEST(DesktopFilesMail, AMailProgramThatStartedAndFailedIsToldAsSuch)
{
    const struct {
        const char* name;
        const char* handlerQuery;
        const char* told;
    } cases[] = {
        {"a mail program named", "echo thunderbird.desktop\n",
         "The e-mail program (thunderbird.desktop) started but failed: xdg-email ended with status 3."},
        {"none named", "exit 0\n", "No e-mail program could be started."},
    };
    for (const auto& desktop : cases) {
        SCOPED_TRACE(desktop.name);
        const ScriptProgram xdgEmail(QStringLiteral("xdg-email"), QStringLiteral("sleep 1\nexit 3\n"), false);
        const ScriptProgram xdgMime(QStringLiteral("xdg-mime"), QString::fromLatin1(desktop.handlerQuery), false);
        const Variable path("PATH", xdgEmail.folder().toUtf8() + ":" + xdgMime.folder().toUtf8() + ":" + qgetenv("PATH"));
        const Variable mailer("MAILER", std::nullopt);
        std::optional<QString> told;

        DesktopFiles::startMail({QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Shot.png"))}, [&](const QString& words) { told = words; });

        ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return told.has_value(); }, std::chrono::seconds(60)));
        EXPECT_EQ(*told, QString::fromLatin1(desktop.told));
    }
}

// The real xdg-email on a desktop without a hand-over of its own, whose mail
// program for mailto links starts, then fails a second later.
TEST(DesktopFilesMail, TheDesktopsMailProgramThatFailsOnceStartedIsToldAsSuch)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    const ScriptProgram mailProgram(QStringLiteral("failing-mail"), QStringLiteral("sleep 1\nexit 1\n"), false);
    const QTemporaryDir settings;
    const QString applications = settings.filePath(QStringLiteral("data/applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    ASSERT_TRUE(QDir().mkpath(settings.filePath(QStringLiteral("config"))));
    QFile entry(applications + QStringLiteral("/failing-mail.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Failing Mail\nExec=%1 %u\nMimeType=x-scheme-handler/mailto;\n")
                    .arg(mailProgram.path(QStringLiteral("failing-mail")))
                    .toUtf8());
    entry.close();
    QFile choice(settings.filePath(QStringLiteral("config/mimeapps.list")));
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write("[Default Applications]\nx-scheme-handler/mailto=failing-mail.desktop\n");
    choice.close();
    const Variable dataHome("XDG_DATA_HOME", QFile::encodeName(settings.filePath(QStringLiteral("data"))));
    const Variable configHome("XDG_CONFIG_HOME", QFile::encodeName(settings.filePath(QStringLiteral("config"))));
    const Variable desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    const Variable mailer("MAILER", std::nullopt);
    const Variable path("PATH", QByteArrayLiteral("/usr/bin:/bin"));
    const QString attachment = settings.filePath(QStringLiteral("Screen Shot.png"));
    QFile(attachment).open(QIODevice::WriteOnly);
    std::optional<QString> told;

    DesktopFiles::startMail({QUrl::fromLocalFile(attachment)}, [&](const QString& words) { told = words; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return told.has_value(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(QFile::exists(mailProgram.ranMarker()));
    EXPECT_EQ(*told, QStringLiteral("The e-mail program (failing-mail.desktop) started but failed: xdg-email ended with status 4."));
}

// The real xdg-email on desktops that name themselves, or with a MAILER.
struct RealMailCase {
    const char* name;
    const char* desktop;
    // "script" for a MAILER of the test's; none for no MAILER.
    std::optional<QByteArray> mailer;
    // A program of the test's that xdg-email runs: the MAILER, or the
    // desktop's opener first on PATH; none for neither.
    const char* program;
    const char* programBody;
    bool failureTold;
};

class RealXdgEmailTest : public ::testing::TestWithParam<RealMailCase> {};

TEST_P(RealXdgEmailTest, AFailureIsToldWhenNoMailProgramTookTheMessage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    const RealMailCase& mailCase = GetParam();
    const QString programName = QString::fromLatin1(mailCase.program ? mailCase.program : "none");
    const ScriptProgram program(programName, QString::fromLatin1(mailCase.programBody), true);
    // xdg-email refuses an attachment that is not there.
    const QTemporaryDir files;
    const QString attachment = files.filePath(QStringLiteral("Screen Shot.png"));
    QFile(attachment).open(QIODevice::WriteOnly);
    const bool usesScript = mailCase.mailer == QByteArray("script");
    const Variable mailerVariable("MAILER", usesScript ? std::optional(program.path(programName).toUtf8()) : mailCase.mailer);
    const Variable desktop("XDG_CURRENT_DESKTOP", QByteArray(mailCase.desktop));
    // No desktop's opener of the machine answers for the test: only the test's own.
    const Variable path("PATH", program.folder().toUtf8() + ":/usr/bin:/bin");

    EXPECT_EQ(failureTold(attachment, program, mailCase.program != nullptr), mailCase.failureTold);
    if (mailCase.program) {
        EXPECT_EQ(program.arguments(), QStringLiteral("mailto:?attach=") + QUrl::fromLocalFile(attachment).toString(QUrl::FullyEncoded).mid(7));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, RealXdgEmailTest,
                         ::testing::Values(RealMailCase{"WorkingMailer", "", QByteArray("script"), "mailer", "exit 0\n", false},
                                           RealMailCase{"MailerThatCannotStart", "", QByteArray("/nonexistent/mailer"), nullptr, "", true},
                                           RealMailCase{"MailerFailedOnceItRan", "", QByteArray("script"), "mailer", "exit 1\n", false},
                                           RealMailCase{"GnomeWithoutAHandler", "GNOME", std::nullopt, nullptr, "", true},
                                           RealMailCase{"XfceWithoutExoOpen", "XFCE", std::nullopt, nullptr, "", true},
                                           RealMailCase{"XfceWhoseOpenerFailed", "XFCE", std::nullopt, "exo-open", "exit 1\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
