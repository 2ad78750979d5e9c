#pragma once

#include "OrvelShared/foundation/account/AccountKeyVault.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace orvel {

// The keys of the account's stored values.
enum class PropertyKeys { access_token, email, finishedTutorial };
QString toString(PropertyKeys key);

// The account store behind "userAccountStoreService". The e-mail and the
// tutorial flag live in the standard user defaults; the account key lives in
// an AccountKeyVault, never in the defaults or a log, and is mirrored in
// memory under a lock because upload threads read it. Sign-in and sign-out
// come from the main thread. An "APIReceiveUnauthStatusCode" notification
// forgets the key but keeps the e-mail.
//
// The key is loaded in the background. A store that does not have it within
// keyLoadTimeLimit starts signed out (saying so once in the log); a key that
// arrives later, with no sign-in or sign-out in between, is taken then and
// announced with keyRestoredLateNotification.
class UserAccountStore : public UserAccountStoreService {
public:
    static constexpr std::chrono::milliseconds keyLoadTimeLimit = std::chrono::seconds(1);

    explicit UserAccountStore(
        std::chrono::milliseconds secretServiceTimeLimit = AccountKeyVault::defaultSecretServiceTimeLimit);
    ~UserAccountStore() override;

    bool isLoggedIn() const override;
    std::optional<User> currentUser() const override;
    bool finishedTutorial() const override;
    void setFinishedTutorial(bool finished) override;
    std::optional<QString> authToken() const override;
    // A key that cannot be sent (AccountKey) is refused, and said so in the log.
    void login(const QString& key) override;
    void logout() override;

    std::optional<QString> email() const;
    void setEmail(const std::optional<QString>& email);

    // Waits until the key has reached its storage.
    void synchronize() const;

    // The file that holds the key when no Secret Service answers.
    static QString defaultFallbackKeyFilePath();

private:
    void restoreKey();
    void takeLateKey(const std::optional<QString>& key);
    void setAuthToken(const std::optional<QString>& key);

    Injected<LogService> m_logService{QStringLiteral("logService")};
    std::shared_ptr<AccountKeyVault> m_vault;
    mutable std::mutex m_authTokenMutex;
    std::optional<QString> m_authToken;
    // Whether the key is settled: loaded in time, or signed in or out since.
    // Read and written on the main thread only.
    bool m_keySettled = false;
    // Queued notification deliveries check it, as the store may be gone by then.
    std::shared_ptr<UserAccountStore*> m_self;
    Cancellable m_unauthorisedObserver;
};

} // namespace orvel
