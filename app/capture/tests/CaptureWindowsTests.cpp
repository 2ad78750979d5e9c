/*
 * Checks what becomes of the file a window capture hands over. A picture opens in the image
 * editor, a file that holds none is logged, and both files are removed; a missing file is only
 * logged, and a missing URL raises an alert. Each test finds recording fakes for the log, the
 * alerts and the editor already in the shared ServiceContainer, hands a URL to
 * CaptureWindowsManager and reads the fakes. Files are handled through the event loop, so the
 * tests with a real file wait first.
 */
#include "CaptureFakes.h"

#include "app/capture/CaptureWindowsService.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingImageEditor.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class CaptureWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so services left by an earlier test are
        // cleared before the fakes go in, and the fakes are cleared afterwards.
        container.removeAll();
        m_alerts->answer = AlertResponse::firstButton;
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        container.registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), m_editor);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The test shares ownership of the fakes with the container, so it can read them whatever
    // becomes of the manager.
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::RecordingAlerts> m_alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<testing::RecordingImageEditor> m_editor = std::make_shared<testing::RecordingImageEditor>();
};

TEST_F(CaptureWindowsTest, ACapturedWindowOpensInTheEditorOnTheScreenGivenAndItsFileGoes)
{
    const QString path = QDir::home().filePath(QStringLiteral("Window capture 1.png"));
    QImage window(64, 48, QImage::Format_RGB32);
    window.fill(Qt::darkYellow);
    // One odd pixel off the centre makes a shifted or mirrored picture differ from the one saved.
    window.setPixelColor(3, 5, Qt::red);
    ASSERT_TRUE(window.save(path));
    QScreen* screen = QGuiApplication::primaryScreen();

    CaptureWindowsManager manager;
    manager.handleCapturedWindow(QUrl::fromLocalFile(path), screen);

    ASSERT_TRUE(testing::processEventsUntil([&] { return !m_editor->openedPictures.empty(); }));
    ASSERT_EQ(m_editor->openedPictures.size(), 1u);
    EXPECT_TRUE(m_editor->openedFiles.empty());
    const testing::RecordingImageEditor::Opened& opening = m_editor->openedPictures.front();
    // Images in different formats do not compare as equal, and a PNG may load in another format
    // than it was saved from.
    EXPECT_EQ(opening.image.convertToFormat(QImage::Format_RGB32), window);
    EXPECT_EQ(opening.windowFrame, std::nullopt);
    EXPECT_EQ(opening.screen, screen);
    EXPECT_EQ(opening.mode, ImageEditorMode::capturedWindow);
    EXPECT_EQ(opening.options.dpi, std::nullopt);
    EXPECT_EQ(opening.options.scale, std::nullopt);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(m_alerts->errors.isEmpty());
}

TEST_F(CaptureWindowsTest, AFileWithoutAPictureOpensNothingAndGoes)
{
    const QString path = QDir::home().filePath(QStringLiteral("Window capture 3.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    // The manager is a temporary and gone after this statement, yet the log line and the file's
    // removal still have to come.
    CaptureWindowsManager().handleCapturedWindow(QUrl::fromLocalFile(path), nullptr);

    ASSERT_TRUE(testing::processEventsUntil([&] { return !m_log->lines().isEmpty(); }));
    EXPECT_EQ(m_log->lines().front(), QStringLiteral("Window capture file at %1 holds no picture").arg(path));
    EXPECT_TRUE(m_editor->openedPictures.empty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CaptureWindowsTest, NoURLIsAnErrorAndACancelledCaptureIsOnlyLogged)
{
    CaptureWindowsManager manager;
    manager.handleCapturedWindow(std::nullopt, nullptr);
    EXPECT_EQ(m_alerts->errors,
              QStringList{QStringLiteral("The window could not be captured: no picture file was written.")});

    const QString missing = QDir::home().filePath(QStringLiteral("Window capture 2.png"));
    manager.handleCapturedWindow(QUrl::fromLocalFile(missing), nullptr);
    // Still the one alert from the call without a URL: the missing file has added none.
    EXPECT_EQ(m_alerts->errors.size(), 1);
    EXPECT_TRUE(m_editor->openedFiles.empty());
    // One line for the two calls, so the call without a URL has logged nothing.
    ASSERT_EQ(m_log->lines().size(), 1);
    EXPECT_EQ(m_log->lines().front(), QStringLiteral("Window capture file doesn't exist at %1. A user might have "
                                                   "cancelled without capturing a window.")
                                        .arg(missing));
    EXPECT_EQ(m_log->releaseFlags(), QList<bool>{true});
}

} // namespace
} // namespace orvel
