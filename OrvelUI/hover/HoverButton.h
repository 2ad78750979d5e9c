#pragma once

#include "OrvelUI/hover/HoverReporting.h"

#include <QPushButton>

namespace orvel {

// A push button reporting the mouse entering and leaving it through onHover.
// The button constructors build it too: defaultTypedButton<HoverButton>(image).
class HoverButton : public HoverReporting<HoverButton, QPushButton>
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget* parent = nullptr);
};

} // namespace orvel
