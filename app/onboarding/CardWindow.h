#pragma once

#include "app/onboarding/OnboardingState.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace orvel {

// The content of a card: the orange background with the exit button in its
// top-left corner, the picture, title and description, and the bottom button
// when the state names one. Each button closes the card's window before it
// runs its action, so an action that shows the next card never sees this one.
class OnboardingViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor backgroundColor{255, 74, 0};

    explicit OnboardingViewController(const OnboardingState& state, QWidget* parent = nullptr);

    std::function<void()> onButtonAction;
    std::function<void()> onExitTutorialAction;

    QPushButton* exitButton() const { return m_exitButton; }
    // None when the state has no button title.
    QPushButton* bottomButton() const { return m_bottomButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    // The picture above the title; none without one.
    QLabel* imageView() const { return m_imageView; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void didSelectExit();
    void didSelectBottomButton();

    QPushButton* m_exitButton;
    QLabel* m_imageView = nullptr;
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    QPushButton* m_bottomButton = nullptr;
};

// A card of the onboarding: a small orange window without a frame that floats
// above the other windows and cannot be moved. Its exit button marks the
// tutorial finished; it deletes itself once closed. Main thread.
class CardWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{334, 182};

    // The card's top-left corner in global coordinates. The card is built
    // but not shown.
    CardWindow(const QPoint& origin, const OnboardingState& state);

    // Run by the bottom button, after the card closed.
    void setOnButtonAction(std::function<void()> action) { m_viewController->onButtonAction = std::move(action); }
    // Escape pressed on the card closes it too.
    void setClosesOnEscape(bool closes) { m_closesOnEscape = closes; }

    OnboardingViewController* viewController() const { return m_viewController; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    OnboardingViewController* m_viewController;
    bool m_closesOnEscape = false;
};

} // namespace orvel
