#pragma once

#include "Annotations/render/layers/ControlButton.h"

namespace orvel {

// The toggle of a text's legibility effect: an outlined "A" on a switch that
// is on or off.
class LegibilityControlButton : public ControlButton {
public:
    bool isOn() const { return m_isOn; }
    void setOn(bool on) { m_isOn = on; }

protected:
    void drawContents(QPainter& painter) const override;

private:
    bool m_isOn = false;
};

} // namespace orvel
