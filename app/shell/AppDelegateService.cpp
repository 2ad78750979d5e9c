#include "app/shell/AppDelegateService.h"

#include "app/core/AppConstants.h"
#include "app/core/NotificationNames.h"
#include "app/core/analytics/AnalyticsNames.h"
#include "app/shell/statusitem/PopoverWindow.h"
#include "app/shell/statusitem/StatusItem.h"
#include "app/shell/SettingsSetAside.h"
#include "app/shell/UnavailableFacilities.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorWindowController.h"
#include "app/capture/CaptureWindows.h"
#include "app/menubar/MenuBarSceneAssembler.h"
#include "app/onboarding/LoginViewController.h"
#include "app/settings/SettingsWindowController.h"

#include "app/core/utilities/LatencyMarks.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/ScreenCoordinates.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThreadPool>

#include <unistd.h>

namespace orvel {

AppDelegateService::Parts AppDelegateService::Parts::standard()
{
    Parts parts;
    parts.makeScreenCaptureScene = [] { return std::make_unique<ScreenCaptureScene>(); };
    parts.makeScreenshotCLI = [] { return std::make_unique<ScreenshotCLI>(); };
    parts.windowPickerManager = std::make_unique<WindowPickerManager>();
    parts.dragDropService = std::make_unique<DragDropService>();
    parts.toolFileReader = std::make_unique<ToolFileReader>();
    return parts;
}

AppDelegateService::AppDelegateService(Parts parts)
    : m_parts(std::move(parts))
    , m_inputClock(PlatformLoader::forApplication().createInputClock())
{
    assertMainThread("AppDelegateService::AppDelegateService");
    connect(m_parts.windowPickerManager.get(), &WindowPickerManager::pickingCancelled, this,
            &AppDelegateService::windowPickingCancelled);
}

AppDelegateService::~AppDelegateService()
{
    delete m_settingsWindowController;
}

// MARK: - Start-up and termination

void AppDelegateService::launch(bool startedAtLogin)
{
    assertMainThread("AppDelegateService::launch");
    // The icon comes first and the hot keys right after it; the rest of the
    // start, which neither needs, runs on the next turn of the event loop,
    // after the icon's window has gone out to the tray.
    setupStatusItemButton();
    m_statusItemService->setup(&statusItem().trayIcon());
    LatencyMarks::mark(LatencyMarks::trayIconShown);
    m_settings->migrateIfNeeded();
    m_hotKeySettings->writeInitialShortcutsIfNeeded();
    m_hotKeyService->registerHotKeys();
    bindHotKeyActions();
    LatencyMarks::mark(LatencyMarks::hotKeysRegistered);
    m_observers += NotificationCenter::defaultCenter().addObserver(
        NotificationNames::oAuthDidReceiveToken, [this](const Notification& notification) {
            oAuthDidReceiveCallback(notification);
        });
    m_observers += NotificationCenter::defaultCenter().addObserver(
        UserAccountStoreService::keyRestoredLateNotification, [this](const Notification&) { accountKeyRestoredLate(); });
    const QPointer<AppDelegateService> weakSelf(this);
    MainQueue::async([weakSelf, startedAtLogin] {
        if (weakSelf)
            weakSelf->launchBehindTheIcon(startedAtLogin);
    });
}

void AppDelegateService::launchBehindTheIcon(bool startedAtLogin)
{
    // The library's scan, the device listing and the wait for the keyring
    // start here, as their services are made.
    wireServiceDelegates();
    m_analytics->identify(m_settings->userID());
    m_analytics->registerSuperProperties();
    m_analytics->trackEvent(ActionType::startApp);
    startOnboardingIfNeeded();
    withdrawLeftUploadsIfSignedIn();
    refreshSuperPropertiesAfterProfileUpdate();
    showPopoverAfterLaunchIfNeeded(startedAtLogin);
    m_observers += NotificationCenter::defaultCenter().addObserver(
        NotificationNames::didCaptureScreenshot, [this](const Notification& notification) {
            if (notification.object.metaType() == QMetaType::fromType<Screenshots::Screenshot>())
                didCaptureScreenshot(notification.object.value<Screenshots::Screenshot>());
        });
    setDefaultCaptureSettings();
    ScreenshotCLI::requestNeededPermissions();
    logUnavailableFacilities(PlatformLoader::forApplication(), *m_logService);
    tellOfSettingsSetAside(UserDefaults::standard(), *m_logService, *m_userNotifications);
    m_logService->debug(QStringLiteral("The app has been launched"), true);
}

void AppDelegateService::wireServiceDelegates()
{
    m_screenCaptureStore->setShareService(m_shareService.get());
    m_shareStatesService->setDelegate(m_screenCaptureStore.get());
    m_shareService->setShareStatesService(m_shareStatesService.get());
    m_inputSettings->setAnalytics(m_analytics.get());
}

void AppDelegateService::bindHotKeyActions()
{
    const QPointer<AppDelegateService> weakSelf(this);
    const auto bind = [&](GlobalHotKeysService::TapEvent event, void (AppDelegateService::*action)()) {
        m_hotKeyService->setTapEvent(event, [weakSelf, action] {
            if (weakSelf)
                (weakSelf->*action)();
        });
    };
    using TapEvent = GlobalHotKeysService::TapEvent;
    bind(TapEvent::screenCapture, &AppDelegateService::screenshotAreaShortcutAction);
    bind(TapEvent::windowCapture, &AppDelegateService::windowCaptureShortcutAction);
    m_hotKeyService->setTapEvent(TapEvent::windowRecord, [weakSelf] {
        if (weakSelf)
            weakSelf->recordWindow(true);
    });
    bind(TapEvent::toggleMenuBar, &AppDelegateService::toggleMenuBarShortcutAction);
    m_hotKeyService->setTapEvent(TapEvent::capturePreviousArea, [weakSelf] {
        if (weakSelf)
            weakSelf->capturePreviousSelection(true);
    });
    bind(TapEvent::selectScreenArea, &AppDelegateService::selectScreenAreaShortcutAction);
    m_hotKeyService->setScreenClearing([weakSelf](const GlobalHotKeysService::Action& capture) {
        if (weakSelf)
            weakSelf->afterPopoverLeftTheScreen([weakSelf, capture] {
                if (weakSelf)
                    weakSelf->readScreenWithOpenAlertsAside(capture);
            });
    });

    m_observers += NotificationCenter::defaultCenter().addObserver(NotificationNames::hotKeysSettingsWereUpdated,
                                                                   [this](const Notification&) {
                                                                       hotKeysSettingsWereUpdated();
                                                                   });
}

void AppDelegateService::withdrawLeftUploadsIfSignedIn()
{
    if (m_userStore->isLoggedIn())
        m_shareService->withdrawLeftUploads();
}

void AppDelegateService::startOnboardingIfNeeded()
{
    if (!m_userStore->isLoggedIn())
        return;
    if (const std::shared_ptr<OnboardingService>& onboarding = m_onboarding.get())
        onboarding->checkScreenRecordingPermission();
}

// As at a launch that found the key, once a silent keyring hands it over.
void AppDelegateService::accountKeyRestoredLate()
{
    refreshSuperPropertiesAfterProfileUpdate();
    startOnboardingIfNeeded();
    withdrawLeftUploadsIfSignedIn();
    // The popover may have opened on the sign-in view while the keyring was silent.
    if (m_popover && m_loginViewController && m_popover->content() == m_loginViewController)
        m_popover->setContent(&menuBarController());
}

void AppDelegateService::refreshSuperPropertiesAfterProfileUpdate()
{
    const QPointer<AppDelegateService> weakSelf(this);
    m_profileUpdateService->updateProfileIfNeeded([weakSelf](const Result<ProfileResponse, CloudError>&) {
        MainQueue::async([weakSelf] {
            if (weakSelf)
                weakSelf->m_analytics->registerSuperProperties();
        });
    });
}

void AppDelegateService::showPopoverAfterLaunchIfNeeded(bool startedAtLogin)
{
    m_logService->debug(QStringLiteral("Process id: %1").arg(getpid()));
    m_logService->debug(QStringLiteral("Parent process id: %1").arg(getppid()));
    // The autostart entry starts the program with --autostart: a start at
    // login keeps quiet.
    if (startedAtLogin)
        return;
    // A capture the user started in the meantime keeps it closed: opened
    // over the scene, it would take the keys meant for the capture.
    const QPointer<AppDelegateService> weakSelf(this);
    MainQueue::asyncAfter(popoverDelayAfterLaunch, [weakSelf] {
        if (weakSelf && !weakSelf->captureIsUnderway())
            weakSelf->showPopover();
    });
}

bool AppDelegateService::captureIsUnderway() const
{
    return m_captureActivity.isCapturing() || m_screenshotSelectionStatus != ScreenshotSelectionStatus::noActivity
        || m_parts.windowPickerManager->listeningState() != WindowPickerManager::ListeningState::notListening;
}

void AppDelegateService::setDefaultCaptureSettings()
{
    if (!m_settings->enableScreenshotSound().get())
        m_settings->enableScreenshotSound().set(true);
    if (!m_settings->captureWindowsShadows().get())
        m_settings->captureWindowsShadows().set(true);
}

void AppDelegateService::applicationWillTerminate()
{
    if (m_settings->disableTooltipsBeforeCapture())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->restoreSystemDelay(); });
    m_analytics->trackEvent(ActionType::quitApp);
    m_shareService->endUploadsBeforeQuit();
}

