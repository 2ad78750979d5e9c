#pragma once

namespace orvel {

// The sign-in view's actions. Main thread.
class LoginViewControllerDelegate {
public:
    virtual ~LoginViewControllerDelegate() = default;

    virtual void signInPressed() = 0;
    virtual void privacyPressed() = 0;
    // The gear menu's "Settings…": the settings need no account.
    virtual void settingsPressed() = 0;
};

} // namespace orvel
