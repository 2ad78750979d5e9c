/*
 * Turns desktop-wide key presses into actions. A fixed table pairs each shortcut with a handler,
 * and registration joins it with the combinations kept in the settings. Handlers that go through
 * runTapEvent look their action up at the moment of the press, so actions may be set before or
 * after registration. The full-screen capture is carried through here: an optional clearing of the
 * screen, the shot, then an upload for a signed-in person or a copy to the clipboard for anyone
 * else.
 */
#include "app/shell/hotkeys/GlobalHotKeysManager.h"

#include "app/capture/ScreenshotFailureReport.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QCursor>
#include <QScreen>

namespace orvel {

GlobalHotKeysManager::GlobalHotKeysManager(std::unique_ptr<ScreenshotTaker> screenshotTaker)
    : m_screenshotTaker(std::move(screenshotTaker))
{
    m_toggleMenuBarDebounceTimer.setSingleShot(true);
    m_toggleMenuBarDebounceTimer.setInterval(toggleMenuBarDebounce);
    registerHotKeys();
}

const std::array<GlobalHotKeysManager::Binding, 7>& GlobalHotKeysManager::bindings()
{
    // The handlers capture nothing and get the manager as an argument, so one table serves every
    // instance. Its size is part of the type: a further shortcut needs the 7 raised here and in
    // the header.
    static const std::array<Binding, 7> table{{
        {ShortcutKey::selectShortcut, [](GlobalHotKeysManager& manager) { manager.runTapEvent(TapEvent::screenCapture); }},
        {ShortcutKey::takeFullScreenScreenshot, [](GlobalHotKeysManager& manager) { manager.captureFullScreen(); }},
        {ShortcutKey::captureWindow, [](GlobalHotKeysManager& manager) { manager.runTapEvent(TapEvent::windowCapture); }},
        {ShortcutKey::recordWindow, [](GlobalHotKeysManager& manager) { manager.runTapEvent(TapEvent::windowRecord); }},
        {ShortcutKey::toggleMenuBar, [](GlobalHotKeysManager& manager) { manager.toggleMenuBarPressed(); }},
        {ShortcutKey::capturePreviousArea,
         [](GlobalHotKeysManager& manager) { manager.runTapEvent(TapEvent::capturePreviousArea); }},
        {ShortcutKey::selectScreenArea, [](GlobalHotKeysManager& manager) { manager.selectScreenAreaPressed(); }},
    }};
    return table;
}

void GlobalHotKeysManager::registerHotKeys()
{
    // Dropping the old registrations first keeps a shortcut whose combination has since been
    // removed from staying active, so calling this again is enough to apply changed settings.
    unregisterHotKeys();
    for (const Binding& binding : bindings()) {
        const std::optional<KeyCombo> combo = m_settings->keyCombo(binding.shortcut);
        if (!combo)
            continue;
        m_hotKeys[binding.shortcut] =
            std::make_unique<HotKey>(*combo, [this, keyDown = binding.keyDown] { keyDown(*this); });
    }
    // Tells that registration has run, not that a key is held: it is true even when no shortcut
    // has a combination.
    m_hotKeysEnabled = true;
}

void GlobalHotKeysManager::unregisterHotKeys()
{
    m_hotKeys.clear();
    m_hotKeysEnabled = false;
}

void GlobalHotKeysManager::setTapEvent(TapEvent event, Action action)
{
    m_tapEvents[event] = std::move(action);
}

const HotKey* GlobalHotKeysManager::hotKey(ShortcutKey key) const
{
    const auto found = m_hotKeys.find(key);
    return found == m_hotKeys.end() ? nullptr : found->second.get();
}

void GlobalHotKeysManager::runTapEvent(TapEvent event) const
{
    const auto found = m_tapEvents.find(event);
    // A press whose action was not set, or was set empty, does nothing.
    if (found != m_tapEvents.end() && found->second)
        found->second();
}

void GlobalHotKeysManager::toggleMenuBarPressed()
{
    // Only an accepted press starts the timer, so a dropped one does not prolong the wait: of
    // presses at 0, 150 and 250 ms, the first and the third run.
    if (m_toggleMenuBarDebounceTimer.isActive())
        return;
    runTapEvent(TapEvent::toggleMenuBar);
    m_toggleMenuBarDebounceTimer.start();
}

void GlobalHotKeysManager::selectScreenAreaPressed() const
{
    printDebugLine(QStringLiteral("Select screen area event"));
    runTapEvent(TapEvent::selectScreenArea);
}

void GlobalHotKeysManager::setScreenClearing(ScreenClearing clearing)
{
    m_screenClearing = std::move(clearing);
}

void GlobalHotKeysManager::captureFullScreen()
{
    // The clearing receives the shot as an action and decides when to run it. The action holds a
    // plain pointer to the manager, so it must not be run after the manager is gone.
    const Action take = [this] { takeFullScreen(); };
    if (m_screenClearing)
        m_screenClearing(take);
    else
        take();
}

void GlobalHotKeysManager::takeFullScreen()
{
    // The screen is the one under the pointer when the shot is taken, after any clearing, not when
    // the key was pressed.
    QScreen* screen = m_screencaptureHelper->screen(QCursor::pos());
    if (!screen)
        return;
    const bool large = m_inputSettings.get() && m_inputSettings->screenshotQuality() == ScreenshotSize::large;
    // Large keeps the device pixels. Otherwise the divisor is the rounded scale: 2 at a ratio of
    // 2.0 or 1.5, but 1 at 1.25. The lower bound keeps it from becoming 0.
    const int dpiDivisor = large ? 1 : qMax(1, qRound(screen->devicePixelRatio()));
    // The taker owned here calls back only while it lives.
    m_screenshotTaker->takeFullScreenScreenshot(screen, dpiDivisor,
                                                [this](const ScreenshotTaker::ScreenshotResult& result) {
                                                    // A success without a file URL ends here, which is
                                                    // what lets didCaptureFullScreen dereference the URL
                                                    // unchecked.
                                                    if (result.isFailure())
                                                        didFailFullScreen(result.error());
                                                    else if (result.value().fileUrl)
                                                        didCaptureFullScreen(result.value());
                                                });
}

void GlobalHotKeysManager::didFailFullScreen(const ScreenshotTakerError& error)
{
    ScreenshotFailureReport::log(*m_logService, error);
    m_alertsPresenter->showError(ScreenshotFailureReport::message(error));
}

void GlobalHotKeysManager::didCaptureFullScreen(const ScreenshotData& data)
{
    // Shared, because the copy's callback needs the screenshot after this method has returned.
    const auto screenshot = std::make_shared<Screenshot>(*data.fileUrl);
    if (m_userStore->isLoggedIn()) {
        m_shareService->uploadScreenshot(*screenshot);
        return;
    }
    // The callback takes the notification service and the screenshot instead of the manager, so it
    // does not touch the manager's members. The notification waits for the copy's result and
    // appears only if it succeeded.
    m_pasteboardHelper->copy(data.image, [notifications = m_userNotificationsService.get(), screenshot](bool copied) {
        if (!copied)
            return;
        QString title = Strings::text(QStringLiteral("title_screenshot"));
        if (!title.isEmpty())
            title[0] = title[0].toUpper();
        notifications->showNotification(NotificationType::paste(title), screenshot);
    });
}

} // namespace orvel
