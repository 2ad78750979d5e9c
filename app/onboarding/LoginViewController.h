#pragma once

#include "app/controls/PageViewController.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/onboarding/LoginViewControllerDelegate.h"
#include "app/onboarding/SignInButton.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;

namespace orvel {

class EasyTimer;
class OnScreenPicture;

// The sign-in screen the popover shows while nobody is signed in: the logo, a
// carousel of five slides that advances by itself every 4 seconds, the
// sign-in button, the privacy link and a gear whose menu opens the settings or
// quits. It opens nothing itself: the presses go to its delegate, which opens
// the browser or the settings window.
// The slides advance only while the screen is shown: a change made unseen
// would slide no page in and leave the dots on the slide before it, and the
// user coming back finds the slide they left, for a whole interval.
class LoginViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{345, 529};
    static constexpr std::chrono::milliseconds slideInterval{4000};

    explicit LoginViewController(QWidget* parent = nullptr);
    ~LoginViewController() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    SignInButton* signInButton() const { return m_loginButton; }
    QPushButton* privacyButton() const { return m_privacyButton; }
    QPushButton* gearButton() const { return m_gearButton; }
    PageViewController* pageViewController() const { return m_pageViewController; }
    // The gear's menu while it is open.
    QMenu* gearMenu() const { return m_gearMenu; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupLayout();
    void setupSlides();
    void layoutSubviews();
    void gearIconTapped();
    void restartTimer();

    WeakDelegate<LoginViewControllerDelegate> m_delegate;
    QPushButton* m_gearButton;
    OnScreenPicture* m_logoImageView;
    QWidget* m_containerView;
    QLabel* m_descriptionLabel;
    SignInButton* m_loginButton;
    QPushButton* m_privacyButton;
    QPointer<PageViewController> m_pageViewController;
    EasyTimer* m_durationTimer;
    QPointer<QMenu> m_gearMenu;
};

} // namespace orvel
