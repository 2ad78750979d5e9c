#include "app/core/AppDirectoriesManager.h"
#include "app/core/Log.h"
#include "app/core/settings/Settings.h"
#include "app/core/tests/TestPrinters.h"

#include "OrvelShared/foundation/logging/LogWriter.h"
#include "Platform/container/ServiceContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

class FixedEnvironment final : public EnvironmentHelperService {
public:
    bool isDebug() const override { return debug; }
    bool debug = false;
};

QString logFileText()
{
    QFile file(LogWriter::defaultFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class FoldersAndLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<SettingsService>(QStringLiteral("settingsService"), settings);
        ServiceContainer::shared().registerInstance<EnvironmentHelperService>(QStringLiteral("environmentHelperService"),
                                                                              environment);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::shared_ptr<FixedEnvironment> environment = std::make_shared<FixedEnvironment>();
};

TEST_F(FoldersAndLogTest, LibraryIsTheChosenFolderElseTheDefault)
{
    const AppDirectoriesManager directories;
    const QString defaultLibrary = qEnvironmentVariable("XDG_PICTURES_DIR") + QStringLiteral("/Orvel");
    ASSERT_TRUE(directories.orvelUserFilesDirectory());
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(defaultLibrary));

    const QString chosen = QDir::homePath() + QStringLiteral("/elsewhere/captures");
    settings->orvelUserFilesDirectory().set(chosen);
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(chosen));
    EXPECT_FALSE(QFileInfo::exists(chosen)) << "the chosen folder is neither created nor checked";

    settings->orvelUserFilesDirectory().set(std::nullopt);
    EXPECT_EQ(directories.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(defaultLibrary));
    EXPECT_EQ(directories.orvelUserFilesDefaultDirectory().value(), QUrl::fromLocalFile(defaultLibrary));
}

TEST_F(FoldersAndLogTest, ReportedErrorsAreWrittenOutsideDebugModeToo)
{
    ::testing::internal::CaptureStderr();
    Log::reportError(ErrorValue(QStringLiteral("The hot key Ctrl+Shift+1 is taken")));
    const std::string written = ::testing::internal::GetCapturedStderr();

    const QString line = QStringLiteral("\u2764\uFE0F The hot key Ctrl+Shift+1 is taken\n");
    EXPECT_EQ(QString::fromStdString(written), line);
    EXPECT_TRUE(logFileText().endsWith(line));
}

TEST_F(FoldersAndLogTest, LogFollowsTheFrameworksAcceptanceRule)
{
    Log log;
    log.error(ErrorValue(QStringLiteral("quiet")));
    log.error(ErrorValue(QStringLiteral("shown")), {{QStringLiteral("code"), 7}}, true, true);
    environment->debug = true;
    log.info(QStringLiteral("in debug"));

    const QString text = logFileText();
    EXPECT_FALSE(text.contains(QStringLiteral("quiet")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u2764\uFE0F shown, [\"code\": 7]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\U0001F49B in debug\n")));
}

} // namespace
