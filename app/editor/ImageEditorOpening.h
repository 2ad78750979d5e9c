#pragma once

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorService.h"

#include "app/core/settings/CaptureInputTypes.h"

#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

// What the editor manager decides about an editor before its scene is built
// and once it is: the image's scale and resolution, and where the window goes.
namespace orvel::ImageEditorOpening {

// The options an editor opens with. On a known screen, the screenshot size
// setting decides: "large" keeps one image pixel per screen pixel (scale 1,
// the screen's full resolution); otherwise an image is shown at the screen's
// whole pixel ratio, and its resolution is the screen's divided by it, in
// whole dots per inch. Without a screen the caller's options stand as given.
ImageEditorOptions options(const ImageEditorOptions& callers, const std::optional<ScreenMetrics>& screen,
                           ScreenshotSize screenshotSize, const ImageEditorScreenDPIHelper& screenDPIHelper);

// The caller's frame, only when it is exactly the size of the editor's
// picture; grown about its centre where the editor's controls need more room,
// so that the picture still covers the frame.
std::optional<QRect> frameToApply(const std::optional<QRect>& windowFrame, const QSize& pictureWindowSize,
                                  const QSize& contentSize);

// The frame for a window that shows the picture of a rectangle of the screen
// over it: at the rectangle's nearest whole points, as large as the editor
// makes the picture's window, so that frameToApply takes it also where the
// rectangle's device pixels lie between points (a desktop scaled by 1.25).
QRect frameOver(const QRectF& rect);

// An editor opened from another one (its crop or resize) is centred where
// that one is.
QRect frameCentredOn(const QRect& editorFrame, const QSize& size);

} // namespace orvel::ImageEditorOpening