void AppDelegateService::hotKeysSettingsWereUpdated()
{
    if (m_hotKeyService->hotKeysEnabled())
        m_hotKeyService->registerHotKeys();
}

// MARK: - Sign-in callback

void AppDelegateService::oAuthDidReceiveCallback(const Notification& notification)
{
    if (notification.object.metaType() != QMetaType::fromType<QString>())
        return;
    const QString key = notification.object.toString();
    if (key.isEmpty()) {
        // The user waits on the sign-in: tell them it will not come. The
        // sign-in stays open, so that no other program can end it.
        if (m_pendingSignIn.isPending()) {
            m_logService->error(ErrorValue(QStringLiteral("The sign-in could not be completed: the browser's callback carried "
                                                          "no usable authorization key")),
                                {}, true, false);
            m_alertsPresenter->showError(tr("The sign-in could not be completed. Please sign in again."));
            return;
        }
        m_logService->info(QStringLiteral("A sign-in callback without a usable authorization key was ignored"), true, {});
        if (!m_userStore->isLoggedIn())
            m_userNotifications->showNotification(NotificationType::Kind::signInNotStarted);
        return;
    }
    if (!m_pendingSignIn.isPending()) {
        m_logService->info(QStringLiteral("A sign-in callback was ignored: no sign-in was started from Orvel"), true, {});
        // Signed in, the user who signed in in the browser again sees why
        // nothing changed, and the account's list that a sign-in would show.
        // Signed out, the user who followed a link sees why it did nothing.
        if (m_userStore->isLoggedIn()) {
            m_userNotifications->showNotification(NotificationType::Kind::alreadySignedIn);
            showPopover();
        } else {
            m_userNotifications->showNotification(NotificationType::Kind::signInNotStarted);
        }
        return;
    }
    if (m_userStore->isLoggedIn() && m_userStore->authToken() != key) {
        // The question waits for its answer without holding the program.
        m_alertsPresenter->showAlert(
            tr("Switch accounts?"),
            tr("The browser signed in to another account. Sign out of the current account and use the new one?"),
            tr("Switch"), tr("Cancel"), [weakSelf = QPointer(this), key](AlertResponse answer) {
                if (!weakSelf)
                    return;
                if (answer != AlertResponse::firstButton)
                    return weakSelf->m_logService->info(
                        QStringLiteral("A sign-in callback for another account was declined"), true, {});
                if (weakSelf->m_pendingSignIn.isPending())
                    weakSelf->signIn(key);
            });
        return;
    }
    signIn(key);
}

