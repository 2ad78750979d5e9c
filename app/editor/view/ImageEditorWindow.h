#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class ImageEditorWindowEdges;

// The editor's window: frameless, resized by its edges in the proportions of
// its picture, with a taskbar entry, taking the keyboard on a click. Its keys and the presses its content leaves alone
// go to the handlers, which its controller sets. Main thread.
class ImageEditorWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ImageEditorWindow(const QRect& contentRect, QWidget* parent = nullptr);

    // "Floating" keeps the window above the others.
    bool isFloating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void setFloating(bool floating);
    // The proportions a resize by the edges keeps: those of the picture.
    void setAspectRatio(const QSizeF& aspectRatio);
    ImageEditorWindowEdges& edges() const { return *m_edges; }

    // Moves the window with the pointer until the button is released: the
    // window manager's own move when there is one, by hand otherwise. Called
    // from the press that starts the drag; the move begins only once the
    // pointer has gone the platform's drag distance with the button held, so
    // a plain click is never a move. (A window manager asked to move on a
    // click that is over before it takes the pointer keeps the pointer and the
    // keyboard, waiting for a release that has already happened.)
    void performWindowDrag(QPoint globalPressPosition);
    bool isDraggedByHand() const { return m_handDrag.has_value(); }
    // From the window manager's taking the pointer for a move until the
    // window is active again: it is inactive meanwhile only because of the move.
    bool isMovedByWindowManager() const { return m_movedByWindowManager; }

    std::function<void(QKeyEvent*)> keyDownHandler;
    std::function<void(QMouseEvent*)> mouseDownHandler;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followPointer(QPoint globalPosition);
    void endDrag();

    // Where the press that may start a move was, until the move begins.
    std::optional<QPoint> m_pressPosition;
    // The pointer's offset from the window's top left while moved by hand.
    std::optional<QPoint> m_handDrag;
    bool m_movedByWindowManager = false;
    ImageEditorWindowEdges* m_edges;
};

} // namespace orvel
