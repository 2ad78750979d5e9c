#pragma once

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorErrors.h"

#include "Platform/core/Result.h"

#include <QSize>
#include <QSizeF>

#include <optional>

class QImage;
class QScreen;

namespace orvel {

// What sizing an editor needs to know of the screen it opens on.
struct ImageEditorScreen {
    ScreenMetrics metrics;
    // The part of the screen that panels and docks leave free, in points.
    QSizeF visibleSize;

    static ImageEditorScreen of(const QScreen& screen);
};

// The content size of an editor window: the image at the screen's pixel
// density, at its own resolution where it has one, shrunk with its
// proportions to at most nine tenths of the screen's free part, in whole points.
class ImageEditorWindowSizeCalculator {
public:
    static constexpr qreal screenFraction = 0.9;

    // The image's size in points on the screen: its pixels over the screen's
    // pixel ratio, so that each shows on one device pixel also on a desktop
    // scaled by a fraction, at its own resolution against the screen's where
    // both are known.
    static QSizeF imageSize(const QImage& image, const ImageEditorScreen& screen,
                            const std::optional<ImageDPI>& imageDPI, const ImageEditorScreenDPIHelper* screenDPIHelper);

    static Result<QSize, ImageEditorWindowSizeError> windowSize(const QImage& image,
                                                                const std::optional<ImageEditorScreen>& screen,
                                                                const std::optional<ImageDPI>& imageDPI,
                                                                const ImageEditorScreenDPIHelper* screenDPIHelper);

    // A size in points rounded up to whole points, as a picture's window is.
    static QSize wholePoints(const QSizeF& points);

    // The content size of a window for a picture shown at the window size:
    // at least the room the controls need, the picture in the middle of it,
    // and no more of the screen than its free part.
    static QSize withRoomFor(QSize controls, QSize windowSize, const ImageEditorScreen& screen);
};

} // namespace orvel
