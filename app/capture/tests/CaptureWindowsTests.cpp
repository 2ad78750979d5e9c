#include "CaptureFakes.h"

#include "app/capture/CaptureWindowsService.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class RecordingAlerts final : public AlertsPresenterService {
public:
    void showError(const ErrorValue& error) override { errors.append(error.description); }
    void showError(const QString& message) override { errors.append(message); }
    AlertResponse showAlert(const QString&, const std::optional<QString>&, const QString&, const QString&) override
    {
        return AlertResponse::firstButton;
    }

    QStringList errors;
};

class RecordingEditor final : public ImageEditorService {
public:
    struct Opening {
        QUrl url;
        std::optional<QRect> frame;
        QScreen* screen;
        ImageEditorMode mode;
        ImageEditorOptions options;
    };

    void openEditor(const QUrl& url, const std::optional<QRect>& frame, QScreen* screen, ImageEditorMode mode,
                    const ImageEditorOptions& options) override
    {
        openings.push_back({url, frame, screen, mode, options});
    }
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return true; }
    void setEnableBecomeKeyEvents(bool) override {}

    std::vector<Opening> openings;
};

class CaptureWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        container.registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), m_editor);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    std::shared_ptr<tests::RecordingLog> m_log = std::make_shared<tests::RecordingLog>();
    std::shared_ptr<RecordingAlerts> m_alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingEditor> m_editor = std::make_shared<RecordingEditor>();
};

TEST_F(CaptureWindowsTest, ACapturedWindowOpensInTheEditorOnTheScreenGiven)
{
    const QString path = QDir::home().filePath(QStringLiteral("Window capture 1.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QScreen* screen = QGuiApplication::primaryScreen();

    CaptureWindowsManager().handleCapturedWindow(QUrl::fromLocalFile(path), screen);

    ASSERT_EQ(m_editor->openings.size(), 1u);
    const RecordingEditor::Opening& opening = m_editor->openings.front();
    EXPECT_EQ(opening.url, QUrl::fromLocalFile(path));
    EXPECT_EQ(opening.frame, std::nullopt);
    EXPECT_EQ(opening.screen, screen);
    EXPECT_EQ(opening.mode, ImageEditorMode::capturedWindow);
    EXPECT_EQ(opening.options.dpi, std::nullopt);
    EXPECT_EQ(opening.options.scale, std::nullopt);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(m_alerts->errors.isEmpty());
}

TEST_F(CaptureWindowsTest, NoURLIsAnErrorAndACancelledCaptureIsOnlyLogged)
{
    CaptureWindowsManager manager;
    manager.handleCapturedWindow(std::nullopt, nullptr);
    EXPECT_EQ(m_alerts->errors, QStringList{QStringLiteral("Error capturing window. URL is nil")});

    const QString missing = QDir::home().filePath(QStringLiteral("Window capture 2.png"));
    manager.handleCapturedWindow(QUrl::fromLocalFile(missing), nullptr);
    EXPECT_EQ(m_alerts->errors.size(), 1);
    EXPECT_TRUE(m_editor->openings.empty());
    ASSERT_EQ(m_log->lines.size(), 1);
    EXPECT_EQ(m_log->lines.front(), QStringLiteral("Window capture file doesn't exist at %1. A user might have "
                                                   "cancelled without capturing a window.")
                                        .arg(missing));
    EXPECT_EQ(m_log->releaseLines, QList<bool>{true});
}

} // namespace
} // namespace orvel
