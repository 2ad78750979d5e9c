/*
 * Hands the parent to HoverReporting, which does the hover work.
 */
#include "OrvelUI/hover/HoverView.h"

namespace orvel {

HoverView::HoverView(QWidget* parent)
    : HoverReporting(parent)
{
}

} // namespace orvel
