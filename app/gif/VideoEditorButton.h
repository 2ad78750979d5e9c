#pragma once

#include <QAbstractButton>

namespace orvel {

// The flat text button of the video editor: white text on the trim button
// colour, the system blue while pressed, faded while disabled. Return and
// Space press it while it has the focus.
class VideoEditorButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit VideoEditorButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orvel
