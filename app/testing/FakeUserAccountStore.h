#pragma once

#include "OrvelShared/foundation/account/UserAccountStoreService.h"

#include <mutex>
#include <optional>

namespace orvel::testing {

// The account as the test sets it: signed in while it holds a key. The key
// may be read from any thread.
class FakeUserAccountStore final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override;
    std::optional<User> currentUser() const override;
    bool finishedTutorial() const override { return tutorialFinished; }
    void setFinishedTutorial(bool finished) override { tutorialFinished = finished; }
    std::optional<QString> authToken() const override { return key(); }
    void login(const QString& key) override { setKey(key); }
    // Forgets the key and the user's email.
    void logout() override;

    std::optional<QString> key() const;
    void setKey(const std::optional<QString>& key);
    // Signs in with a key of the test's, or out.
    void setSignedIn(bool signedIn);

    std::optional<QString> email;
    bool tutorialFinished = true;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_key;
};

} // namespace orvel::testing
