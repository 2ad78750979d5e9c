#pragma once

#include "app/controls/Draggable.h"

#include <QPixmap>
#include <QWidget>

namespace orvel {

// A handle showing an image that reports the drags made on it (see Draggable).
class DraggableControl : public QWidget, public Draggable {
    Q_OBJECT
public:
    DraggableControl(const QPixmap& image, const QRect& frame, QWidget* parent = nullptr);

    QPixmap image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_image;
};

} // namespace orvel
