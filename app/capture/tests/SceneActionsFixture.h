/*
 * Sets up a whole capture scene for tests that press its buttons and keys and then look at what
 * came out. SetUp() fills the process-wide service container with real services and recording
 * fakes, then makes the scene; TearDown() takes them down in the opposite order. The fakes are
 * also members of the fixture, so a test prepares them before an action and reads them after it. A
 * test usually opens the overlay with showSelection(), acts through the scene, and lets waitFor()
 * run the event loop until the result is there.
 */
#pragma once

#include "CaptureFakes.h"

#include "app/capture/CaptureInputs.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/SceneAnalytics.h"
#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ScreenshotActions.h"
#include "app/capture/SelectionFrameChanges.h"
#include "app/capture/SelectionWindowController.h"
#include "app/core/settings/InputSettings.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/testing/FakeCaptureDevices.h"
#include "app/testing/FakeDesktopIcons.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingImageEditor.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"
#include "app/testing/TestPatternWebcam.h"
#include "app/testing/SettingsAsFound.h"

#include "app/capture/SelectionPresetService.h"
#include "app/core/settings/Settings.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/recording/SystemRecorders.h"
#include "app/sharing/PasteboardHelper.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace orvel::tests {

// The real input settings over the standard user defaults, except that a
// stored device is attached when the test's devices list has it (the sound
// server's default microphone always is).
class AttachedDevicesInputSettings final : public InputSettingsService {
public:
    // The device list is shared, not copied, so a device the test attaches later is found by the
    // next device() call.
    explicit AttachedDevicesInputSettings(std::shared_ptr<testing::FakeCaptureDevices> devices) : m_devices(std::move(devices)) {}

    void setAnalytics(std::weak_ptr<AnalyticsService> analytics) override { m_settings.setAnalytics(std::move(analytics)); }
    CaptureModeType captureModeType() const override { return m_settings.captureModeType(); }
    void setCaptureMode(CaptureModeType mode) override { m_settings.setCaptureMode(mode); }
    // Answers the stored id even when no such device is attached; attachment is checked in
    // device() alone.
    std::optional<QString> deviceID(CaptureDeviceType type) const override { return m_settings.deviceID(type); }
    void setDeviceID(const std::optional<QString>& uniqueID, CaptureDeviceType type) override
    {
        m_settings.setDeviceID(uniqueID, type);
    }
    std::optional<CaptureDevice> device(CaptureDeviceType type) const override
    {
        // With nothing stored the id is empty and equals no device, so the search ends with none.
        // A stored id whose device is missing from the list gives none as well.
        const std::optional<QString> id = deviceID(type);
        if (type == CaptureDeviceType::audio && id == CaptureDevice::soundServerDefaultMicrophone().uniqueID)
            return CaptureDevice::soundServerDefaultMicrophone();
        for (const CaptureDevice& device : m_devices->attached[type]) {
            if (id == device.uniqueID)
                return device;
        }
        return std::nullopt;
    }
    VideoFormat videoFormat() const override { return m_settings.videoFormat(); }
    void setVideoFormat(VideoFormat format) override { m_settings.setVideoFormat(format); }
    VideoQuality videoQuality() const override { return m_settings.videoQuality(); }
    void setVideoQuality(VideoQuality quality) override { m_settings.setVideoQuality(quality); }
    ScreenshotSize screenshotQuality() const override { return m_settings.screenshotQuality(); }
    void setScreenshotQuality(ScreenshotSize size) override { m_settings.setScreenshotQuality(size); }
    ImageFormat imageFormat() const override { return m_settings.imageFormat(); }
    void setImageFormat(ImageFormat format) override { m_settings.setImageFormat(format); }
    double jpegQuality() const override { return m_settings.jpegQuality(); }
    void setJpegQuality(double quality) override { m_settings.setJpegQuality(quality); }
    int gifFPS() const override { return m_settings.gifFPS(); }
    void setGifFPS(int framesPerSecond) override { m_settings.setGifFPS(framesPerSecond); }
    int gifDownscale() const override { return m_settings.gifDownscale(); }
    void setGifDownscale(int factor) override { m_settings.setGifDownscale(factor); }

private:
    InputSettings m_settings;
    std::shared_ptr<testing::FakeCaptureDevices> m_devices;
};

