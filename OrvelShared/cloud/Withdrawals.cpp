#include "OrvelShared/cloud/Withdrawals.h"

#include "OrvelShared/cloud/DeleteTask.h"

namespace orvel {

Withdrawals::Withdrawals(std::shared_ptr<WorkInFlight> workInFlight, UnwithdrawnUploads::FilePath storePath)
    : m_workInFlight(std::move(workInFlight)), m_storePath(std::move(storePath))
{
}

void Withdrawals::withdraw(const QStringList& remoteNames, const QString& account, const std::shared_ptr<APIService>& apiService,
                           const std::shared_ptr<LogService>& log, Failed failed, Deferral deferral)
{
    if (remoteNames.isEmpty())
        return;
    keep(apiService, log);
    log->debug(QStringLiteral("Withdrawing the unfinished upload ") + remoteNames.join(QStringLiteral(", ")));
    // Written down first: a run that ends before the answer leaves it for the next.
    m_store->remember(remoteNames, account);
    const auto sendAll = [self = shared_from_this(), remoteNames, account, failed = std::move(failed)] {
        for (const QString& remoteName : remoteNames)
            self->send(remoteName, account, failed);
    };
    if (!deferral)
        return sendAll();
    // Counted from now: an end that waits for the withdrawals waits for the
    // PUT too, up to its bound.
    deferral([sendAll, counted = WorkInFlight::hold(m_workInFlight)] { sendAll(); });
}

void Withdrawals::uploadCompleted(const QString& remoteName, const QString& account, const std::shared_ptr<APIService>& apiService,
                                  const std::shared_ptr<LogService>& log)
{
    keep(apiService, log);
    m_store->forget(remoteName, account);
}

void Withdrawals::withdrawLeftOnes(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log,
                                   const LinkedNames& linked)
{
    keep(apiService, log);
    quint64 generation;
    {
        const std::lock_guard lock(m_retries->mutex);
        generation = m_retries->generation;
    }
    const std::optional<QString> account = m_apiService->account();
    if (!account)
        return;
    QStringList remoteNames = m_store->remoteNames(*account);
    if (remoteNames.isEmpty())
        return;
    // Uploaded again since, or found on the service and shared: the file is
    // wanted now, and its link would die with it.
    const QSet<QString> inUse = linked ? linked(remoteNames) : QSet<QString>();
    for (const QString& remoteName : inUse) {
        m_log->info(QStringLiteral("An earlier run's withdrawal of %1 is dropped: a capture's link leads to it").arg(remoteName), true, {});
        m_store->forget(remoteName, *account);
    }
    remoteNames.removeIf([&](const QString& remoteName) { return inUse.contains(remoteName); });
    if (remoteNames.isEmpty())
        return;
    m_log->info(QStringLiteral("Withdrawing %1 uploads an earlier run left unfinished").arg(remoteNames.size()), true, {});
    for (const QString& remoteName : std::as_const(remoteNames)) {
        std::optional<std::shared_ptr<void>> slot = takeRetrySlot(generation);
        if (!slot)
            return;
        send(remoteName, *account, {}, std::move(*slot));
    }
}

void Withdrawals::stopRetries()
{
    {
        const std::lock_guard lock(m_retries->mutex);
        ++m_retries->generation;
    }
    m_retries->room.notify_all();
}

void Withdrawals::flush()
{
    std::shared_ptr<UnwithdrawnUploads> store;
    {
        const std::lock_guard lock(m_mutex);
        store = m_store;
    }
    if (store)
        store->flush();
}

std::optional<std::shared_ptr<void>> Withdrawals::takeRetrySlot(quint64 generation)
{
    std::unique_lock lock(m_retries->mutex);
    m_retries->room.wait(lock, [&] { return m_retries->generation != generation || m_retries->inFlight < retriesInFlight; });
    if (m_retries->generation != generation)
        return std::nullopt;
    ++m_retries->inFlight;
    return std::shared_ptr<void>(nullptr, [retries = m_retries](void*) {
        {
            const std::lock_guard lock(retries->mutex);
            --retries->inFlight;
        }
        retries->room.notify_all();
    });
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

void Withdrawals::send(const QString& remoteName, const QString& account, const Failed& failed, std::shared_ptr<void> retrySlot)
{
    // Let go when the answer came, or when the request goes unanswered with
    // the client that sent it.
    const std::shared_ptr<void> counted = WorkInFlight::hold(m_workInFlight);
    // Nobody, or another account, is signed in now: the service would take
    // the request as theirs. It waits for the account that made the upload.
    if (!account.isEmpty() && m_apiService->account() != account) {
        m_log->info(QStringLiteral("The withdrawal of %1 waits for the account that uploaded it to sign in").arg(remoteName), true, {});
        if (failed)
            failed(remoteName, UserAccountStoreError::missingAuthToken);
        return;
    }
    requestUploadDelete(*m_apiService, remoteName,
                        [log = m_log, store = m_store, remoteName, account, counted, failed,
                         retrySlot = std::move(retrySlot)](const Result<DeleteUploadResponse, CloudError>& result) {
                            if (result.isSuccess()) {
                                store->forget(remoteName, account);
                                return;
                            }
                            // Unanswered or refused alike: the file may still be there.
                            log->error(ErrorValue(localizedDescription(result.error())),
                                       {{QStringLiteral("message"),
                                         QStringLiteral("An unfinished upload could not be withdrawn; a later signed-in start asks again")},
                                        {QStringLiteral("key"), remoteName}},
                                       true, false);
                            if (failed)
                                failed(remoteName, result.error());
                        });
}

} // namespace orvel
