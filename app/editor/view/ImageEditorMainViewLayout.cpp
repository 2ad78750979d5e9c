#include "app/editor/view/ImageEditorMainViewLayout.h"

#include <algorithm>
#include <cmath>

namespace orvel {

ImageEditorMainViewLayout::ImageEditorMainViewLayout(int paletteWidth, bool experimentalFeatures)
    : m_paletteWidth(paletteWidth)
    , m_buttonCount(experimentalFeatures ? 3 : 2)
{
}

int ImageEditorMainViewLayout::fullWidth() const
{
    const int n = m_buttonCount;
    return buttonSide * n + (m_paletteWidth + dragControlSide) + (2 + n) * barSpacing + ocrButtonSide + edgeInset;
}

int ImageEditorMainViewLayout::minimum() const
{
    return buttonSide * m_buttonCount + m_buttonCount * barSpacing + 20;
}

QSize ImageEditorMainViewLayout::roomForAllControls(QSize pickerSize) const
{
    // The picker stands above the palette, which is as tall as the bar.
    const int pickerRoom = edgeInset + fullBarHeight + pickerGap + pickerSize.height();
    return QSize(fullWidth() + 20, std::max(minimum(), pickerRoom));
}

ImageEditorMainViewMode ImageEditorMainViewLayout::mode(QSize size) const
{
    if (minimum() > size.width() || minimum() > size.height())
        return ImageEditorMainViewMode::noControls;
    if (fullWidth() + 20 > size.width())
        return ImageEditorMainViewMode::small;
    return ImageEditorMainViewMode::full;
}

QRect ImageEditorMainViewLayout::controlBarFrame(ImageEditorMainViewMode mode, QSize size) const
{
    switch (mode) {
    case ImageEditorMainViewMode::full:
        return QRect(int(std::floor((size.width() - fullWidth()) * 0.5)), size.height() - edgeInset - fullBarHeight,
                     fullWidth(), fullBarHeight);
    case ImageEditorMainViewMode::small: {
        // The buttons alone, one row in the top right corner, under the
        // undo and redo buttons that stand in that corner too.
        const int width = m_buttonCount * (buttonSide + barSpacing);
        return QRect(size.width() - smallBarInset - width, undoRedoSize.height(), width, buttonSide);
    }
    case ImageEditorMainViewMode::noControls:
        break;
    }
    return QRect();
}

QRect ImageEditorMainViewLayout::undoRedoFrame(QSize size)
{
    return QRect(QPoint(size.width() - undoRedoTrailingInset - undoRedoSize.width(), 0), undoRedoSize);
}

QRect ImageEditorMainViewLayout::ocrButtonFrame(QSize size)
{
    return QRect(size.width() - edgeInset - ocrButtonSide, size.height() - edgeInset - ocrButtonSide, ocrButtonSide,
                 ocrButtonSide);
}

std::optional<QRect> ImageEditorMainViewLayout::colorPickerFrame(const QRect& barFrame, QSize paletteSize,
                                                                 QSize pickerSize, const QRect& bounds)
{
    // Lined up with the palette's left edge, past the drag handle.
    const int x = barFrame.x() + dragControlSide + barSpacing;
    // The palette stands at the bar's top; the picker goes above it first.
    const QRect above(QPoint(x, barFrame.y() + barFrame.height() - paletteSize.height() - pickerGap - pickerSize.height()),
                      pickerSize);
    if (bounds.contains(above))
        return above;
    const QRect below(QPoint(x, barFrame.y() + barFrame.height() + pickerGap), pickerSize);
    if (bounds.contains(below))
        return below;
    return std::nullopt;
}

QRect ImageEditorMainViewLayout::imageFrame(QSize imageSize, QSize bounds, QSize firstBounds)
{
    if (imageSize.isEmpty() || bounds.isEmpty())
        return QRect();
    QSize shown;
    if (imageSize.width() <= firstBounds.width() && imageSize.height() <= firstBounds.height()) {
        // Within the first bounds grown or shrunk alike, so within these.
        const qreal growth = std::min(qreal(bounds.width()) / firstBounds.width(),
                                      qreal(bounds.height()) / firstBounds.height());
        shown = (QSizeF(imageSize) * growth).toSize();
    } else {
        shown = imageSize.scaled(bounds, Qt::KeepAspectRatio);
    }
    return QRect(QPoint((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2), shown);
}

} // namespace orvel
