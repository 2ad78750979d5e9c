#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orvel {

// The capture scene's overlay while a capture is made, and the windows that
// belong to it. A window manager keeps a window's transients above it when it
// raises or focuses it, and places a new transient of the focused window above
// it rather than below: the scene's controls and a tutorial card beside the
// captured area stay in sight.
namespace SceneOverlay {

// Told by the scene when its overlay shows; forgotten when the overlay goes.
void setCurrent(QWidget* overlay);
// The overlay on screen, if any.
QWidget* current();

// Makes the window belong to the overlay; nothing when there is none. Before
// the window maps, which is when the window manager reads it.
void belongTo(QWidget* window, QWidget* overlay);

// The windows made to belong to the current overlay that still live, in the
// order they were made to: what the scene raises again above its overlay
// when it raises the overlay itself, which no window manager orders.
QList<QWidget*> belongingWindows();

// While it lives, each dialog the application shows belongs to the overlay
// from its showing on: an alert opened over the capture stays above the
// overlay, which a window manager otherwise keeps above every ordinary
// window while the overlay or one of its windows has the focus, as it does
// with a window that fills the screen.
class DialogsBelong final : public QObject {
public:
    explicit DialogsBelong(QWidget* overlay);
    ~DialogsBelong() override;
    DialogsBelong(const DialogsBelong&) = delete;
    DialogsBelong& operator=(const DialogsBelong&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_overlay;
};

} // namespace SceneOverlay

} // namespace orvel
