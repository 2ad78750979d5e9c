#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/onboarding/LoginViewControllerDelegate.h"

#include <QWidget>

class QPushButton;

namespace orvel {

// The sign-in view shown in the popover while nobody is signed in: signing in
// opens the service's sign-in page in the browser, which calls the
// application back.
class LoginViewController : public QWidget {
    Q_OBJECT

public:
    explicit LoginViewController(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QPushButton* signInButton() const { return m_signInButton; }
    QPushButton* privacyButton() const { return m_privacyButton; }

private:
    WeakDelegate<LoginViewControllerDelegate> m_delegate;
    QPushButton* m_signInButton;
    QPushButton* m_privacyButton;
};

} // namespace orvel
