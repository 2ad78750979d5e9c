#pragma once

#include "CaptureFakes.h"

#include "app/capture/ScreenCaptureScene.h"
#include "app/core/AnalyticsService.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/editor/ImageEditorService.h"
#include "app/library/TextRecognizerService.h"
#include "app/recording/CaptureDevicesService.h"
#include "app/sharing/ShareService.h"

#include "app/capture/SelectionPresetService.h"
#include "app/core/hotkeys/HotKeySettings.h"
#include "app/core/settings/Settings.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/sharing/PasteboardHelper.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orvel::tests {

class SwitchableAccountStore final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override { return signedIn; }
    std::optional<User> currentUser() const override { return std::nullopt; }
    bool finishedTutorial() const override { return true; }
    void setFinishedTutorial(bool) override {}
    std::optional<QString> authToken() const override { return std::nullopt; }
    void login(const QString&) override { signedIn = true; }
    void logout() override { signedIn = false; }

    bool signedIn = false;
};

class RecordingShareService final : public ShareService {
public:
    struct Upload {
        QUrl fileURL;
        std::optional<QString> fileName;
        std::optional<NotificationType> notification;
    };

    void setShareStatesService(std::weak_ptr<ShareStatesService>) override {}
    void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                          const std::optional<NotificationType>& notification) override
    {
        uploads.push_back({screenshot.fileURL(), fileName, notification});
    }
    void share(const std::shared_ptr<ScreenCapture>&) override {}
    void uploadScreencast(const Screencast&) override {}
    void deleteCapture(const std::shared_ptr<ScreenCapture>&) override {}

    std::vector<Upload> uploads;
};

class RecordingNotifications final : public UserNotificationsService {
public:
    void showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture> screenCapture) override
    {
        shown.emplace_back(type, screenCapture ? screenCapture->fileURL() : QUrl());
    }

    std::vector<std::pair<NotificationType, QUrl>> shown;
};

class RecordingImageEditor final : public ImageEditorService {
public:
    struct Opened {
        QImage image;
        std::optional<QRect> windowFrame;
        QScreen* screen = nullptr;
        ImageEditorMode mode = ImageEditorMode::editExistingImage;
    };

    void openEditor(const QUrl&, const std::optional<QRect>&, QScreen*, ImageEditorMode,
                    const ImageEditorOptions&) override
    {
    }
    void openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen* screen,
                         ImageEditorMode mode, const ImageEditorOptions&) override
    {
        opened.push_back({image, windowFrame, screen, mode});
    }
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return true; }
    void setEnableBecomeKeyEvents(bool) override {}

    std::vector<Opened> opened;
};

class RecordingAlerts final : public AlertsPresenterService {
public:
    void showError(const ErrorValue& error) override { errors.append(error.description); }
    void showError(const QString& message) override { errors.append(message); }
    AlertResponse showAlert(const QString&, const std::optional<QString>&, const QString&, const QString&) override
    {
        return AlertResponse::secondButton;
    }

    QStringList errors;
};

class RecordingAnalytics final : public AnalyticsService {
public:
    void track(ActionType event, const AnalyticsProperties& properties) override
    {
        events.emplace_back(event, properties);
    }
    void registerSuperProperties() override {}
    void identify(const QString&) override {}

    std::vector<std::pair<ActionType, AnalyticsProperties>> events;
};

// The cameras and microphones the test attaches; the default is the first.
class FakeCaptureDevices final : public CaptureDevicesService {
public:
    void devices(CaptureDeviceType type, DevicesCompletion completion) override
    {
        MainQueue::async([list = attached[type], completion = std::move(completion)] { completion(list); });
    }
    void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) override
    {
        const std::vector<CaptureDevice>& list = attached[type];
        MainQueue::async([device = list.empty() ? std::nullopt : std::optional(list.front()),
                          completion = std::move(completion)] { completion(device); });
    }

    std::map<CaptureDeviceType, std::vector<CaptureDevice>> attached;
};

// The real input settings over the standard user defaults, except that a
// stored device is attached when the test's devices list has it.
class AttachedDevicesInputSettings final : public InputSettingsService {
public:
    explicit AttachedDevicesInputSettings(std::shared_ptr<FakeCaptureDevices> devices) : m_devices(std::move(devices)) {}

