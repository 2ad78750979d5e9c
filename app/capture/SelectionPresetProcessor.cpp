/*
 * Turns a preset's ratio into a rectangle near the selection, or failing that into the largest one
 * centred on the screen.
 */
#include "app/capture/SelectionPresetProcessor.h"

#include "app/capture/SelectionPresets.h"

namespace orvel {

QRectF SelectionPresetProcessor::frame(SelectionPresetType preset, bool fitByHeight, const QRectF& selection,
                                       const QRectF& bounds)
{
    const std::optional<AspectRatio> ratio = SelectionPresets::ratio(preset);
    if (!ratio)
        return selection;
    QRectF fitted;
    if (fitByHeight) {
        const int height = static_cast<int>(selection.height());
        // Multiplies before dividing to lose less: for 16:9 and a height of 300 this gives 533,
        // where dividing first would give 528. A 400 wide selection at x 100 then starts at 33.5.
        const int width = ratio->widthSide * height / ratio->heightSide;
        fitted = QRectF(selection.x() + (selection.width() - width) / 2, selection.y(), width, height);
    } else {
        const int width = static_cast<int>(selection.width());
        const int height = ratio->heightSide * width / ratio->widthSide;
        fitted = QRectF(selection.x(), selection.y() + (selection.height() - height) / 2, width, height);
    }
    // The fallback ignores where the selection was.
    return bounds.contains(fitted) ? fitted : largestFit(ratio->widthSide, ratio->heightSide, bounds);
}

QRectF SelectionPresetProcessor::largestFit(int widthSide, int heightSide, const QRectF& bounds)
{
    if (widthSide <= 0 || heightSide <= 0)
        return bounds;
    // The tighter side sets the number of steps: 4:3 in 1920 by 1080 allows 480 and 360, so 360
    // steps give 1440 by 1080, starting 240 from the left.
    const int steps = qMin(static_cast<int>(bounds.width()) / widthSide, static_cast<int>(bounds.height()) / heightSide);
    if (steps <= 0)
        return bounds;
    const qreal width = widthSide * steps;
    const qreal height = heightSide * steps;
    return QRectF(bounds.x() + (bounds.width() - width) / 2, bounds.y() + (bounds.height() - height) / 2, width,
                  height);
}

} // namespace orvel
