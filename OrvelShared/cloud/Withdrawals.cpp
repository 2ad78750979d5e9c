#include "OrvelShared/cloud/Withdrawals.h"

#include "OrvelShared/cloud/DeleteTask.h"

#include <atomic>

namespace orvel {

Withdrawals::Withdrawals(std::shared_ptr<WorkInFlight> workInFlight, UnwithdrawnUploads::FilePath storePath,
                         UnansweredDeleteWatch::Timing unansweredDeletes)
    : m_workInFlight(std::move(workInFlight)),
      m_unansweredDeletes(std::make_shared<UnansweredDeleteWatch>(unansweredDeletes)),
      m_storePath(std::move(storePath))
{
}

void Withdrawals::withdraw(const QStringList& remoteNames, const QString& account, const std::shared_ptr<APIService>& apiService,
                           const std::shared_ptr<LogService>& log, Failed failed, Deferral deferral, Linked linked)
{
    if (remoteNames.isEmpty())
        return;
    keep(apiService, log);
    log->debug(QStringLiteral("Withdrawing the unfinished upload ") + remoteNames.join(QStringLiteral(", ")));
    // Written down first: a run that ends before the answer leaves it for the next.
    m_store->remember(remoteNames, account);
    const Sending sending{account, m_traffic->decide(), std::move(failed), std::move(linked)};
    const auto sendAll = [self = shared_from_this(), remoteNames, sending] {
        for (const QString& remoteName : remoteNames)
            self->send(remoteName, sending);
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

namespace {

// Counts the retries that did not take their file back, and tells the sums
// once the last of them was answered. The list's changes meanwhile are
// written once, as it goes.
struct RetryTally {
    ~RetryTally()
    {
        if ((leftForLater > 0 || givenUp > 0) && leftOnService)
            leftOnService(leftForLater, givenUp);
    }

    std::atomic<int> leftForLater = 0;
    std::atomic<int> givenUp = 0;
    Withdrawals::LeftOnService leftOnService;
    std::shared_ptr<UnwithdrawnUploads> store;
    // After the store: it goes first.
    std::shared_ptr<void> heldWrites;
};

} // namespace

bool Withdrawals::refusedByService(const CloudError& error)
{
    if (const auto* apiError = std::get_if<APIError>(&error))
        return apiError->kind == APIError::Kind::errors;
    const auto* httpError = std::get_if<HTTPError>(&error);
    return httpError && httpError->kind == HTTPError::Kind::badResponse && httpError->statusCode >= 400 && httpError->statusCode < 500;
}

void Withdrawals::withdrawLeftOnes(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log,
                                   const LinkedNames& linked, LeftOnService leftOnService)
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
    const QList<UnwithdrawnUploads::Entry> entries = m_store->entries(*account);
    if (entries.isEmpty())
        return;
    m_log->debug(QStringLiteral("Withdrawing %1 uploads an earlier run left unfinished").arg(entries.size()), true);
    // Uploaded again since, or found on the service and shared: the file is
    // wanted now, and its link would die with it. Asked once: an upload or a
    // look of the name from here on keeps it in its traffic.
    QStringList remoteNames;
    QHash<QString, UnwithdrawnUploads::Entry> listed;
    for (const UnwithdrawnUploads::Entry& entry : entries) {
        remoteNames.append(entry.remoteName);
        listed.insert(entry.remoteName, entry);
    }
    const QSet<QString> linkedNow = linked ? linked(remoteNames) : QSet<QString>();
    const auto tally = std::make_shared<RetryTally>();
    tally->leftOnService = std::move(leftOnService);
    tally->store = m_store;
    tally->heldWrites = m_store->holdWrites();
    const auto failed = [tally, store = m_store, log = m_log, account = *account, listed](const QString& remoteName, const CloudError& error) {
        const UnwithdrawnUploads::Entry entry = listed.value(remoteName);
        // Only the service's own refusal counts towards giving up: no
        // network, a sign-out or the end of the program says nothing of
        // whether it ever will take the file back.
        const bool refused = refusedByService(error);
        if (refused && entry.failedRetries + 1 >= retryStarts) {
            log->debug(QStringLiteral("The withdrawal of %1 is given up: the service refused it at %2 signed-in starts").arg(remoteName).arg(retryStarts),
                       true);
            store->forget(remoteName, account);
            ++tally->givenUp;
            return;
        }
        store->noteFailedRetry(remoteName, account, refused);
        if (!entry.told)
            ++tally->leftForLater;
    };
    const Sending sending{*account, m_traffic->decide(), failed,
                          [linkedNow](const QString& remoteName) { return linkedNow.contains(remoteName); }};
    for (const QString& remoteName : std::as_const(remoteNames)) {
        std::optional<std::shared_ptr<void>> slot = takeRetrySlot(generation);
        if (!slot)
            return;
        send(remoteName, sending, std::move(*slot));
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

void Withdrawals::setListNotKept(UnwithdrawnUploads::NotKept notKept)
{
    const std::lock_guard lock(m_mutex);
    m_listNotKept = std::move(notKept);
}

void Withdrawals::keep(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log)
{
    const std::lock_guard lock(m_mutex);
    if (m_store)
        return;
    m_apiService = apiService;
    m_log = log;
    m_store = std::make_shared<UnwithdrawnUploads>(m_storePath, log, [weakSelf = weak_from_this()](const QString& failure) {
        const std::shared_ptr<Withdrawals> self = weakSelf.lock();
        if (!self)
            return;
        UnwithdrawnUploads::NotKept told;
        {
            const std::lock_guard lock(self->m_mutex);
            told = self->m_listNotKept;
        }
        if (told)
            told(failure);
    });
}

void Withdrawals::send(const QString& remoteName, const Sending& sending, std::shared_ptr<void> retrySlot)
{
    // Let go when the answer came, or when the request goes unanswered with
    // the client that sent it.
    std::shared_ptr<void> counted = WorkInFlight::hold(m_workInFlight);
    const auto dropped = [log = m_log, store = m_store, remoteName, account = sending.account, counted, retrySlot] {
        log->debug(QStringLiteral("The withdrawal of %1 is dropped: an upload of the same content completed since").arg(remoteName), true);
        store->forget(remoteName, account);
    };
    m_traffic->sendDelete(
        remoteName, sending.decided,
        [self = shared_from_this(), remoteName, sending, counted, retrySlot](RemoteNameTraffic::UnderWay underWay) {
            self->sendNow(remoteName, sending, Held{counted, retrySlot, std::move(underWay)});
        },
        dropped);
}

void Withdrawals::sendNow(const QString& remoteName, const Sending& sending, Held held)
{
    // Nobody, or another account, is signed in now: the service would take
    // the request as theirs. It waits for the account that made the upload.
    if (!sending.account.isEmpty() && m_apiService->account() != sending.account) {
        m_log->info(QStringLiteral("The withdrawal of %1 waits for the account that uploaded it to sign in").arg(remoteName), true, {});
        if (sending.failed)
            sending.failed(remoteName, UserAccountStoreError::missingAuthToken);
        return;
    }
    // A capture's link leads to the file now: its content is that capture's.
    if (sending.linked && sending.linked(remoteName)) {
        m_log->debug(QStringLiteral("The withdrawal of %1 is dropped: a capture's link leads to it").arg(remoteName), true);
        m_store->forget(remoteName, sending.account);
        return;
    }
    requestUploadDelete(*m_apiService, remoteName,
                        [log = m_log, store = m_store, watch = m_unansweredDeletes, address = UnansweredDeleteWatch::addressOf(remoteName),
                         remoteName, sending, held](const Result<DeleteUploadResponse, CloudError>& result) mutable {
                            const std::optional<CloudError> error = result.isFailure() ? std::optional(result.error()) : std::nullopt;
                            // Unanswered, it is over only once the watch found out: no word of it goes
                            // before. The retry's slot and the count of work in flight go with the answer.
                            watch->settle(
                                address, error, std::move(held.underWay),
                                [log, store, remoteName, sending, error](bool carriedOut) {
                                    if (carriedOut) {
                                        store->forget(remoteName, sending.account);
                                        return;
                                    }
                                    // Unanswered or refused alike: the file may still be there.
                                    const QString later = store->keptForLater()
                                        ? QStringLiteral("a later signed-in start asks again")
                                        : QStringLiteral("it could not be kept for a later start to ask again, since the list of "
                                                         "unwithdrawn uploads cannot be written");
                                    log->error(ErrorValue(logDescription(*error)),
                                               {{QStringLiteral("message"), QStringLiteral("An unfinished upload could not be withdrawn; ") + later},
                                                {QStringLiteral("key"), remoteName}},
                                               true, false);
                                    if (sending.failed)
                                        sending.failed(remoteName, *error);
                                },
                                log);
                        });
}

bool Withdrawals::keptForLater()
{
    std::shared_ptr<UnwithdrawnUploads> store;
    {
        const std::lock_guard lock(m_mutex);
        store = m_store;
    }
    return !store || store->keptForLater();
}

} // namespace orvel
