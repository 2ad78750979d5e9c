#pragma once

#include <QtGlobal>

class QFocusEvent;
class QWidget;

namespace orvel {

// The ring in the highlight colour that marks a control while Tab has given
// it the keyboard. The common styles mark focus faintly or not at all on a
// control that paints itself (an image button, a coloured button), and a
// click that focuses a control rings nothing. The control hands it its focus
// events and has it paint last, over its own picture.
class KeyboardFocusRing {
public:
    explicit KeyboardFocusRing(qreal cornerRadius) : m_cornerRadius(cornerRadius) {}

    void focusChanged(const QFocusEvent& event);
    bool isShown() const { return m_shown; }
    void paint(QWidget& control) const;

private:
    qreal m_cornerRadius;
    bool m_shown = false;
};

} // namespace orvel
