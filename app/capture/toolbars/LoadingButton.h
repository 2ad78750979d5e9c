#pragma once

#include "app/capture/toolbars/LoadingButtonState.h"

#include <QPushButton>

class QProgressBar;

namespace orvel {

// The shutter button: a picture button that shows a spinner while a
// recording is being started, and the stop picture while one runs. While it
// does not take clicks, clicks fall through to what lies below it although
// the button stays enabled.
class LoadingButton final : public QPushButton {
    Q_OBJECT

public:
    static constexpr QSize spinnerSize{20, 20};

    explicit LoadingButton(QWidget* parent = nullptr);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    // Assigning the state changes nothing on screen until it is applied with
    // updateAppearance().
    LoadingButtonState buttonState() const { return m_buttonState; }
    void setButtonState(LoadingButtonState state) { m_buttonState = state; }
    void updateAppearance(LoadingButtonState state);

    QProgressBar* loadingIndicator() const { return m_loadingIndicator; }
    // The name of the picture shown.
    const QString& imageName() const { return m_imageName; }
    void setImageName(const QString& name);

    // A soft ring of the colour around the round picture, that wide; none
    // while the colour is invalid.
    void setShadow(const QColor& color, qreal radius);
    const QColor& shadowColor() const { return m_shadowColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupLoadingIndicator();

    bool m_userInteractionEnabled = true;
    LoadingButtonState m_buttonState = LoadingButtonState::notLoading;
    QProgressBar* m_loadingIndicator;
    QString m_imageName;
    QColor m_shadowColor;
    qreal m_shadowRadius = 0;
};

} // namespace orvel
