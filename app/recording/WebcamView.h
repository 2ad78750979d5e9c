#pragma once

#include "app/recording/WebcamPicture.h"

#include "app/controls/Draggable.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvel {

// The camera overlay: the latest camera picture cut to a circle or a
// rectangle with rounded corners, a turning arc while the camera starts. It
// reports drags, the end of every movement and double clicks, and never
// moves itself or takes the focus, so clicking it leaves the window order and
// the active window alone. A child of the selection's overlay view.
class WebcamView final : public QWidget, public Draggable {
    Q_OBJECT

public:
    explicit WebcamView(const QRect& frame, QWidget* parent = nullptr);

    WebcamViewLayoutType layoutType() const { return m_layoutType; }
    void setLayoutType(WebcamViewLayoutType type);

    bool isLoading() const { return m_loadingTimer.isActive(); }
    void setLoading(bool loading);

    // After every release of the button, with the view's frame.
    void setMovementCompletedClosure(std::function<void(QRect frame)> closure)
    {
        m_movementCompletedClosure = std::move(closure);
    }
    void setDoubleClickPerformed(std::function<void()> closure) { m_doubleClickPerformed = std::move(closure); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WebcamViewLayoutType m_layoutType = WebcamViewLayoutType::circular;
    QTimer m_loadingTimer;
    int m_loadingAngle = 0;
    std::function<void(QRect)> m_movementCompletedClosure;
    std::function<void()> m_doubleClickPerformed;
};

} // namespace orvel
