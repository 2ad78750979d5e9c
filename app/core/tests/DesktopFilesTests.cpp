#include "app/core/system/DesktopFiles.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A desktop whose "xdg-email" is a script of the test's, first on PATH, that
// ends with the given status as the real one does (3 when it finds no mail
// program, 4 when the mail program it ran, and waited for, failed), or a
// desktop without the command at all.
class MailDesktop {
public:
    explicit MailDesktop(std::optional<int> xdgEmailStatus) : m_path(qgetenv("PATH"))
    {
        if (xdgEmailStatus) {
            // It names its process before it ends.
            QFile script(m_bin.filePath(QStringLiteral("xdg-email")));
            script.open(QIODevice::WriteOnly);
            script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.new' && mv '%1.new' '%1'\nexit %2\n")
                             .arg(ranMarker(), QString::number(*xdgEmailStatus))
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the command the path holds only the empty folder.
        const QByteArray rest = xdgEmailStatus ? ":" + m_path : QByteArray();
        qputenv("PATH", m_bin.path().toUtf8() + rest);
    }
    ~MailDesktop() { qputenv("PATH", m_path); }

    QString ranMarker() const { return m_bin.filePath(QStringLiteral("ran")); }

    // Whether the command ran and its end was heard: the process that
    // started it takes the ended process out of the system's table as it
    // reports the end.
    bool ranAndEndWasHeard() const
    {
        QFile marker(ranMarker());
        if (!marker.open(QIODevice::ReadOnly))
            return false;
        const QByteArray processId = marker.readAll().trimmed();
        return !processId.isEmpty() && !QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(processId));
    }

private:
    const QByteArray m_path;
    QTemporaryDir m_bin;
};

struct MailCase {
    const char* desktop;
    std::optional<int> xdgEmailStatus;
    bool failureTold;
};

class DesktopMailTest : public ::testing::TestWithParam<MailCase> {};

TEST_P(DesktopMailTest, AFailureIsToldOnlyWhenNoMailProgramCouldBeStarted)
{
    const MailDesktop desktop(GetParam().xdgEmailStatus);
    bool failed = false;

    DesktopFiles::startMail({QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Shot.png"))}, [&] { failed = true; });

    if (GetParam().failureTold) {
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return failed; }, std::chrono::seconds(60)))
            << GetParam().desktop;
        return;
    }
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return desktop.ranAndEndWasHeard(); },
                                                   std::chrono::seconds(60)));
    EXPECT_FALSE(failed) << GetParam().desktop;
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopMailTest,
                         ::testing::Values(MailCase{"a mail program", 0, false},
                                           MailCase{"a mail program that failed once it ran", 4, false},
                                           MailCase{"xdg-email without a mail program", 3, true},
                                           MailCase{"no xdg-email", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.xdgEmailStatus ? "Status" + std::to_string(*info.param.xdgEmailStatus) : "NoCommand"); });

} // namespace
