#pragma once

#include "OrvelUI/hover/HoverReporting.h"

#include <QPushButton>

namespace orvel {

// A push button reporting the mouse entering and leaving it through onHover.
// The button constructors build it too: defaultTypedButton<HoverButton>(image).
// Flat, it is ringed in the highlight colour while it has the keyboard from
// Tab: the common styles mark a flat button's focus with a faint frame inside
// it, which an image button hides.
class HoverButton : public HoverReporting<HoverButton, QPushButton>
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_focusedByKeyboard = false;
};

} // namespace orvel