void AppDelegateService::signIn(const QString& key)
{
    m_pendingSignIn.finish();
    m_signInPage.close();
    m_logService->debug(QStringLiteral("Authorization key received"));
    m_userStore->login(key);
    m_profileUpdateService->updateProfileIfNeeded();
    popover().setContent(&menuBarController());
    showPopover();
    startOnboardingIfNeeded();
    withdrawLeftUploadsIfSignedIn();
}

// MARK: - Status item and popover

StatusItem& AppDelegateService::statusItem()
{
    if (!m_statusItem)
        m_statusItem = std::make_unique<StatusItem>(m_inputClock);
    return *m_statusItem;
}

PopoverWindow& AppDelegateService::popover()
{
    if (!m_popover) {
        MenuBarViewController& menuBar = menuBarController();
        m_popover = std::make_unique<PopoverWindow>(m_inputClock);
        m_popover->setShouldCloseHandler([this] { return popoverShouldClose(); });
        m_popover->setDropHandler([this](const QList<QUrl>& urls) { m_parts.dragDropService->takeDroppedFiles(urls); });
        // The popover owns the list from the start, also while the sign-in
        // view shows.
        m_popover->setContent(&menuBar);
        if (!m_userStore->isLoggedIn())
            m_popover->setContent(&loginViewController());
    }
    return *m_popover;
}

