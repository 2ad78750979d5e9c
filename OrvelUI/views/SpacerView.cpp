/*
 * Turns an optional width and height into a size hint and a matching size policy for the layout.
 */
#include "OrvelUI/views/SpacerView.h"

namespace orvel {

namespace {

constexpr int noIntrinsicMetric = -1;

// Zero counts as given: a width of 0 is Fixed, while a missing one, stored as -1, is Preferred.
QSizePolicy::Policy policy(int dimension)
{
    return dimension >= 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred;
}

} // namespace

SpacerView::SpacerView(std::optional<int> width, std::optional<int> height, QWidget* parent)
    : SpacerView(QSize(width.value_or(noIntrinsicMetric), height.value_or(noIntrinsicMetric)), parent)
{
}

SpacerView::SpacerView(QSize size, QWidget* parent)
    : QWidget(parent)
    , m_intrinsicSize(size)
{
    setSizePolicy(policy(size.width()), policy(size.height()));
}

QSize SpacerView::sizeHint() const
{
    return m_intrinsicSize;
}

} // namespace orvel
