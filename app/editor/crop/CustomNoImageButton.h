#pragma once

#include <QPushButton>

namespace orvel {

// A flat button with a white title on grey, darker while it is held down,
// ringed in the highlight colour while it has the keyboard.
class CustomNoImageButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CustomNoImageButton(const QString& title, QWidget* parent = nullptr);

    // The background: grey, or grey blended with black at 0.2 while held.
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The buttons of the crop bar and the resize panel: 50 x 20, round ends.
CustomNoImageButton* makeCustomButton(const QString& title, QWidget* parent = nullptr);

} // namespace orvel
