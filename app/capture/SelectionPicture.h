#pragma once

#include <QImage>
#include <QRectF>


namespace orvel {

class AnnotationViewController;

// The picture of a selection as the user sees it, built in the process rather
// than read back from the screen, where the scene's own windows lie over it:
// the annotation layer drawn over the picture under the selection. Full
// device pixels. Main thread.
namespace SelectionPicture {

// What the annotation layer draws over a selection of the size, on a
// transparent picture with the device pixel ratio.
QImage annotationLayer(const AnnotationViewController& annotations, const QSizeF& size, qreal devicePixelRatio);

// The layer drawn over the picture, which keeps its size and ratio.
QImage compose(const QImage& picture, const QImage& layer);

} // namespace SelectionPicture

} // namespace orvel
