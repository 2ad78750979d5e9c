#pragma once

#include <QAbstractButton>

namespace orvel {

class KeyboardFocusRing;

// The video editor's play control: a play sign, or a pause sign while the
// movie plays, in white on the trim button colour, ringed while Tab has given
// it the keyboard. Space presses it; the arrow keys are left to the window,
// which steps the picture with them.
class PlaybackButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit PlaybackButton(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyboardFocusRing* const m_focusRing;
    bool m_playing = false;
};

} // namespace orvel
