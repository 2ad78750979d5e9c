#pragma once

#include "Platform/reactive/Subject.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QSlider;

namespace orvel {

// A titled slider from 0 to 1 with a field showing the value it stands for.
// Only the person's moves are published; values set from code are not.
class CustomSliderView final : public QWidget {
    Q_OBJECT

public:
    // Positions of the slider between 0 and 1.
    static constexpr int steps = 10000;

    explicit CustomSliderView(QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_textLabel; }
    QSlider* slider() const { return m_slider; }
    QLineEdit* valueTextField() const { return m_valueTextField; }

    // The position between 0 and 1.
    double value() const;
    void setValue(double value);

    Publisher<double> sliderValueChangedPublisher() const { return m_sliderValueChanged.publisher(); }

    QSize sizeHint() const override { return {170, 40}; }

private:
    void sliderValueChanged(int position);

    QLabel* m_textLabel;
    QSlider* m_slider;
    QLineEdit* m_valueTextField;
    PassthroughSubject<double> m_sliderValueChanged;
};

} // namespace orvel