    void setAnalytics(std::weak_ptr<AnalyticsService> analytics) override { m_settings.setAnalytics(std::move(analytics)); }
    CaptureModeType captureModeType() const override { return m_settings.captureModeType(); }
    void setCaptureMode(CaptureModeType mode) override { m_settings.setCaptureMode(mode); }
    std::optional<QString> deviceID(CaptureDeviceType type) const override { return m_settings.deviceID(type); }
    void setDeviceID(const std::optional<QString>& uniqueID, CaptureDeviceType type) override
    {
        m_settings.setDeviceID(uniqueID, type);
    }
    std::optional<CaptureDevice> device(CaptureDeviceType type) const override
    {
        const std::optional<QString> id = deviceID(type);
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
    std::shared_ptr<FakeCaptureDevices> m_devices;
};

// Remembers the pictures it was given (from the recognition queue) and finds
// the same text in each.
class RecordingRecognizer final : public TextRecognizerService {
public:
    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest&) override
    {
        std::lock_guard lock(m_mutex);
        m_images.push_back(image);
        return TextRecognitionResult::success(QStringLiteral("Recognised\n"));
    }
    void configureRequest(TextRecognitionRequest&, const QStringList&) const override {}
    QString defaultRecognitionLanguage() const override { return QStringLiteral("eng"); }
    QStringList supportedRecognitionLanguages() const override { return {QStringLiteral("eng")}; }
    QList<TextRecognizerLanguage> supportedLanguages() const override { return {}; }

    std::vector<QImage> images() const
    {
        std::lock_guard lock(m_mutex);
        return m_images;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QImage> m_images;
};

class StillDesktopIcons final : public DesktopHideIconsService {
public:
    void hideIcons() override {}
    void showIcons() override {}
    bool iconsHidden() const override { return false; }
};

// The files in the library folder, by name.
inline QStringList libraryFiles(const FixedDirectories& directories)
{
    return QDir(directories.library).entryList(QDir::Files, QDir::Name);
}

// A capture scene over the real screenshot taker, input settings (with the
// test's devices), clipboard, names (all made in the same second) and user
// defaults, with the other services faked. Whether the chosen camera's node
// may be opened is the test's to say.
class SceneActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerInstance<DirectoriesService>(QStringLiteral("directoriesService"), directories);
        container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
        container.registerInstance<InputSettingsService>(QStringLiteral("inputSettingsService"), inputSettings);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        container.registerType<HotKeySettingsService, HotKeySettings>(QStringLiteral("hotkeySettingsService"));
        container.registerType<SelectionPresetService, SelectionPresetsManager>(QStringLiteral("selectionPresetsService"));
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
        container.registerService<DevicePermissionService>(QStringLiteral("devicePermissionService"), [this] {
            return std::make_shared<DevicePermissionManager>([this](const QString&) { return deviceNodeAccessible; });
        });
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"), recognizer);
        container.registerInstance<DesktopHideIconsService>(QStringLiteral("desktopHideIconsService"),
                                                            std::make_shared<StillDesktopIcons>());
        QDir().mkpath(directories->library);
        scene = std::make_unique<ScreenCaptureScene>();
    }
    void TearDown() override
    {
        scene.reset();
        ServiceContainer::shared().removeAll();
    }

    QScreen& screen() const { return *QGuiApplication::primaryScreen(); }

    // Opens the overlay with a frozen picture of exactly the selection: red
    // in its left half, blue in its right half.
    void showSelection(const QRectF& rect)
    {
        const qreal ratio = screen().devicePixelRatio();
        QImage frozen((rect.size() * ratio).toSize(), QImage::Format_RGB32);
        frozen.setDevicePixelRatio(ratio);
        frozen.fill(Qt::blue);
        QPainter(&frozen).fillRect(QRectF(0, 0, rect.width() / 2, rect.height()), Qt::red);
        scene->startSelection(&screen(), frozen, std::nullopt, rect);
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        return testing::processEventsUntil(condition, std::chrono::seconds(5));
    }

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::shared_ptr<FixedDirectories> directories = std::make_shared<FixedDirectories>();
    std::shared_ptr<FakeCaptureDevices> devices = std::make_shared<FakeCaptureDevices>();
    std::shared_ptr<AttachedDevicesInputSettings> inputSettings = std::make_shared<AttachedDevicesInputSettings>(devices);
    std::shared_ptr<SwitchableAccountStore> account = std::make_shared<SwitchableAccountStore>();
    std::shared_ptr<RecordingShareService> share = std::make_shared<RecordingShareService>();
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<RecordingImageEditor> editor = std::make_shared<RecordingImageEditor>();
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingRecognizer> recognizer = std::make_shared<RecordingRecognizer>();
    bool deviceNodeAccessible = true;
    std::unique_ptr<ScreenCaptureScene> scene;
};

} // namespace orvel::tests
