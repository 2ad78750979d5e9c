/*
 * Holds the account key in memory under a lock and passes each change on to the vault, while the
 * e-mail and the tutorial flag go straight to the user defaults. The constructor waits a limited
 * time for the stored key; a later answer comes through the main queue and is taken only if no
 * sign-in or sign-out has settled the key meanwhile. Callbacks that may outlive the store hold a
 * weak pointer to its self handle and lock it on the main thread before touching the store.
 */
#include "OrvelShared/foundation/account/UserAccountStore.h"

#include "OrvelShared/foundation/account/AccountKey.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"

#include <future>

namespace orvel {

namespace {

const QString unauthorisedNotification = QStringLiteral("APIReceiveUnauthStatusCode");

} // namespace

QString toString(PropertyKeys key)
{
    switch (key) {
    case PropertyKeys::access_token:
        return QStringLiteral("access_token");
    case PropertyKeys::email:
        return QStringLiteral("email");
    case PropertyKeys::finishedTutorial:
        return QStringLiteral("finishedTutorial");
    }
    return {};
}

UserAccountStore::UserAccountStore(std::chrono::milliseconds secretServiceTimeLimit)
    : m_vault(std::make_shared<AccountKeyVault>(defaultFallbackKeyFilePath(), m_logService.get(),
                                                secretServiceTimeLimit))
    , m_self(std::make_shared<UserAccountStore*>(this))
{
    restoreKey();
    std::weak_ptr<UserAccountStore*> weakSelf = m_self;
    m_unauthorisedObserver = NotificationCenter::defaultCenter().addObserver(unauthorisedNotification,
        [weakSelf](const Notification&) {
            MainQueue::runOnMain([weakSelf] {
                if (const std::shared_ptr<UserAccountStore*> self = weakSelf.lock())
                    (*self)->setAuthToken(std::nullopt);
            });
        });
}

UserAccountStore::~UserAccountStore()
{
    // The last sign-in or sign-out must reach the storage before the program ends.
    m_vault->synchronize();
}

QString UserAccountStore::defaultFallbackKeyFilePath()
{
    const DirectoriesService::FolderResult internal = DirectoriesManager().orvelInternalDirectory();
    if (!internal)
        return {};
    return internal.value().toLocalFile() + QLatin1Char('/') + toString(PropertyKeys::access_token);
}

void UserAccountStore::restoreKey()
{
    // A promise can only be moved, while std::function needs a copyable callable, so the promise
    // sits behind a shared pointer. That also keeps it alive for an answer that comes after this
    // method has returned.
    auto loaded = std::make_shared<std::promise<std::optional<QString>>>();
    const std::shared_future<std::optional<QString>> key = loaded->get_future().share();
    std::weak_ptr<UserAccountStore*> weakSelf = m_self;
    m_vault->load([loaded, key, weakSelf](std::optional<QString> value) {
        loaded->set_value(std::move(value));
        // The value is set before this step is queued, so key.get() does not block the main
        // thread. The step is queued even when the key came in time; m_keySettled then makes it do
        // nothing.
        MainQueue::runOnMain([key, weakSelf] {
            if (const std::shared_ptr<UserAccountStore*> self = weakSelf.lock())
                (*self)->takeLateKey(key.get());
        });
    });
    // With a limit of one second, an answer after 0.3 s is taken here, even if it holds no key;
    // one after 5 s finds m_keySettled still false and goes through takeLateKey.
    if (key.wait_for(keyLoadTimeLimit) == std::future_status::ready) {
        m_authToken = key.get();
        m_keySettled = true;
        return;
    }
    m_logService->info(QStringLiteral("The desktop's keyring did not answer within %1 ms: Orvel starts signed out "
                                      "and signs in if the account key arrives later")
                           .arg(keyLoadTimeLimit.count()),
                       true, {});
}

void UserAccountStore::takeLateKey(const std::optional<QString>& key)
{
    // A sign-in or sign-out made while the load was still running wins: the older stored key must
    // not replace it.
    if (m_keySettled)
        return;
    m_keySettled = true;
    if (!key)
        return;
    {
        std::lock_guard lock(m_authTokenMutex);
        m_authToken = key;
    }
    // Posted after the lock is released, since an observer that calls authToken() during the post
    // would otherwise deadlock on the mutex.
    NotificationCenter::defaultCenter().post(keyRestoredLateNotification);
}

bool UserAccountStore::isLoggedIn() const
{
    return authToken().has_value();
}

std::optional<User> UserAccountStore::currentUser() const
{
    const std::optional<QString> address = email();
    if (!address)
        return std::nullopt;
    return User{*address};
}

bool UserAccountStore::finishedTutorial() const
{
    return UserDefaults::standard().value<bool>(toString(PropertyKeys::finishedTutorial)).value_or(false);
}

void UserAccountStore::setFinishedTutorial(bool finished)
{
    UserDefaults::standard().setValue(toString(PropertyKeys::finishedTutorial), finished);
}

std::optional<QString> UserAccountStore::authToken() const
{
    std::lock_guard lock(m_authTokenMutex);
    return m_authToken;
}

void UserAccountStore::login(const QString& key)
{
    if (!AccountKey::isAcceptable(key)) {
        // An empty key that is refused leaves no log line; for others only the length is logged.
        if (!key.isEmpty())
            m_logService->error(QStringLiteral("A sign-in was refused: its account key cannot be sent (%1 characters)").arg(key.size()));
        return;
    }
    setAuthToken(key);
}

void UserAccountStore::logout()
{
    setAuthToken(std::nullopt);
    setEmail(std::nullopt);
}

std::optional<QString> UserAccountStore::email() const
{
    return UserDefaults::standard().value<QString>(toString(PropertyKeys::email));
}

void UserAccountStore::setEmail(const std::optional<QString>& email)
{
    if (email)
        UserDefaults::standard().setValue(toString(PropertyKeys::email), *email);
    else
        UserDefaults::standard().removeObject(toString(PropertyKeys::email));
}

void UserAccountStore::synchronize() const
{
    m_vault->synchronize();
}

void UserAccountStore::setAuthToken(const std::optional<QString>& key)
{
    m_keySettled = true;
    {
        std::lock_guard lock(m_authTokenMutex);
        m_authToken = key;
    }
    // The vault's queue keeps the order of these calls; an absent key removes the stored one.
    m_vault->save(key);
}

} // namespace orvel
