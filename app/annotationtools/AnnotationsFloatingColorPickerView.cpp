/*
 * Lays out one round swatch button per annotation colour on a plate and passes clicks to the
 * delegate. m_colors and m_swatches run in parallel: the same index means the same entry in both,
 * and setAnnotationColors() changes them together. A click does not move the ring; that waits for
 * selectColor(), which looks the entry up by its id.
 */
#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"

#include "app/annotationtools/AnnotationsColorView.h"
#include "app/annotationtools/AnnotationsPlate.h"

#include <algorithm>

namespace orvel {

AnnotationsFloatingColorPickerView::AnnotationsFloatingColorPickerView(const std::vector<AnnotationColor>& colors,
                                                                       Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , CloseableOutside(static_cast<QWidget&>(*this))
    , m_orientation(orientation)
{
    // The size comes first because layoutSwatches(), run by setAnnotationColors(), centres the
    // swatches in the current width and height.
    resize(sizeHint());
    setAnnotationColors(colors);
}

void AnnotationsFloatingColorPickerView::setAnnotationColors(const std::vector<AnnotationColor>& colors)
{
    // Deleting a child widget also takes it off its parent and drops its click connection, so
    // nothing of the old row is left.
    qDeleteAll(m_swatches);
    m_swatches.clear();
    m_colors = colors;
    for (int index = 0; index < int(colors.size()); ++index) {
        auto* swatch = new AnnotationsColorView(this);
        swatch->setFixedSize(swatchSide, swatchSide);
        swatch->setColor(toQColor(colors[std::size_t(index)].color));
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { colorButtonPressed(index); });
        // A child added to a parent that is already on screen stays hidden until it is shown.
        swatch->show();
        m_swatches.append(swatch);
    }
    layoutSwatches();
}

void AnnotationsFloatingColorPickerView::selectColor(const AnnotationColor& color)
{
    const auto found = std::find_if(m_colors.begin(), m_colors.end(),
                                    [&](const AnnotationColor& entry) { return entry.id == color.id; });
    if (found == m_colors.end())
        return;
    const int selected = int(found - m_colors.begin());
    for (int index = 0; index < m_swatches.size(); ++index)
        m_swatches[index]->setSelected(index == selected);
}

std::optional<AnnotationColor> AnnotationsFloatingColorPickerView::selectedColor() const
{
    // With no swatch ringed, as right after the colours are replaced, the result is empty.
    for (int index = 0; index < m_swatches.size(); ++index) {
        if (m_swatches[index]->isSelected())
            return m_colors[std::size_t(index)];
    }
    return std::nullopt;
}

void AnnotationsFloatingColorPickerView::colorButtonPressed(int index)
{
    const AnnotationColor& entry = m_colors[std::size_t(index)];
    m_logService->debug(QStringLiteral("Color selected = ") + description(entry));
    if (AnnotationsFloatingColorPickerViewDelegate* delegate = m_delegate.get())
        delegate->colorPickerColorSelected(entry);
}

QSize AnnotationsFloatingColorPickerView::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? horizontalSize : verticalSize;
}

void AnnotationsFloatingColorPickerView::layoutSwatches()
{
    // The swatches stand centred in the capsule, 7 apart.
    const int count = int(m_swatches.size());
    // Five swatches take 5 * 23 + 4 * 7 = 143, so in a width of 162 the row starts at (162 - 143)
    // / 2 = 9, and in a height of 36 it lies 6 from the top. max() keeps the number of gaps at
    // zero for an empty list.
    const int length = count * swatchSide + std::max(0, count - 1) * spacing;
    const bool horizontal = m_orientation == Qt::Horizontal;
    int position = ((horizontal ? width() : height()) - length) / 2;
    const int across = ((horizontal ? height() : width()) - swatchSide) / 2;
    for (AnnotationsColorView* swatch : m_swatches) {
        swatch->move(horizontal ? QPoint(position, across) : QPoint(across, position));
        position += swatchSide + spacing;
    }
}

void AnnotationsFloatingColorPickerView::paintEvent(QPaintEvent*)
{
    AnnotationsPlate::paint(*this);
}

void AnnotationsFloatingColorPickerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSwatches();
}

} // namespace orvel
