/*
 * Holds the account a test describes: having a key means being logged in, while the email, kept
 * apart from it, decides whether there is a current user.
 */
#include "app/testing/FakeUserAccountStore.h"

namespace orvel::testing {

bool FakeUserAccountStore::isLoggedIn() const
{
    return key().has_value();
}

std::optional<User> FakeUserAccountStore::currentUser() const
{
    return email ? std::optional(User{*email}) : std::nullopt;
}

void FakeUserAccountStore::logout()
{
    setKey(std::nullopt);
    email.reset();
}

std::optional<QString> FakeUserAccountStore::key() const
{
    std::lock_guard lock(m_mutex);
    return m_key;
}

void FakeUserAccountStore::setKey(const std::optional<QString>& key)
{
    std::lock_guard lock(m_mutex);
    m_key = key;
}

// Unlike logout(), signing out here leaves the email, so currentUser() can still give a user.
void FakeUserAccountStore::setSignedIn(bool signedIn)
{
    setKey(signedIn ? std::optional(QStringLiteral("test-key")) : std::nullopt);
}

} // namespace orvel::testing
