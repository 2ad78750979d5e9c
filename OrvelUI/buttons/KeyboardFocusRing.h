#pragma once

#include <QObject>

class QWidget;

namespace orvel {

// The ring in the highlight colour that marks a control while Tab has given
// it the keyboard. The common styles mark focus faintly or not at all on a
// control that paints itself (an image button, a coloured button), and a
// click that focuses a control rings nothing. Made with the control, it
// follows the control's focus itself; the control has it paint last, over
// its own picture.
class KeyboardFocusRing : public QObject {
    Q_OBJECT

public:
    KeyboardFocusRing(QWidget& control, qreal cornerRadius);

    bool isShown() const { return m_shown; }
    void paint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_control;
    qreal m_cornerRadius;
    bool m_shown = false;
};

} // namespace orvel
