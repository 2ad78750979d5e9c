#include "OrvelShared/foundation/account/UserAccountStore.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"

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

UserAccountStore::UserAccountStore()
    : m_vault(std::make_shared<AccountKeyVault>(defaultFallbackKeyFilePath(), m_logService.get()))
    , m_authToken(m_vault->load())
    , m_self(std::make_shared<UserAccountStore*>(this))
{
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
    if (key.isEmpty())
        return;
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
    {
        std::lock_guard lock(m_authTokenMutex);
        m_authToken = key;
    }
    m_vault->save(key);
}

} // namespace orvel
