#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

namespace orvel {

// The window's frame after one of its edges or corners was dragged by
// `delta`: the opposite side stays, the frame keeps the aspect ratio (the
// side dragged furthest, relatively, decides the size) and never becomes
// smaller than the minimum.
QRect resizedWindowFrame(const QRect& start, Qt::Edges edges, QPoint delta, const QSizeF& aspectRatio,
                         const QSize& minimum);

// The edges of a frameless window that people drag to resize it: thin
// transparent strips along its sides and corners, over its content. The
// window keeps its aspect ratio and minimum size. Main thread.
class ImageEditorWindowEdges final : public QObject {
public:
    // The strips' thickness, in points.
    static constexpr int thickness = 5;

    explicit ImageEditorWindowEdges(QWidget& window);

    // The proportions the window keeps; none: those of its present size.
    void setAspectRatio(const QSizeF& aspectRatio) { m_aspectRatio = aspectRatio; }
    // The strip of the edges, for tests.
    QWidget* strip(Qt::Edges edges) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Strip {
        Qt::Edges edges;
        QWidget* widget = nullptr;
    };
    struct Drag {
        Qt::Edges edges;
        QPoint pressPosition;
        QRect startFrame;
    };

    void layOut();
    bool handleStripEvent(const Strip& strip, QEvent* event);

    QWidget& m_window;
    std::array<Strip, 8> m_strips;
    std::optional<QSizeF> m_aspectRatio;
    std::optional<Drag> m_drag;
};

} // namespace orvel