MenuBarViewController& AppDelegateService::menuBarController()
{
    if (!m_menuBarController)
        m_menuBarController =
            MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), this, this).release();
    return *m_menuBarController;
}

LoginViewController& AppDelegateService::loginViewController()
{
    if (!m_loginViewController) {
        m_loginViewController = new LoginViewController;
        m_loginViewController->setDelegate(this);
    }
    return *m_loginViewController;
}

void AppDelegateService::setupStatusItemButton()
{
    // The tray icon takes no drops; the popover takes them (see popover()).
    connect(&statusItem(), &StatusItem::clicked, this, &AppDelegateService::togglePopoverPressed);
}

void AppDelegateService::togglePopoverPressed(std::optional<InputTime> madeAt)
{
    if (recordingTakesTheIcon()) {
        screenshotController().stopScreencast();
        return;
    }
    // A click acts on what the user saw when they made it, whenever it is
    // handled. The launch opens the popover by itself: a click made before
    // that opening reached the screen, or too soon after it for anyone to have
    // seen it, asked for the popover, which stays open.
    if (popover().hasBeenSeenBy(madeAt))
        closePopover();
    else
        showPopover();
}

void AppDelegateService::toggleMenuBarShortcutAction()
{
    if (recordingTakesTheIcon()) {
        m_logService->debug(QStringLiteral("Can't toggle popover because of screencast recording..."));
        return;
    }
    if (popover().isShown())
        closePopover();
    else
        showPopover();
}

bool AppDelegateService::recordingTakesTheIcon()
{
    return screenshotController().state() == ScreenCaptureState::recording && m_settings->stopScreencastOnMenuBarItem();
}

void AppDelegateService::showPopover()
{
    if (popover().isShown())
        return;
    // An area selection still waiting for the keyboard another program holds
    // is given up: the person turned to the popover, which the selection
    // would otherwise capture, and whose clicks it would take, once it ran.
    if (m_screenshotSelectionStatus == ScreenshotSelectionStatus::screenshotAreaIsBeingSelected)
        screenshotCLI().cancelAreaSelections();
    m_analytics->trackEvent(ActionType::openMenuBar);
    refreshSuperPropertiesAfterProfileUpdate();
    // Without a tray, or when the tray keeps the icon's place to itself, the
    // popover opens at the top right of the screen under the pointer.
    popover().showRelativeTo(statusItem().buttonGeometry(), m_settings->animateMenuBarAppearance());
}

void AppDelegateService::closePopover()
{
    if (m_popover)
        m_popover->closePopover();
}

bool AppDelegateService::popoverShouldClose() const
{
    if (m_popover && m_menuBarController && m_popover->content() == m_menuBarController)
        return m_menuBarController->shouldClosePopover();
    return true;
}

