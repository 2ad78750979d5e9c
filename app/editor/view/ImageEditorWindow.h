#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvel {

// The editor's window: frameless and resizable, with a taskbar entry, taking
// the keyboard on a click. Its keys and the presses its content leaves alone
// go to the handlers, which its controller sets. Main thread.
class ImageEditorWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ImageEditorWindow(const QRect& contentRect, QWidget* parent = nullptr);

    // "Floating" keeps the window above the others.
    bool isFloating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void setFloating(bool floating);

    // Moves the window with the pointer until the button is released: the
    // window manager's own move when there is one, by hand otherwise. Called
    // from the press that starts the drag.
    void performWindowDrag(QPoint globalPressPosition);
    bool isDraggedByHand() const { return m_handDrag.has_value(); }

    std::function<void(QKeyEvent*)> keyDownHandler;
    std::function<void(QMouseEvent*)> mouseDownHandler;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endHandDrag();

    // The pointer's offset from the window's top left while moved by hand.
    std::optional<QPoint> m_handDrag;
};

} // namespace orvel
