#pragma once

#include "Screenshots/Screenshot.h"
#include "Screenshots/ScreenshotTools.h"

#include "Platform/core/Result.h"

#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Captures with the desktop's screenshot tool: an area the user drags out
// (or one the caller knows), or a window the caller names. The tool writes a
// PNG into the screenshot folder; nothing here removes it, the caller does.
//
// Used from the main thread. Each capture runs the tool on a thread of its
// own; its completion runs exactly once, on the main thread and never inside
// the call; a runner destroyed before that thread started never calls back.
// Several captures may overlap.
class ScreenshotCLI {
public:
    using ScreenshotCompletion = std::function<void(Result<Screenshots::Screenshot, ScreenshotError>)>;
    using WindowCompletion = std::function<void(std::optional<QUrl>)>;

    explicit ScreenshotCLI(Screenshots::ScreenshotTools tools = {});
    virtual ~ScreenshotCLI();

    ScreenshotCLI(const ScreenshotCLI&) = delete;
    ScreenshotCLI& operator=(const ScreenshotCLI&) = delete;

    // The folder the tool writes into: "$XDG_CACHE_HOME/orvel" unless set.
    // Fixed on the first read; a folder set (none included) is kept.
    std::optional<QUrl> screenshotDirectory();
    void setScreenshotDirectory(std::optional<QUrl> directory);

    // Read when a capture starts: the shutter sound; the window's shadow.
    bool soundEnabled() const { return m_soundEnabled; }
    void setSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    bool windowShadowEnabled() const { return m_windowShadowEnabled; }
    void setWindowShadowEnabled(bool enabled) { m_windowShadowEnabled = enabled; }

    // Without a rectangle the user drags out the area. The result names the
    // file and the captured rectangle. The selector needs the keyboard, and
    // so does what shows a given rectangle's capture: while another program
    // holds it, the capture waits for it, up to the keyboard wait limit, and
    // then fails with keyboardHeldByAnotherProgram. Escape ends the wait as
    // it ends the selection.
    virtual void createScreenshot(const std::optional<ScreenshotParams>& params, ScreenshotCompletion completion);
    // Ends the area selections under way, waiting for the keyboard or
    // running, as if the user had cancelled them.
    virtual void cancelAreaSelections();
    static constexpr std::chrono::milliseconds defaultKeyboardWaitLimit{10000};
    void setKeyboardWaitLimit(std::chrono::milliseconds limit) { m_keyboardWaitLimit = limit; }
    // The window as the X server names it, without the pointer. Gives the
    // URL of the file, or none when the tool failed (a window gone meanwhile
    // included).
    virtual void captureWindow(quint32 windowId, WindowCompletion completion);

    // X11 asks no permission for watching the mouse, so nothing is requested.
    static void requestNeededPermissions() {}

private:
    // "Screen Shot <UUID>.png" and "Window capture <UUID>.png" in the folder.
    std::optional<QUrl> makeScreenshotFileURL();
    std::optional<QUrl> makeWindowCaptureFileURL();
    std::optional<QUrl> makeFileURL(const QString& prefix);

    Screenshots::ScreenshotTools m_tools;
    std::optional<std::optional<QUrl>> m_screenshotDirectory;
    bool m_soundEnabled = true;
    bool m_windowShadowEnabled = true;
    std::chrono::milliseconds m_keyboardWaitLimit = defaultKeyboardWaitLimit;
    // Counts the cancellations; a capture ends when it changes.
    std::shared_ptr<std::atomic<std::uint64_t>> m_cancellations = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Watched by the capture threads: gone means the runner is gone.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};

} // namespace orvel