void AppDelegateService::logout()
{
    // The uploads in flight are withdrawn with the key before it goes.
    m_shareService->endUploadsBeforeSignOut([weakSelf = QPointer(this)] {
        if (!weakSelf)
            return;
        weakSelf->m_userStore->logout();
        weakSelf->m_analytics->registerSuperProperties();
        weakSelf->popover().setContent(&weakSelf->loginViewController());
        weakSelf->showPopover();
    });
}

// MARK: - Capture entry points

void AppDelegateService::trackTriggered(ActionType event, bool viaShortcut)
{
    m_analytics->track(event, {{ActionProperty::actionTrigger, viaShortcut ? AnalyticsNames::shortcutTrigger()
                                                                           : AnalyticsNames::contextMenuTrigger()}});
}

void AppDelegateService::screenshotAreaShortcutAction()
{
    if (!m_userStore->isLoggedIn())
        return;
    trackTriggered(ActionType::selectScreenArea, true);
    m_inputSettings->setCaptureMode(CaptureModeType::screenshot);
    afterPopoverLeftTheScreen([this] { selectScreenArea(std::nullopt); });
    if (const std::shared_ptr<OnboardingService>& onboarding = m_onboarding.get())
        onboarding->closeInitialWindow();
}

void AppDelegateService::selectScreenArea(const std::optional<QRectF>& rect)
{
    if (m_screenshotSelectionStatus != ScreenshotSelectionStatus::noActivity) {
        m_logService->debug(
            QStringLiteral("Can't select screenshot area as another selection action is being performed now"));
        return;
    }
    m_screenshotSelectionStatus = ScreenshotSelectionStatus::screenshotAreaIsBeingSelected;
    if (m_settings->hideCursorButtonsBeforeCapture())
        m_desktopService->hideIcons();
    if (m_settings->disableTooltipsBeforeCapture())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->setLongDelay(); });
    screenshotCLI().setSoundEnabled(m_settings->enableScreenshotSound().get().value_or(true));

    const QPointer<AppDelegateService> weakSelf(this);
    const std::optional<ScreenshotParams> params =
        rect ? std::optional<ScreenshotParams>(ScreenshotParams{rect}) : std::nullopt;
    afterOpenAlertsAside([weakSelf, params] {
        if (!weakSelf)
            return;
        weakSelf->screenshotCLI().createScreenshot(
            params, [weakSelf](const Result<Screenshots::Screenshot, ScreenshotError>& result) {
                if (weakSelf)
                    weakSelf->didSelectScreenArea(result);
                else if (result)
                    deleteTemporaryScreenshot(result.value().url);
            });
    });
    m_imageEditorService->resignEditorWindows();
}

void AppDelegateService::afterOpenAlertsAside(std::function<void()> capture)
{
    // The program's own alerts and questions are no part of what the person
    // captures: they wait, hidden, until the capture is done, as they do for
    // the scene's own selection, which then keeps them aside while it shows.
    screenshotController().windows().afterOpenAlertsAside(std::move(capture));
}

void AppDelegateService::readScreenWithOpenAlertsAside(const std::function<void()>& capture)
{
    afterOpenAlertsAside([weakSelf = QPointer(this), capture] {
        capture();
        // The X server's screen is read before the capture returns.
        if (weakSelf)
            weakSelf->bringBackOpenAlerts();
    });
}

void AppDelegateService::bringBackOpenAlerts()
{
    ScreenCaptureScene& scene = screenshotController();
    if (scene.state() == ScreenCaptureState::hidden)
        scene.windows().bringBackOpenAlerts();
}

void AppDelegateService::didSelectScreenArea(const Result<Screenshots::Screenshot, ScreenshotError>& result)
{
    if (result)
        return handleCapturedScreenshot(result.value());
    // A person who changed their mind made no error.
    if (result.error().kind == ScreenshotError::Kind::userCancelled)
        m_logService->debug(QStringLiteral("The area selection was cancelled"));
    else
        printLine(QStringLiteral("Handle error = ") + localizedDescription(result.error()));
    // The person asked for a capture that never came, and nothing on the
    // screen showed why.
    if (result.error().kind == ScreenshotError::Kind::keyboardHeldByAnotherProgram)
        m_alertsPresenter->showInformation(Strings::text(QStringLiteral("screenshot_keyboard_held_title")),
                                           Strings::text(QStringLiteral("screenshot_keyboard_held_message")));
    finishAreaSelection();
}

