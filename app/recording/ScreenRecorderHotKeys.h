#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/recording/ScreenCaptureSceneHotKeys.h"
#include "app/recording/ScreencastEventsHandler.h"

#include "Platform/container/ServiceContainer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// The desktop-wide keys of a recording: stop, stop for trimming, and pause or
// resume, with the combinations the user stored. They are grabbed at the
// record press, so that a key pressed while the recorder starts is heard, and
// let go when the recording ends, however it ends, so that between recordings
// the combinations reach other programs. Main thread.
class ScreenRecorderHotKeys final : public QObject, public ScreencastEventsHandler {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    ScreenRecorderHotKeys() = default;

    const ScreenCaptureSceneHotKeys& hotKeys() const { return m_hotKeys; }
    void unregisterHotKeys();

    // Set before each recording; a key whose combination is not stored keeps
    // no action.
    void setStopScreencastHandler(Handler handler) { m_stopScreencastHandler = std::move(handler); }
    void setStopAndTrimScreencastHandler(Handler handler) { m_stopAndTrimScreencastHandler = std::move(handler); }
    void setPauseScreencastHandler(Handler handler) { m_pauseScreencastHandler = std::move(handler); }
    // Grabs the keys that have a combination, with the handlers set. They
    // act in the scene's windows too: a key pressed just after the record
    // press, while the scene still held the whole keyboard, reached them.
    void registerHotKeys(QWidget* sceneWindow);

    void screencastDidFailToStart(const ErrorValue& error) override;
    void screencastDidFinish(const QUrl& url, bool skipUpload) override;
    void screencastDidStop(const std::optional<ErrorValue>& error) override;

private:
    void registerHotKey(ShortcutKey shortcut, std::unique_ptr<HotKey>& field, const Handler& handler,
                        QWidget* sceneWindow);

    LazyInjected<HotKeySettingsService> m_hotKeysSettings{QStringLiteral("hotkeySettingsService")};
    ScreenCaptureSceneHotKeys m_hotKeys;
    std::vector<std::unique_ptr<WindowShortcut>> m_sceneWindowKeys;
    Handler m_stopScreencastHandler;
    Handler m_stopAndTrimScreencastHandler;
    Handler m_pauseScreencastHandler;
};

} // namespace orvel
