#pragma once

#include <QImage>
#include <QRectF>

#include <optional>

namespace orvel {

class AnnotationViewController;
class SelectionView;

// The picture of a selection as the user sees it, built in the process rather
// than read back from the screen, where the scene's own windows lie over it:
// the frozen picture the overlay shows under the selection, with the
// annotation layer drawn over it. Full device pixels. Main thread.
namespace SelectionPicture {

// The overlay's frozen picture under the rectangle (global coordinates);
// none while the overlay shows the live screen.
std::optional<QImage> frozenPicture(SelectionView& overlay, const QRectF& rect);

// What the annotation layer draws over a selection of the size, on a
// transparent picture with the device pixel ratio.
QImage annotationLayer(const AnnotationViewController& annotations, const QSizeF& size, qreal devicePixelRatio);

// The layer drawn over the picture, which keeps its size and ratio.
QImage compose(const QImage& picture, const QImage& layer);

} // namespace SelectionPicture

} // namespace orvel