void AppDelegateService::handleCapturedScreenshot(const Screenshots::Screenshot& screenshot)
{
    // The tool's file is a full-screen picture that may show anything, so it
    // is removed on every path, the dropped captures included.
    if (!sceneTakesCaptures()) {
        deleteTemporaryScreenshot(screenshot.url);
        return finishAreaSelection();
    }
    const QPointer<AppDelegateService> weakSelf(this);
    m_parts.toolFileReader->take(screenshot.url, [weakSelf, screenshot](QImage image) {
        if (weakSelf)
            weakSelf->didReadCapturedScreenshot(screenshot, std::move(image));
    });
}

void AppDelegateService::didReadCapturedScreenshot(const Screenshots::Screenshot& screenshot, QImage image)
{
    // The scene's own area selection may have opened while the file was read.
    if (!image.isNull() && sceneTakesCaptures()) {
        // The tool counts the X server's device pixels, the scene Qt's points.
        std::optional<QRectF> rect;
        if (screenshot.rect) {
            const QRect pixels = screenshot.rect->toAlignedRect();
            rect = QRectF(ScreenCoordinates::toLogical(pixels));
            if (const QScreen* screen = ScreenCoordinates::screenAtNative(pixels.topLeft()))
                image.setDevicePixelRatio(screen->devicePixelRatio());
            // The previous selection goes back to the tool as it came.
            m_previousSelectionService->setPreviousSelectionRect(QRectF(pixels));
            m_previousSelectionService->setPreviousSelectionScreen(nullptr);
        }
        screenshotController().didTakeScreenshot(ScreenshotData{image, rect, std::nullopt});
        didCaptureScreenshot({screenshot.url, rect});
    }
    finishAreaSelection();
}

bool AppDelegateService::sceneTakesCaptures()
{
    // A countdown shows the selection too; the scene sends captures made
    // then to the editor.
    ScreenCaptureScene& scene = screenshotController();
    return scene.state() != ScreenCaptureState::selection || scene.isRecordingUnderway();
}

void AppDelegateService::didCaptureScreenshot(const Screenshots::Screenshot& screenshot)
{
    m_logService->debug(screenshot.rect ? QStringLiteral("QRectF(%1, %2, %3 x %4)")
                                              .arg(screenshot.rect->x())
                                              .arg(screenshot.rect->y())
                                              .arg(screenshot.rect->width())
                                              .arg(screenshot.rect->height())
                                        : QString());
    // A capture made while a recording is underway went to the editor: a
    // card beside it would be recorded.
    if (m_userStore->finishedTutorial() || screenshotController().isRecordingUnderway())
        return;
    if (const std::shared_ptr<OnboardingService>& onboarding = m_onboarding.get()) {
        onboarding->closeInitialWindow();
        onboarding->closeCurrentWindow();
        if (m_inputSettings->captureModeType() != CaptureModeType::screenshot)
            onboarding->showCaptureModesStep(screenshot);
    }
}

void AppDelegateService::finishAreaSelection()
{
    restoreAfterSelection();
    bringBackOpenAlerts();
    m_screenshotSelectionStatus = ScreenshotSelectionStatus::noActivity;
}

void AppDelegateService::deleteTemporaryScreenshot(const QUrl& url)
{
    QThreadPool::globalInstance()->start([path = url.toLocalFile()] { QFile::remove(path); });
}

void AppDelegateService::restoreAfterSelection()
{
    if (m_settings->disableTooltipsBeforeCapture())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->restoreSystemDelay(); });
    if (m_settings->hideCursorButtonsBeforeCapture() && screenshotController().state() == ScreenCaptureState::hidden)
        m_desktopService->showIcons();
}

