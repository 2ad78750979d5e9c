#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"

#include "app/controls/ToolbarPlate.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace orvel {

namespace {

// A round swatch of one colour, ringed while selected.
class Swatch final : public QToolButton {
public:
    Swatch(const QColor& color, QWidget* parent) : QToolButton(parent), m_color(color)
    {
        setFixedSize(AnnotationsFloatingColorPickerView::swatchSide, AnnotationsFloatingColorPickerView::swatchSide);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
        if (isChecked()) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    const QColor m_color;
};

} // namespace

AnnotationsFloatingColorPickerView::AnnotationsFloatingColorPickerView(const std::vector<AnnotationColor>& colors,
                                                                       Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    auto* layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    setAnnotationColors(colors);
}

void AnnotationsFloatingColorPickerView::setAnnotationColors(const std::vector<AnnotationColor>& colors)
{
    qDeleteAll(m_swatches);
    m_swatches.clear();
    m_colors = colors;
    m_selected.reset();
    for (int index = 0; index < int(colors.size()); ++index) {
        auto* swatch = new Swatch(toQColor(colors[std::size_t(index)].color), this);
        layout()->addWidget(swatch);
        m_swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { swatchPressed(index); });
    }
    updateGeometry();
    adjustSize();
}

void AnnotationsFloatingColorPickerView::selectColor(const AnnotationColor& color)
{
    const auto found = std::find(m_colors.begin(), m_colors.end(), color);
    const int selectedIndex = found == m_colors.end() ? -1 : int(found - m_colors.begin());
    for (int index = 0; index < m_swatches.size(); ++index)
        m_swatches[index]->setChecked(index == selectedIndex);
    m_selected = selectedIndex < 0 ? std::nullopt : std::optional(color);
}

void AnnotationsFloatingColorPickerView::swatchPressed(int index)
{
    // The picker shows the choice only once its owner confirms it.
    m_swatches[index]->setChecked(m_selected && *m_selected == m_colors[std::size_t(index)]);
    if (AnnotationsFloatingColorPickerViewDelegate* delegate = m_delegate.get())
        delegate->colorPickerColorSelected(m_colors[std::size_t(index)]);
}

QSize AnnotationsFloatingColorPickerView::sizeHint() const
{
    const int count = int(m_colors.size());
    const int length = 2 * padding + count * swatchSide + std::max(0, count - 1) * spacing;
    const int thickness = 2 * padding + swatchSide;
    return m_orientation == Qt::Horizontal ? QSize(length, thickness) : QSize(thickness, length);
}

void AnnotationsFloatingColorPickerView::paintEvent(QPaintEvent*)
{
    paintToolbarPlate(*this, 10);
}

} // namespace orvel
