/*
 * Shared files travel through this code in jobs on one serial queue that all models in the process
 * use. Either load and confirm come as separate jobs, from handleBeginRequest and later
 * handleSharePressed, or takeIn runs both in one. A file is known throughout by its position in
 * the request, which links its staged copy, its item and the note of why it was not taken. At the
 * program's end finishQueuedWork raises a process-wide flag that the loops read between files, and
 * begins the staging of requests still waiting. The pending list, the start of staging and the
 * item lists have separate mutexes, and no method here takes one while holding another.
 */
#include "OrvelShared/foundation/share/ShareViewModel.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/share/ShareLeftovers.h"
#include "OrvelShared/foundation/files/OwnFolder.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>

namespace orvel {

namespace {

const QString linePrefix = QStringLiteral("Share extension: ");

// Built on the first call and shared from then on, so load, confirm and the leftovers never
// overlap. The second static exists only to run endWithTheApplication() exactly once, through the
// comma operator.
SerialQueue& shareQueue()
{
    static SerialQueue queue(QStringLiteral("com.orvel.ShareExtension"));
    // Its work reads files' types through Qt: none of it may outlive Qt.
    [[maybe_unused]] static const bool endsWithTheApplication = (queue.endWithTheApplication(), true);
    return queue;
}

// Set while the program's end cuts the queue's work short.
std::atomic<bool>& intakeEnding()
{
    // Atomic because the thread that ends the program writes it while the queue reads it between
    // two files.
    static std::atomic<bool> ending = false;
    return ending;
}

// Where the queue's work has come, heard by the thread that waits for it.
struct QueueBarrier {
    // Guards reached, so that the waiter can't miss the change between testing it and going to
    // sleep.
    std::mutex mutex;
    std::condition_variable condition;
    bool reached = false;
};

// The requests given to the queue whose staging it has not begun yet.
struct PendingRequest {
    // Weak, so that an entry here doesn't prolong the model's life; the queued job holds the
    // strong reference.
    std::weak_ptr<ShareViewModel> model;
    QStringList files;
};

// Not recursive: beginStaging locks it too, so a caller must have released it first.
std::mutex pendingMutex;
QList<PendingRequest> pendingRequests;

// The reason alone, for the user's word on a file.
QString reasonOf(const ShareFailure& failure)
{
    if (const auto* error = std::get_if<FileSystemError>(&failure))
        return error->localizedReason();
    return localizedDescription(failure);
}

bool isSupported(const ShareItemProvider& provider)
{
    return std::any_of(supportedDataTypes.begin(), supportedDataTypes.end(),
                       [&](ShareDataType type) { return provider.hasItemConformingTo(type); });
}

} // namespace

std::shared_ptr<ShareViewModel> ShareViewModel::create(std::weak_ptr<ShareView> view, FileStorage fileStorage,
                                                       UniqueNamesGenerator uniqueNamesGenerator)
{
    // The constructor is private, which rules out make_shared. The model must be owned by a
    // shared_ptr from the start, since the methods that queue work call shared_from_this().
    return std::shared_ptr<ShareViewModel>(
        new ShareViewModel(std::move(view), std::move(fileStorage), std::move(uniqueNamesGenerator)));
}

ShareViewModel::ShareViewModel(std::weak_ptr<ShareView> view, FileStorage fileStorage,
                               UniqueNamesGenerator uniqueNamesGenerator)
    : m_view(std::move(view))
    , m_fileStorage(std::move(fileStorage))
    , m_uniqueNamesGenerator(std::move(uniqueNamesGenerator))
{
}

ShareViewModel::~ShareViewModel()
{
    // Staged copies nobody confirmed go; those a cut-short intake staged
    // wait for the next start.
    if (!m_cutShort)
        m_staging.remove();
}

std::weak_ptr<ShareView> ShareViewModel::view() const
{
    return m_view;
}

void ShareViewModel::setView(std::weak_ptr<ShareView> view)
{
    m_view = std::move(view);
}

std::optional<QList<ShareItemProvider>> ShareViewModel::attachmentsToLoad(const std::shared_ptr<ShareRequest>& request)
{
    if (request->inputItems().isEmpty()) {
        printLine(linePrefix + QStringLiteral("Input items are not found"));
        request->completeRequest();
        return std::nullopt;
    }
    // Attachments of any further input items are not looked at.
    const QList<ShareItemProvider> providers = request->inputItems().constFirst().attachments;
    if (providers.isEmpty()) {
        printLine(linePrefix + QStringLiteral("Item providers are not found"));
        request->completeRequest();
        return std::nullopt;
    }
    return providers;
}

void ShareViewModel::handleBeginRequest(const std::shared_ptr<ShareRequest>& request, std::function<void()> completion)
{
    const std::optional<QList<ShareItemProvider>> providers = attachmentsToLoad(request);
    if (!providers)
        return;
    // The strong reference keeps the model alive until its files are staged, even if the caller
    // drops it meanwhile.
    shareQueue().async([self = shared_from_this(), providers = *providers, completion = std::move(completion)] {
        self->load(providers);
        // Only a weak reference goes on to the main thread. If the model or the view has gone by
        // then, the view isn't told, but the completion still runs.
        MainQueue::async([weakSelf = std::weak_ptr<ShareViewModel>(self), completion] {
            if (const std::shared_ptr<ShareViewModel> model = weakSelf.lock()) {
                if (const std::shared_ptr<ShareView> view = model->m_view.lock())
                    view->shareItemsDidLoad();
            }
            if (completion)
                completion();
        });
    });
}

int ShareViewModel::shareItemsCount() const
{
    std::lock_guard lock(m_itemsMutex);
    return int(m_shareItems.size());
}

ShareItem ShareViewModel::shareItem(int index) const
{
    // The item is returned as a copy made under the lock. The index must be from 0 to
    // shareItemsCount() - 1, as at() doesn't accept others.
    std::lock_guard lock(m_itemsMutex);
    return m_shareItems.at(index);
}

void ShareViewModel::handleSharePressed(const std::shared_ptr<ShareRequest>& request)
{
    if (!request)
        return;
    shareQueue().async([self = shared_from_this(), request] { self->confirm(request); });
}

void ShareViewModel::takeIn(const std::shared_ptr<ShareRequest>& request)
{
    const std::optional<QList<ShareItemProvider>> providers = attachmentsToLoad(request);
    if (!providers)
        return;
    {
        // The entry is made before the job is queued. The other way round, the job could run
        // first, find no entry to drop in beginStaging, and leave a stale one behind.
        const std::lock_guard lock(pendingMutex);
        pendingRequests.append({weak_from_this(), requestFiles(*providers)});
    }
    // One job for both steps, so no other queued work, and no barrier of finishQueuedWork, can
    // come between staging and moving.
    shareQueue().async([self = shared_from_this(), providers = *providers, request] {
        self->load(providers);
        self->confirm(request);
    });
}

void ShareViewModel::finishQueuedWork(std::chrono::steady_clock::time_point deadline)
{
    // Shared with the job, which may still be leaving its block when the waiter returns.
    const auto barrier = std::make_shared<QueueBarrier>();
    shareQueue().async([barrier] {
        const std::lock_guard lock(barrier->mutex);
        barrier->reached = true;
        barrier->condition.notify_all();
    });
    std::unique_lock lock(barrier->mutex);
    // The queue is serial, so the barrier is reached only after all earlier jobs. When that
    // happens before the deadline, the ending flag is never raised.
    if (barrier->condition.wait_until(lock, deadline, [&] { return barrier->reached; }))
        return;
    // The work before the barrier stops after the file it is on.
    printLine(linePrefix + QStringLiteral("Orvel ends before the shared files are all taken in: the intake stops after the file it is on"));
    // Raised before the waiting requests are staged, so that a job the queue starts meanwhile
    // already sees it and stops at its first file.
    intakeEnding() = true;
    stagePendingRequests();
    // This wait has no deadline: it lasts as long as the file in hand needs. The flag is lowered
    // only afterwards, or the jobs ahead of the barrier would go on with their remaining files.
    barrier->condition.wait(lock, [&] { return barrier->reached; });
    intakeEnding() = false;
}

void ShareViewModel::stagePendingRequests()
{
    QList<PendingRequest> pending;
    {
        // The list is emptied in one swap and walked without the lock, because beginStaging takes
        // the same mutex and would otherwise deadlock.
        const std::lock_guard lock(pendingMutex);
        pending.swap(pendingRequests);
    }
    for (const PendingRequest& request : std::as_const(pending)) {
        // A false from beginStaging means that the queue reached this request first, or that its
        // folder could not be begun; then nothing is noted here.
        if (const std::shared_ptr<ShareViewModel> model = request.model.lock(); model && model->beginStaging(request.files)) {
            QStringList files = request.files;
            // Empty entries only hold the positions of items without a local file; they have no
            // name to report.
            files.removeAll(QString());
            model->noteLeftOut(files);
        }
    }
}

void ShareViewModel::takeInLeftovers(FileStorage fileStorage, std::function<void(const ShareLeftovers::Report&)> told)
{
    shareQueue().async([fileStorage = std::move(fileStorage), told = std::move(told)] {
        // Without an exchange folder the callback is not called at all.
        const std::optional<QUrl> exchangeFolder = fileStorage.sharedStorageLibrary();
        if (!exchangeFolder)
            return;
        const ShareLeftovers::Report report = ShareLeftovers::takeIn(exchangeFolder->toLocalFile());
        // Told also when nothing is left: what was left alone before is gone.
        if (told)
            MainQueue::async([told, report] { told(report); });
    });
}

void ShareViewModel::confirm(const std::shared_ptr<ShareRequest>& request)
{
    const std::optional<ShareFailure> failure = moveToExchangeFolder();
    // A cut-short request keeps its folder. Otherwise it is removed before the request hears of
    // its end, along with the copies whose move failed.
    if (!m_cutShort)
        m_staging.remove();
    if (failure) {
        // The lock is held throughout cancelRequest, so nothing it calls directly may come back to
        // shareItemsCount() or shareItem().
        std::lock_guard lock(m_itemsMutex);
        request->cancelRequest(*failure, m_notTaken);
    } else
        request->completeRequest();
}

QStringList ShareViewModel::requestFiles(const QList<ShareItemProvider>& providers)
{
    QStringList files;
    for (const ShareItemProvider& provider : providers) {
        const std::optional<QUrl> file = provider.loadFileURL();
        // One entry per provider, so that an index here is the position in the request. With a web
        // address between two files the list reads "/a/x.png", "", "/a/y.png", and the last file
        // keeps position 2.
        files.append(file && file->isLocalFile() ? file->toLocalFile() : QString());
    }
    return files;
}

bool ShareViewModel::beginStaging(const QStringList& files)
{
    {
        const std::lock_guard lock(pendingMutex);
        // From here on the request is no longer waiting, so the program's end must not find it.
        // Entries of models that have gone are swept out as well.
        pendingRequests.removeIf([this](const PendingRequest& pending) {
            const std::shared_ptr<ShareViewModel> model = pending.model.lock();
            return !model || model.get() == this;
        });
    }
    const std::lock_guard lock(m_stagingMutex);
    if (m_stagingBegun)
        return false;
    // A failure is kept too and counts as begun: there is no second try, and copyToStaging gives
    // this error for each file.
    m_stagingBegun = m_staging.begin(files);
    if (!*m_stagingBegun)
        printLine(linePrefix + QStringLiteral("Can't stage the shared files: ") + m_stagingBegun->error());
    return bool(*m_stagingBegun);
}

void ShareViewModel::load(const QList<ShareItemProvider>& providers)
{
    const QStringList files = requestFiles(providers);
    {
        // Set before any file is staged, since noteNotTaken looks up the file's name here by
        // position.
        std::lock_guard lock(m_itemsMutex);
        m_requestFiles = files;
    }
    // The result doesn't matter here: false may mean that the program's end began the folder, and
    // a failure shows up file by file in loadItem.
    beginStaging(files);
    // The program's end came before the queue did, and has named them.
    if (m_cutShort)
        return;
    for (int position = 0; position < providers.size(); ++position) {
        if (intakeEnding()) {
            QStringList leftOut;
            // The file at this position has not been started, so it is named too: stopping at
            // position 2 of 5 names 2, 3 and 4.
            for (const ShareItemProvider& provider : providers.sliced(position)) {
                if (const std::optional<QUrl> file = provider.loadFileURL())
                    leftOut.append(file->toLocalFile());
            }
            noteLeftOut(leftOut);
            return;
        }
        loadItem(providers.at(position), position);
    }
}

void ShareViewModel::noteNotTaken(int position, const QString& reason)
{
    // Takes the items lock itself, so callers must not hold it. A position outside the list gives
    // an empty file name.
    std::lock_guard lock(m_itemsMutex);
    m_notTaken.append({m_requestFiles.value(position), reason});
}

void ShareViewModel::noteLeftOut(const QStringList& files)
{
    if (files.isEmpty())
        return;
    QStringList quoted;
    for (const QString& file : files)
        quoted.append(QLatin1Char('"') + file + QLatin1Char('"'));
    noteCutShort(QStringLiteral("Orvel ended before it took in %1").arg(quoted.join(QStringLiteral(", "))));
}

void ShareViewModel::noteCutShort(const QString& reason)
{
    // Set here, it makes confirm and the destructor keep the staging folder. The reason added to
    // the refusals below makes a request with staged items end as cancelled.
    m_cutShort = true;
    printLine(linePrefix + reason);
    std::lock_guard lock(m_itemsMutex);
    m_refusals.append(reason);
}

void ShareViewModel::loadItem(const ShareItemProvider& provider, int position)
{
    // An unsupported item is passed over without a refusal, so it doesn't make the request fail.
    if (!isSupported(provider))
        return;
    const std::optional<QUrl> source = provider.loadFileURL();
    if (!source) {
        printLine(QStringLiteral("Can't cast item's data to URL"));
        return;
    }
    const Result<ShareItemURL, ShareFailure> staged = copyToStaging(*source, position);
    if (!staged) {
        const QString reason = localizedDescription(staged.error());
        printLine(linePrefix + reason);
        // Called before the lock below is taken, because noteNotTaken locks the same mutex.
        noteNotTaken(position, reasonOf(staged.error()));
        std::lock_guard lock(m_itemsMutex);
        m_refusals.append(reason);
        return;
    }
    // Both lists grow under one lock and stay parallel. If the second of three files is refused,
    // items 0 and 1 have positions 0 and 2.
    std::lock_guard lock(m_itemsMutex);
    m_shareItems.append(staged.value());
    m_positions.append(position);
}

Result<ShareItemURL, ShareFailure> ShareViewModel::copyToStaging(const QUrl& source, int position) const
{
    using Staged = Result<ShareItemURL, ShareFailure>;
    {
        const std::lock_guard lock(m_stagingMutex);
        // Staging not begun and staging that failed to begin both end here; only the second has an
        // error text to pass on.
        if (!m_stagingBegun || !*m_stagingBegun)
            return Staged::failure(FileSystemError{m_stagingBegun ? m_stagingBegun->error() : QString()});
    }
    // Copies of the user's files wait there: the user's alone.
    const Result<QString, FileSystemError> staged = m_staging.stageCopy(position, source.toLocalFile());
    if (!staged)
        return Staged::failure(staged.error());
    return Staged::success(ShareItemURL{QUrl::fromLocalFile(staged.value())});
}

std::optional<ShareFailure> ShareViewModel::moveToExchangeFolder()
{
    // Items and positions are copied out, so that the slow moves run without the lock and
    // noteNotTaken can take it.
    const QList<ShareItem> loaded = items();
    const QList<int> positions = [this] {
        std::lock_guard lock(m_itemsMutex);
        return m_positions;
    }();
    if (loaded.isEmpty())
        return ShareExtensionError::urlToShareIsAbsent;
    const std::optional<QUrl> library = m_fileStorage.sharedStorageLibrary();
    if (!library)
        return ShareExtensionError::cantGetSharedStorage;
    const QString exchangeFolder = library->toLocalFile();
    // Inside the internal folder, and as private: the share may come first.
    // A link in its place is no inbox of Orvel's: nothing goes where it leads.
    const Result<OwnFolder, QString> inbox = OwnFolder::make(exchangeFolder);
    // Without an inbox no file can be moved, so each staged one is noted with the same reason.
    if (!inbox) {
        printLine(linePrefix + inbox.error());
        for (const int position : positions)
            noteNotTaken(position, inbox.error());
        return FileSystemError{inbox.error()};
    }
    // A refused or failed file does not stop the others; the request ends
    // naming the refused files and those the program's end left out, or else
    // with the first failed move.
    std::optional<ShareFailure> firstFailure;
    for (qsizetype at = 0; at < loaded.size(); ++at) {
        if (intakeEnding()) {
            // Staged whole, they reach the library from the next start.
            noteCutShort(QStringLiteral("Orvel ended before it took in %1 staged files; they wait in %2 for the next start")
                             .arg(loaded.size() - at)
                             .arg(m_staging.folder()));
            // Leaves the loop instead of returning, so that the reason just noted reaches the
            // caller through refusal(). With 5 items and a stop at index 2, it speaks of 3 staged
            // files.
            break;
        }
        const auto* file = std::get_if<ShareItemURL>(&loaded.at(at));
        if (!file)
            continue;
        printDebugLine(QStringLiteral("Try to move to ") + QUrl::fromLocalFile(exchangeFolder).toString(QUrl::FullyEncoded));
        const Result<void, FileSystemError> moved = moveStagedFile(positions.at(at), *file, inbox.value());
        if (!moved) {
            printLine(QStringLiteral("Error = ") + moved.error().localizedDescription());
            // A failed move is noted for the user but is no refusal, so it decides the result only
            // when nothing was refused or cut short.
            noteNotTaken(positions.at(at), moved.error().localizedReason());
            if (!firstFailure)
                firstFailure = moved.error();
        }
    }
    if (std::optional<ShareFailure> refused = refusal())
        return refused;
    return firstFailure;
}

Result<void, FileSystemError> ShareViewModel::moveStagedFile(int position, const ShareItemURL& file, const OwnFolder& inbox) const
{
    // Through the item's folder as it is now, opened without following a link.
    const Result<std::optional<OwnFolder>, QString> itemFolder = m_staging.openItemFolder(QString::number(position));
    // Two different failures: the folder could not be opened, which brings its own error, or it
    // isn't there, which is reported as ENOENT for the staged file.
    if (!itemFolder || !itemFolder.value())
        return Result<void, FileSystemError>::failure(
            itemFolder ? FileSystemError::fromErrno(ENOENT, QStringLiteral("Can't move \"%1\"").arg(file.url.toLocalFile()))
                       : FileSystemError{itemFolder.error()});
    return m_staging.moveToExchangeFolder(position, *itemFolder.value(), file.url.fileName(), inbox, m_uniqueNamesGenerator);
}

std::optional<ShareFailure> ShareViewModel::refusal() const
{
    std::lock_guard lock(m_itemsMutex);
    if (m_refusals.isEmpty())
        return std::nullopt;
    return FileSystemError{m_refusals.join(QStringLiteral("; "))};
}

QList<ShareItem> ShareViewModel::items() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_shareItems;
}

} // namespace orvel
