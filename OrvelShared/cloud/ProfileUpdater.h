#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/cloud/ProfileUpdateService.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/container/ServiceContainer.h"

#include <memory>

namespace orvel {

// Fetches "profile/me" and keeps the e-mail in the account store. The answer
// is stored only while the account key the request was made with is still
// the current one, so an answer that arrives after sign-out or a change of
// account never brings the earlier account back. Must be owned by a
// shared_ptr: answers that arrive after it is gone are dropped.
class ProfileUpdater : public ProfileUpdateService, public std::enable_shared_from_this<ProfileUpdater> {
public:
    void updateProfileIfNeeded(Completion completion = {}) override;

private:
    void handle(const Result<ProfileResponse, CloudError>& result, const QString& requestKey, const Completion& completion);

    Injected<LogService> m_logService{QStringLiteral("logService")};
    Injected<UserAccountStoreService> m_userAccountStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<APIService> m_apiService{QStringLiteral("apiService")};
};

} // namespace orvel
