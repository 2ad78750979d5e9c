/*
 * Requests the profile with the current account key remembered, then handles the answer on the
 * main thread. The updater is held only weakly in between, so an answer does not prolong its life.
 */
#include "OrvelShared/cloud/ProfileUpdater.h"

#include "OrvelShared/foundation/account/UserAccountStore.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

void ProfileUpdater::updateProfileIfNeeded(Completion completion)
{
    const std::optional<QString> key = m_userAccountStore->authToken();
    if (!key)
        return;
    std::weak_ptr<ProfileUpdater> weakSelf = weak_from_this();
    m_apiService->get<ProfileResponse>(Endpoint::me(),
        [weakSelf, requestKey = *key, completion = std::move(completion)](Result<ProfileResponse, CloudError> result) {
            // Spares the main queue a needless task; the lock inside the task is still needed, as
            // the updater can go before it runs.
            if (weakSelf.expired())
                return;
            MainQueue::async([weakSelf, requestKey, completion, result = std::move(result)] {
                if (const std::shared_ptr<ProfileUpdater> self = weakSelf.lock())
                    self->handle(result, requestKey, completion);
            });
        });
}

void ProfileUpdater::handle(const Result<ProfileResponse, CloudError>& result, const QString& requestKey,
                            const Completion& completion)
{
    assertMainThread("ProfileUpdater::handle");
    if (result) {
        const auto store = std::dynamic_pointer_cast<UserAccountStore>(m_userAccountStore.get());
        if (store && store->authToken() == requestKey)
            store->setEmail(result.value().email);
    } else {
        m_logService->error(result.error(),
                            {{QStringLiteral("Error update profile"), logDescription(result.error())}});
    }
    // Runs after a failure too, and after a success whose e-mail was not stored because the key
    // had changed.
    if (completion)
        completion(result);
}

} // namespace orvel
