#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvel {

// The round red countdown badge laid over the shutter: the seconds left, and
// a "Cancel" button while the pointer is over the badge.
class TimerView final : public QWidget {
    Q_OBJECT

public:
    explicit TimerView(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* secondsLabel() const { return m_secondsLabel; }

    void setSecondsLeft(int seconds);

    // Whether the pointer is over the badge; Cancel shows only then.
    bool hoverState() const { return m_hoverState; }
    void setHoverState(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_secondsLabel;
    QPushButton* m_cancelButton;
    bool m_hoverState = false;
};

} // namespace orvel
