#include "OrvelUI/hover/HoverButton.h"

namespace orvel {

HoverButton::HoverButton(QWidget* parent)
    : HoverReporting(parent)
{
}

} // namespace orvel