// The files in the library folder, by name.
inline QStringList libraryFiles(const FixedDirectories& directories)
{
    // Gives bare names without the folder's path. Subfolders and hidden files are left out, and a
    // folder that does not exist gives an empty list.
    return QDir(directories.library).entryList(QDir::Files, QDir::Name);
}

// Counts the key presses that reach any window of the application.
class KeyPressCounter final : public QObject {
public:
    // The application object must exist by now. Qt drops the filter by itself when the counter is
    // destroyed.
    KeyPressCounter() { qApp->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the same press again as it goes from the native window
        // to the widgets inside. Only a QWindow answers true to isWindowType(), so the press is
        // counted at the window and not once more for each widget.
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            ++presses;
        // The base class answers false, so the event goes on to its receiver and counting changes
        // nothing for the application.
        return QObject::eventFilter(watched, event);
    }
};

// A capture scene over the real screenshot taker, input settings (with the
// test's devices), clipboard, names (all made in the same second) and user
// defaults, with the other services faked. Whether the chosen camera's node
// may be opened is the test's to say.
class SceneActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The container is shared by the whole process, so whatever an earlier test registered is
        // dropped before this test's services go in.
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerInstance<DirectoriesService>(QStringLiteral("directoriesService"), directories);
        container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
        container.registerInstance<InputSettingsService>(QStringLiteral("inputSettingsService"), inputSettings);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        hotKeySettings = testing::registerHotKeySettingsWithDefaultShortcuts();
        container.registerType<SelectionPresetService, SelectionPresetsManager>(QStringLiteral("selectionPresetsService"));
        // The clock given here stands still, so names built from it carry the same moment however
        // long the test takes.
        container.registerService<AppScreenCaptureHelperService>(QStringLiteral("screenCaptureHelperService"), [] {
            return std::make_shared<AppScreenCaptureHelper>(
                [] { return QDateTime(QDate(2024, 3, 5), QTime(16, 7, 9)); });
        });
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), account);
        container.registerInstance<ShareService>(QStringLiteral("shareService"), share);
        container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), notifications);
        container.registerInstance<ImageEditorService>(QStringLiteral("imageEditorService"), editor);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), alerts);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        container.registerInstance<CaptureDevicesService>(QStringLiteral("captureDevicesService"), devices);
        // The check reads deviceNodeAccessible through the fixture on each call, so a test can
        // change the answer after SetUp(). It holds a plain pointer to the fixture, which is one
        // reason the container is emptied in TearDown().
        container.registerService<DevicePermissionService>(QStringLiteral("devicePermissionService"), [this] {
            return std::make_shared<DevicePermissionManager>([this](const QString&) { return deviceNodeAccessible; });
        });
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"), recognizer);
        container.registerInstance<WebcamFrameSources>(QStringLiteral("webcamFrameSources"), cameras);
        container.registerInstance<DesktopHideIconsService>(QStringLiteral("desktopHideIconsService"),
                                                            std::make_shared<testing::FakeDesktopIcons>());
        container.registerService<ScreenRecordingManagerAssembler>(
            QStringLiteral("screenRecordingManagerAssembler"),
            [] { return std::make_shared<ScreenRecordingManagerAssembler>(systemScreenRecordingManagerAssembler()); },
            ServiceContainer::Thread::Main);
        container.registerInstance<ScreenRecordingManagerTimerPresenter>(QStringLiteral("recordingTimerPresenter"),
                                                                        timeTitles);
        // Creates missing parent folders too, and succeeds when the folder is already there.
        QDir().mkpath(directories->library);
        // Made last, when the services above are registered, so that the scene finds these and not
        // others.
        scene = std::make_unique<ScreenCaptureScene>();
    }
    void TearDown() override
    {
        // A video editor the scene opened is a window of its own that
        // outlives the scene; the next test starts without it.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The loop walks a list returned by value, so deleting a window does not disturb it.
            // The cast gives null for other kinds of window, which are left alone.
            if (qobject_cast<VideoEditorWindowController*>(window))
                delete window;
        }
        // The scene goes while its services are still registered; emptying the container first
        // would leave its destructor without them.
        scene.reset();
        ServiceContainer::shared().removeAll();
    }

    QScreen& screen() const { return *QGuiApplication::primaryScreen(); }

    // Opens the overlay with a frozen picture of exactly the selection: red
    // in its left half, blue in its right half.
    void showSelection(const QRectF& rect)
    {
        // The picture is made in device pixels but painted in points. At a ratio of 2 a selection
        // of 160 by 100 gives an image of 320 by 200, and the red rectangle of 80 by 100 points
        // covers its left 160 pixels.
        const qreal ratio = screen().devicePixelRatio();
        QImage frozen((rect.size() * ratio).toSize(), QImage::Format_RGB32);
        frozen.setDevicePixelRatio(ratio);
        frozen.fill(Qt::blue);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is handed to the scene.
        QPainter(&frozen).fillRect(QRectF(0, 0, rect.width() / 2, rect.height()), Qt::red);
        scene->startSelection(&screen(), frozen, std::nullopt, rect);
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        // Events are processed while waiting, so timers and queued calls of the scene can run.
        // After five seconds without success the answer is false, which the caller has to check.
        return testing::processEventsUntil(condition, std::chrono::seconds(5));
    }

    // The application's own area selection over a frozen picture of the
    // screen, opening with the remembered selection; answers whether the
    // overlay came (the screen is grabbed on a later turn).
    bool startAreaSelectionWith(const QRectF& remembered)
    {
        // Stored before the selection starts, since the scene reads the remembered rectangle when
        // it opens. This replaces what the user defaults held under the key.
        UserDefaults::standard().setObject(QStringLiteral("latestSelection"),
                                           QVariantMap{{QStringLiteral("x"), remembered.x()},
                                                       {QStringLiteral("y"), remembered.y()},
                                                       {QStringLiteral("width"), remembered.width()},
                                                       {QStringLiteral("height"), remembered.height()}});
        // Puts the pointer at a known place, whatever an earlier test did with it.
        QCursor::setPos(screen().geometry().center());
        scene->startAreaSelection(QSizeF(500, 200));
        return waitFor([&] { return scene->windows().selectionController() != nullptr; });
    }

    // Made first and gone last: the settings the scene and the test change
    // are put back for the next test.
    const testing::SettingsAsFound m_settingsAtStart;
    // The objects below are created with the fixture, before SetUp() registers them, and are
    // shared with the container, so the test and the scene work on the same ones.
    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    // Every shortcut at its default when the test starts.
    std::shared_ptr<HotKeySettingsService> hotKeySettings;
    std::shared_ptr<FixedDirectories> directories = std::make_shared<FixedDirectories>();
    std::shared_ptr<testing::FakeCaptureDevices> devices = std::make_shared<testing::FakeCaptureDevices>();
    // Takes the list above, so it has to be declared after devices: members are initialised in the
    // order of their declaration.
    std::shared_ptr<AttachedDevicesInputSettings> inputSettings = std::make_shared<AttachedDevicesInputSettings>(devices);
    std::shared_ptr<testing::FakeUserAccountStore> account = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingShareService> share = std::make_shared<testing::RecordingShareService>();
    std::shared_ptr<testing::RecordingNotifications> notifications = std::make_shared<testing::RecordingNotifications>();
    std::shared_ptr<testing::RecordingImageEditor> editor = std::make_shared<testing::RecordingImageEditor>();
    std::shared_ptr<testing::RecordingAlerts> alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<RecordedTimeTitles> timeTitles = std::make_shared<RecordedTimeTitles>();
    std::shared_ptr<testing::FixedTextRecognizer> recognizer
        = std::make_shared<testing::FixedTextRecognizer>(QStringList{QStringLiteral("Recognised\n")});
    std::shared_ptr<testing::TestPatternWebcamSources> cameras = std::make_shared<testing::TestPatternWebcamSources>();
    // Read at the time of each permission check, not copied at registration.
    bool deviceNodeAccessible = true;
    // Empty until SetUp() has registered the services. As the last member it would also be the
    // first destroyed.
    std::unique_ptr<ScreenCaptureScene> scene;
};

} // namespace orvel::tests
