/*
 * Opens settings files in various states through UserDefaults and checks what
 * tellOfSettingsSetAside() reports. A file that can't be read as settings must be kept as a copy,
 * logged as one error and shown in one notification, both giving the copy's path; a missing or
 * valid file must cause neither.
 */
#include "app/shell/SettingsSetAside.h"

#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"

#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/FileTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

struct SettingsFileCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // The file's content, or none for no file.
    std::optional<QByteArray> content;
    // True needs content to be set as well, since the test then dereferences it.
    bool toldOf;
};

class SettingsSetAsideTest : public ::testing::TestWithParam<SettingsFileCase> {};

TEST_P(SettingsSetAsideTest, AnUnreadableFileIsLoggedAndTheUserToldWhereItIsKept)
{
    const QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("orvel/settings.json"));
    if (GetParam().content)
        testing::writeFile(path, *GetParam().content);
    const UserDefaults settings(path);
    testing::RecordingLog log;
    testing::RecordingNotifications notifications;

    tellOfSettingsSetAside(settings, log, notifications);

    if (!GetParam().toldOf) {
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_TRUE(notifications.shown.isEmpty());
        return;
    }
    const QList<QByteArray> kept = testing::asideCopies(path);
    // Exactly one copy with the original bytes, so the user loses nothing.
    ASSERT_EQ(kept, QList<QByteArray>{*GetParam().content});
    ASSERT_TRUE(settings.setAsidePath());
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().contains(*settings.setAsidePath())) << log.errors().first().toStdString();
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_EQ(notifications.shown.first().first, NotificationType::settingsSetAside(*settings.setAsidePath()));
}

// An empty file counts as unreadable while an absent one does not, and "[1, 2]" is well-formed
// JSON but no object. The cutShort text lacks its closing brace.
INSTANTIATE_TEST_SUITE_P(SettingsFiles, SettingsSetAsideTest,
                         ::testing::Values(SettingsFileCase{"none", std::nullopt, false},
                                           SettingsFileCase{"valid", QByteArray(R"({"gifFPS": 10})"), false},
                                           SettingsFileCase{"cutShort", QByteArray(R"({"gifFPS": 1)"), true},
                                           SettingsFileCase{"empty", QByteArray(), true},
                                           SettingsFileCase{"notAnObject", QByteArray("[1, 2]"), true}),
                         [](const ::testing::TestParamInfo<SettingsFileCase>& info) { return info.param.name; });

} // namespace
} // namespace orvel
