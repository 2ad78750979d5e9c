#pragma once

#include "app/core/hotkeys/HotKeySettingsService.h"

#include "Platform/container/ServiceContainer.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvel {

class OnScreenPicture;
class StyledButton;

// The background of an empty capture list while the tutorial is pending and
// the camera may not be used yet: an invitation to set up the camera and the
// microphone, or to skip it.
class TutorialView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize fittingSize{345, 180};

    explicit TutorialView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return fittingSize; }

    StyledButton* leftButton() const { return m_leftButton; }
    StyledButton* rightButton() const { return m_rightButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }

signals:
    void leftButtonPressed();
    void rightButtonPressed();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The texts take the colours of the palette's look.
    void applyColors();

    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    StyledButton* m_leftButton;
    StyledButton* m_rightButton;
};

// The background of an empty capture list once the tutorial can start, or is
// done: an arrow to the capture buttons, a picture and a text naming the
// select-area shortcut, and a button that ends the tutorial. The text is
// read again each time the view is shown, so a shortcut changed meanwhile
// shows.
class ActivateTutorialView : public QWidget {
    Q_OBJECT

public:
    explicit ActivateTutorialView(QWidget* parent = nullptr);

    QPushButton* exitTutorialButton() const { return m_exitTutorialButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }

signals:
    void exitTutorialPressed();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateDescription();
    // The texts and the exit button take the colours of the palette's look.
    void applyColors();

    LazyInjected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    OnScreenPicture* m_arrowImageView;
    QWidget* m_stackView;
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    QPushButton* m_exitTutorialButton;
};

} // namespace orvel
