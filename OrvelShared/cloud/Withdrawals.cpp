#include "OrvelShared/cloud/Withdrawals.h"

#include "OrvelShared/cloud/DeleteTask.h"

namespace orvel {

Withdrawals::Withdrawals(std::shared_ptr<WorkInFlight> workInFlight, UnwithdrawnUploads::FilePath storePath)
    : m_workInFlight(std::move(workInFlight)), m_storePath(std::move(storePath))
{
}

bool Withdrawals::isWorthRetrying(const CloudError& error)
{
    // An answer that is no error document of the service (a proxy's page) did
    // not come from it either.
    const auto* apiError = std::get_if<APIError>(&error);
    return std::holds_alternative<URLError>(error) || std::holds_alternative<HTTPError>(error)
        || std::holds_alternative<UserAccountStoreError>(error) || (apiError && apiError->kind == APIError::Kind::schemaMismatch);
}

void Withdrawals::withdraw(const QString& remoteName, const std::shared_ptr<APIService>& apiService,
                           const std::shared_ptr<LogService>& log)
{
    keep(apiService, log);
    log->debug(QStringLiteral("Withdrawing the unfinished upload ") + remoteName);
    // Written down first: a run that ends before the answer leaves it for the next.
    m_store->remember(remoteName);
    send(remoteName);
}

void Withdrawals::withdrawLeftOnes(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log)
{
    keep(apiService, log);
    const QStringList remoteNames = m_store->remoteNames();
    if (!remoteNames.isEmpty())
        m_log->info(QStringLiteral("Withdrawing %1 uploads an earlier run left unfinished").arg(remoteNames.size()), true, {});
    for (const QString& remoteName : remoteNames)
        send(remoteName);
}

void Withdrawals::keep(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log)
{
    const std::lock_guard lock(m_mutex);
    if (m_store)
        return;
    m_apiService = apiService;
    m_log = log;
    m_store = std::make_shared<UnwithdrawnUploads>(m_storePath, log);
}

void Withdrawals::send(const QString& remoteName)
{
    // Let go when the answer came, or when the request goes unanswered with
    // the client that sent it.
    const std::shared_ptr<void> counted = WorkInFlight::hold(m_workInFlight);
    requestUploadDelete(*m_apiService, remoteName,
                        [log = m_log, store = m_store, remoteName, counted](const Result<DeleteUploadResponse, CloudError>& result) {
                            const bool worthRetrying = result.isFailure() && isWorthRetrying(result.error());
                            if (!worthRetrying)
                                store->forget(remoteName);
                            if (result.isSuccess())
                                return;
                            log->error(ErrorValue(localizedDescription(result.error())),
                                       {{QStringLiteral("message"),
                                         worthRetrying ? QStringLiteral("An unfinished upload could not be withdrawn; a later signed-in start asks again")
                                                       : QStringLiteral("The service refused to withdraw an unfinished upload")},
                                        {QStringLiteral("key"), remoteName}},
                                       true, false);
                        });
}

} // namespace orvel
