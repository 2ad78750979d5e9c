#include "app/core/system/DesktopFiles.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The hand-over time the tests give: a mail program that ends later ran.
constexpr std::chrono::milliseconds handOverTime{3000};

// A program of the test's in a folder of its own, written as a shell
// script. It names the process to watch (its own, or for a MAILER the
// xdg-email that runs it) before it ends, and one that holds waits for
// release() before it does.
class ScriptProgram {
public:
    ScriptProgram(const QString& name, const QString& body, bool holds, bool namesParent)
    {
        QFile script(path(name));
        script.open(QIODevice::WriteOnly);
        const QString hold = holds ? QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\n").arg(releaseMarker()) : QString();
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n%2echo %3 > '%4.new' && mv '%4.new' '%4'\n%5")
                         .arg(m_folder.filePath(QStringLiteral("arguments")), hold,
                              namesParent ? QStringLiteral("$PPID") : QStringLiteral("$$"), ranMarker(), body)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString folder() const { return m_folder.path(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString ranMarker() const { return m_folder.filePath(QStringLiteral("ran")); }
    QString releaseMarker() const { return m_folder.filePath(QStringLiteral("release")); }
    void release() const { QFile(releaseMarker()).open(QIODevice::WriteOnly); }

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

// Starts the mail and says whether the failure was told; a program that
// holds is let go once the hand-over time passed, and the end of one that
// ran is waited for before the answer.
bool failureTold(const QString& attachment, const ScriptProgram& program, bool holds, bool runs)
{
    bool failed = false;
    QElapsedTimer started;
    started.start();
    DesktopFiles::startMailWithin({QUrl::fromLocalFile(attachment)}, [&] { failed = true; }, handOverTime);
    if (holds) {
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return started.elapsed() > handOverTime.count() + 200; },
                                                       handOverTime * 2));
        program.release();
    }
    if (runs)
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return failed || program.ranAndEndWasHeard(); }, std::chrono::seconds(60)));
    else
        orvel::testing::processEventsUntil([&] { return failed; }, std::chrono::seconds(60));
    // An alert would come on the same turn as the end.
    orvel::testing::processEventsUntil([] { return false; }, std::chrono::milliseconds(0));
    return failed;
}

// An "xdg-email" of the test's, first on PATH, that ends with the given
// status as the real one does (3 when it finds no way to open a message, 4
// when its opener or the mail program it ran failed), at once or after it
// was held past the hand-over time; or a desktop without the command.
struct FakeMailCase {
    const char* name;
    std::optional<int> xdgEmailStatus;
    bool holds;
    bool failureTold;
};

class FakeXdgEmailTest : public ::testing::TestWithParam<FakeMailCase> {};

TEST_P(FakeXdgEmailTest, AFailureIsToldWhenNoMailProgramTookTheMessage)
{
    const FakeMailCase& mailCase = GetParam();
    const ScriptProgram xdgEmail(QStringLiteral("xdg-email"), QStringLiteral("exit %1\n").arg(mailCase.xdgEmailStatus.value_or(0)),
                                 mailCase.holds, false);
    // Without the command the path holds only a folder without it.
    const QString missing = xdgEmail.path(QStringLiteral("none"));
    QDir().mkdir(missing);
    const Variable path("PATH", mailCase.xdgEmailStatus ? xdgEmail.folder().toUtf8() + ":" + qgetenv("PATH") : missing.toUtf8());

    EXPECT_EQ(failureTold(QStringLiteral("/tmp/Screen Shot.png"), xdgEmail, mailCase.holds, mailCase.xdgEmailStatus.has_value()),
              mailCase.failureTold);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FakeXdgEmailTest,
                         ::testing::Values(FakeMailCase{"MailProgram", 0, false, false},
                                           FakeMailCase{"OpenerFailedAtOnce", 4, false, true},
                                           FakeMailCase{"MailProgramFailedOnceItRan", 4, true, false},
                                           FakeMailCase{"NoWayToOpenAMessage", 3, false, true},
                                           FakeMailCase{"NoXdgEmail", std::nullopt, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real xdg-email on desktops that name themselves, or with a MAILER.
struct RealMailCase {
    const char* name;
    const char* desktop;
    // "script" for a MAILER of the test's; none for no MAILER.
    std::optional<QByteArray> mailer;
    const char* mailerBody;
    bool holds;
    bool failureTold;
};

class RealXdgEmailTest : public ::testing::TestWithParam<RealMailCase> {};

TEST_P(RealXdgEmailTest, AFailureIsToldWhenNoMailProgramTookTheMessage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        GTEST_SKIP() << "xdg-email is not installed";
    const RealMailCase& mailCase = GetParam();
    const ScriptProgram mailer(QStringLiteral("mailer"), QString::fromLatin1(mailCase.mailerBody), mailCase.holds, true);
    // xdg-email refuses an attachment that is not there.
    const QTemporaryDir files;
    const QString attachment = files.filePath(QStringLiteral("Screen Shot.png"));
    QFile(attachment).open(QIODevice::WriteOnly);
    const bool usesScript = mailCase.mailer == QByteArray("script");
    const Variable mailerVariable("MAILER", usesScript ? std::optional(mailer.path(QStringLiteral("mailer")).toUtf8()) : mailCase.mailer);
    const Variable desktop("XDG_CURRENT_DESKTOP", QByteArray(mailCase.desktop));
    // No desktop's opener of the machine answers for the test.
    const Variable path("PATH", QByteArray("/usr/bin:/bin"));

    EXPECT_EQ(failureTold(attachment, mailer, mailCase.holds, usesScript), mailCase.failureTold);
    if (usesScript)
        EXPECT_EQ(mailer.arguments(), QStringLiteral("mailto:?attach=") + QUrl::fromLocalFile(attachment).toString(QUrl::FullyEncoded).mid(7));
}

INSTANTIATE_TEST_SUITE_P(Desktops, RealXdgEmailTest,
                         ::testing::Values(RealMailCase{"WorkingMailer", "", QByteArray("script"), "exit 0\n", false, false},
                                           RealMailCase{"MailerThatCannotStart", "", QByteArray("/nonexistent/mailer"), "", false, true},
                                           RealMailCase{"MailerFailedOnceItRan", "", QByteArray("script"), "exit 1\n", true, false},
                                           RealMailCase{"GnomeWithoutAHandler", "GNOME", std::nullopt, "", false, true},
                                           RealMailCase{"XfceWithoutExoOpen", "XFCE", std::nullopt, "", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
