#pragma once

#include "app/controls/Draggable.h"

#include <QRectF>
#include <QWidget>

#include <functional>

namespace orvel {

// The clear window of the crop veil: its frame is the selection, a drag on it
// moves the selection. Draws nothing. Keeps its frame in fractional points;
// the widget covers that frame rounded outwards.
class CropDecoratorView final : public QWidget, public Draggable {
    Q_OBJECT

public:
    explicit CropDecoratorView(QWidget* parent = nullptr);

    QRectF frame() const { return m_frame; }
    // Applies the frame, then reports it to frameDidChange.
    void setFrame(const QRectF& frame);

    void setFrameDidChange(std::function<void(const QRectF&)> callback) { m_frameDidChange = std::move(callback); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF m_frame;
    std::function<void(const QRectF&)> m_frameDidChange;
};

} // namespace orvel
