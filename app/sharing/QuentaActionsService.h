#pragma once

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The web-service actions offered for uploaded captures.
class QuentaActionsService {
public:
    virtual ~QuentaActionsService() = default;

    // The account store the actions depend on.
    virtual const UserAccountStoreService& userAccountStoreService() const = 0;
    // Sets the compiled-in list of actions and caches their icons. Main thread.
    virtual void loadActions() = 0;
};

// The list of actions comes with sharing; until then there are none.
class QuentaActionsManager final : public QuentaActionsService {
public:
    const UserAccountStoreService& userAccountStoreService() const override { return *m_userAccountStore; }
    void loadActions() override {}

private:
    Injected<UserAccountStoreService> m_userAccountStore{QStringLiteral("userAccountStoreService")};
};

} // namespace orvel