void AppDelegateService::selectScreenAreaFromMenu()
{
    m_imageEditorService->setEnableBecomeKeyEvents(false);
    closePopover();
    trackTriggered(ActionType::selectScreenArea, false);
    selectScreenArea(std::nullopt);
    m_imageEditorService->setEnableBecomeKeyEvents(true);
}

void AppDelegateService::windowCaptureShortcutAction()
{
    selectWindow(false, true);
}

void AppDelegateService::selectWindow(bool closingPopover, bool viaShortcut)
{
    WindowPickerManager& picker = *m_parts.windowPickerManager;
    if (m_screenshotSelectionStatus != ScreenshotSelectionStatus::noActivity
        || picker.listeningState() != WindowPickerManager::ListeningState::notListening) {
        m_logService->debug(QStringLiteral("Can't select window as another selection action is being performed now"));
        return;
    }
    trackTriggered(ActionType::selectWindow, viaShortcut);
    m_screenshotSelectionStatus = ScreenshotSelectionStatus::windowIsBeingSelected;
    if (closingPopover)
        closePopover();
    if (m_settings->disableTooltipsBeforeCapture())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->setLongDelay(); });
    screenshotCLI().setSoundEnabled(m_settings->enableScreenshotSound().get().value_or(true));
    screenshotCLI().setWindowShadowEnabled(m_settings->captureWindowsShadows().get().value_or(true));

    // The same picker as a window recording's: the window under the pointer
    // is outlined before the click.
    const QPointer<AppDelegateService> weakSelf(this);
    afterOpenAlertsAside([weakSelf, &picker] {
        if (!weakSelf)
            return;
        picker.startListening([weakSelf](const std::optional<SystemWindow>& window) {
            if (weakSelf)
                weakSelf->capturePickedWindow(window);
        });
        if (picker.listeningState() == WindowPickerManager::ListeningState::notListening)
            weakSelf->finishWindowSelection();
    });
}

void AppDelegateService::capturePickedWindow(const std::optional<SystemWindow>& window)
{
    m_parts.windowPickerManager->stopListening();
    // A click on the desktop picks nothing.
    if (!window)
        return finishWindowSelection();
    const QPointer<AppDelegateService> weakSelf(this);
    screenshotCLI().captureWindow(window->windowNumber, [weakSelf](const std::optional<QUrl>& fileURL) {
        if (weakSelf)
            weakSelf->didSelectWindow(fileURL);
    });
}

void AppDelegateService::windowPickingCancelled()
{
    if (m_screenshotSelectionStatus == ScreenshotSelectionStatus::windowIsBeingSelected)
        finishWindowSelection();
}

void AppDelegateService::didSelectWindow(const std::optional<QUrl>& fileURL)
{
    QScreen* screen = m_screenCaptureHelper->screen(QCursor::pos());
    m_captureWindowsService->handleCapturedWindow(fileURL, screen);
    finishWindowSelection();
}

void AppDelegateService::finishWindowSelection()
{
    if (m_settings->disableTooltipsBeforeCapture())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->restoreSystemDelay(); });
    bringBackOpenAlerts();
    m_screenshotSelectionStatus = ScreenshotSelectionStatus::noActivity;
}

void AppDelegateService::recordWindow(bool viaShortcut)
{
    WindowPickerManager& picker = *m_parts.windowPickerManager;
    if (screenshotController().isRecordingUnderway())
        return screenshotController().sayRecordingIsUnderway();
    if (screenshotController().state() != ScreenCaptureState::hidden
        || picker.listeningState() != WindowPickerManager::ListeningState::notListening)
        return;
    trackTriggered(ActionType::recordWindow, viaShortcut);
    const QPointer<AppDelegateService> weakSelf(this);
    picker.startListening([weakSelf](const std::optional<SystemWindow>& window) {
        if (weakSelf)
            weakSelf->recordPickedWindow(window);
    });
}

