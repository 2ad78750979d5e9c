#pragma once

#include "Platform/grab/ScreenSettling.h"
#include "Platform/input/InputClock.h"
#include "Platform/memory/UnusedMemoryRelease.h"

#include <QPointer>
#include <QStackedLayout>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The popover of the status item: a frameless tool window (no taskbar entry,
// and no pointer grab, so it stays up under a question it asks) placed under
// the tray icon, or at the top right of the screen under the pointer when
// there is no tray or the tray does not tell where the icon is. It closes when
// it loses the focus, unless its owner says no, and on Escape. Files dropped
// on it go to its drop handler, as the tray icon itself takes no drops. A
// popover left closed for a while lets go of its native window and with it
// its backing store, a picture of its size shared with the X server, and of
// the pictures drawn of its icons; the next opening makes them again, as the
// first one did.
class PopoverWindow : public QWidget {
    Q_OBJECT

public:
    // The menu-bar window's 350 x 520 and the one-pixel border around it.
    static constexpr QSize defaultSize{352, 522};
    static constexpr int margin = 6;
    // The quickest a person answers a window appearing with a click.
    static constexpr std::chrono::milliseconds timeToBeSeen{250};

    // The clock tells when the popover reached the screen, by the time the
    // display server gives clicks.
    explicit PopoverWindow(std::shared_ptr<const InputClock> clock, QWidget* parent = nullptr);

    // Shows the widget, which the popover adopts the first time.
    void setContent(QWidget* content);
    QWidget* content() const;

    bool isShown() const { return isVisible(); }
    // Whether at the moment, by the clock, the popover had been on the screen
    // for as long as a person takes to see a window appear. Between its
    // showing and its reaching the screen (the window manager maps it, the X
    // server says so) nobody can see it; a click made sooner than this after
    // that was not aimed at it. Where either time is unknown, the popover is
    // taken as seen once it is on the screen.
    bool hasBeenSeenBy(std::optional<InputTime> moment) const;
    void setTimeToBeSeen(std::chrono::milliseconds time) { m_timeToBeSeen = time; }
    // Shows the popover next to the anchor (the tray icon's geometry, or an
    // empty rectangle), fading in when animated.
    void showRelativeTo(const QRect& anchor, bool animated);
    void closePopover();
    // Closes the popover and calls back on the main thread, never inside the
    // call, once the screen shows no part of it: the display server has
    // unmapped its window and the window manager the frame around it. A
    // capture taken then does not show it, however busy the machine.
    void closeThen(std::function<void()> closed);

    void setShouldCloseHandler(std::function<bool()> handler) { m_shouldClose = std::move(handler); }
    void setDropHandler(std::function<void(const QList<QUrl>&)> handler) { m_dropHandler = std::move(handler); }

    // Where the popover's top-left corner goes: centred under (or, for an icon
    // in the lower half of its screen, over) the anchor and kept a margin
    // inside the screen; at the top right of the screen without an anchor.
    static QPoint position(const QSize& size, const QRect& anchor, const QRect& screenGeometry,
                           const QRect& availableGeometry);

    // How long a closed popover keeps its native window.
    void setNativeWindowKeepTime(std::chrono::milliseconds keepTime);

signals:
    void shown();
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeIfAllowed();
    void releaseNativeWindow();

    QStackedLayout* m_stack;
    std::function<bool()> m_shouldClose;
    std::function<void(const QList<QUrl>&)> m_dropHandler;
    UnusedMemoryRelease m_nativeWindowRelease;
    std::unique_ptr<ScreenSettling> m_settling;
    std::shared_ptr<const InputClock> m_clock;
    bool m_onScreen = false;
    // When the popover reached the screen, by the clock.
    std::optional<InputTime> m_onScreenSince;
    std::chrono::milliseconds m_timeToBeSeen = timeToBeSeen;
};

} // namespace orvel
