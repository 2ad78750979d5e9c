#pragma once

#include <QAbstractButton>

class QLabel;

namespace orvel {

class KeyboardFocusRing;

// The large orange sign-in button: the logo and the title centred on it. A
// press counts once the button is released, wherever the pointer is then; it
// shows no highlight. Reached by Tab, it is ringed and Space presses it.
class SignInButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SignInButton(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    bool isMouseDown() const { return m_isMouseDown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_titleLabel;
    KeyboardFocusRing* m_focusRing;
    bool m_isMouseDown = false;
};

} // namespace orvel