void AppDelegateService::recordPickedWindow(const std::optional<SystemWindow>& window)
{
    m_parts.windowPickerManager->stopListening();
    if (!window)
        return;
    // A recording keeps the video or GIF mode; the screenshot mode becomes video.
    const std::optional<CaptureModeType> mode = m_inputSettings->captureModeType() == CaptureModeType::screenshot
        ? std::optional(CaptureModeType::screencast)
        : std::nullopt;
    screenshotController().startSelection(QGuiApplication::primaryScreen(), std::nullopt, mode, window->frame);
    // What the user types during the recording goes to the window recorded.
    screenshotController().windows().setRecordedWindow(window->windowNumber);
}

void AppDelegateService::capturePreviousSelection(bool viaShortcut)
{
    trackTriggered(ActionType::capturePreviousSelection, viaShortcut);
    if (const std::optional<QRectF> rect = m_previousSelectionService->previousSelectionRect())
        afterPopoverLeftTheScreen([this, rect] { selectScreenArea(rect); });
}

void AppDelegateService::selectScreenAreaShortcutAction()
{
    afterPopoverLeftTheScreen([this] { screenshotController().startAreaSelection(ownAreaSelectionSize); });
}

void AppDelegateService::afterPopoverLeftTheScreen(const std::function<void()>& capture)
{
    if (!m_popover || !m_popover->isShown())
        return capture();
    // The popover is no part of what the person captures: it closes as on
    // the menu's road, and the capture reads the screen once the screen
    // shows it no more, which a busy machine can take long to do.
    m_popover->closeThen(capture);
}

ScreenCaptureScene* AppDelegateService::screenshotControllerIfMade() const
{
    return m_screenshotController.get();
}

ScreenCaptureScene& AppDelegateService::screenshotController()
{
    if (!m_screenshotController)
        m_screenshotController = m_parts.makeScreenCaptureScene();
    return *m_screenshotController;
}

ScreenshotCLI& AppDelegateService::screenshotCLI()
{
    if (!m_screenshotCLI)
        m_screenshotCLI = m_parts.makeScreenshotCLI();
    return *m_screenshotCLI;
}

// MARK: - Windows and web pages

void AppDelegateService::openSettings()
{
    if (!m_settingsWindowController) {
        m_settingsWindowController = new SettingsWindowController(settingsTabPages());
        connect(m_settingsWindowController, &SettingsWindowController::windowWillClose, this,
                &AppDelegateService::windowWillClose);
    }
    m_analytics->trackEvent(ActionType::openSettings);
    m_settingsWindowController->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

SettingsWindowController* AppDelegateService::settingsWindow() const
{
    return m_settingsWindowController;
}

void AppDelegateService::windowWillClose()
{
    if (m_settingsWindowController)
        m_settingsWindowController->deleteLater();
    m_settingsWindowController = nullptr;
}

void AppDelegateService::openSocialImageEditor()
{
    ImageSocialEditorWindowController* editor = ImageSocialEditorAssembler::assemble(ImageSocialEditorInputParts{});
    editor->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

void AppDelegateService::openLoginPage()
{
    m_pendingSignIn.start();
    closePopover();
    m_signInPage.open(AppConstants::signInPageURL());
}

void AppDelegateService::openPrivacyPage()
{
    closePopover();
    m_privacyPage.open(AppConstants::privacyPageURL());
}

// MARK: - Delegates of the menu-bar window and the sign-in view

bool AppDelegateService::isRecordingScreencast() const
{
    if (!m_screenshotController)
        return false;
    const ScreenCaptureState state = m_screenshotController->state();
    return state == ScreenCaptureState::recording || state == ScreenCaptureState::paused;
}

void AppDelegateService::settingsPressed()
{
    closePopover();
    openSettings();
}

void AppDelegateService::capturePreviousSelectionPressed()
{
    capturePreviousSelection(false);
}

void AppDelegateService::captureWindowPressed()
{
    selectWindow(true, false);
}

void AppDelegateService::recordWindowPressed()
{
    closePopover();
    recordWindow(false);
}

void AppDelegateService::socialImageEditorPressed()
{
    openSocialImageEditor();
}

void AppDelegateService::logoutPressed()
{
    logout();
}

void AppDelegateService::signInPressed()
{
    openLoginPage();
}

void AppDelegateService::privacyPressed()
{
    openPrivacyPage();
}

} // namespace orvel
