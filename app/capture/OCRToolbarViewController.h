#pragma once

#include "Platform/reactive/Subject.h"

#include <QWidget>

#include <variant>

class QPushButton;

namespace orvel {

// The capture scene's round recognise-text button; publishes its presses.
class OCRToolbarViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonSide = 27;

    explicit OCRToolbarViewController(QWidget* parent = nullptr);

    // One value per press, on the main thread.
    const PassthroughSubject<std::monostate>& ocrButtonPressed() const { return m_ocrButtonPressed; }
    // Made on first use.
    QPushButton* ocrTextButton();

private:
    void ocrTextButtonPressed();

    PassthroughSubject<std::monostate> m_ocrButtonPressed;
    QPushButton* m_ocrTextButton = nullptr;
};

} // namespace orvel
