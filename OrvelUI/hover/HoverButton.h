#pragma once

#include "OrvelUI/hover/HoverReporting.h"

#include <QPushButton>

namespace orvel {

class KeyboardFocusRing;

// A push button reporting the mouse entering and leaving it through onHover.
// The button constructors build it too: defaultTypedButton<HoverButton>(image).
// Flat, it is ringed while Tab has given it the keyboard (KeyboardFocusRing).
class HoverButton : public HoverReporting<HoverButton, QPushButton>
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyboardFocusRing* m_focusRing;
};

} // namespace orvel
