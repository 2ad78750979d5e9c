#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvel {

// The countdown before a recording: the seconds left over a "Cancel" button,
// laid over the shutter button.
class TimerView final : public QWidget {
    Q_OBJECT

public:
    explicit TimerView(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* secondsLabel() const { return m_secondsLabel; }

    void setSecondsLeft(int seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_secondsLabel;
    QPushButton* m_cancelButton;
};

} // namespace orvel
