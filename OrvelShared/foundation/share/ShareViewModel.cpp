#include "OrvelShared/foundation/share/ShareViewModel.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/files/FileTransfer.h"
#include "OrvelShared/foundation/share/ShareLeftovers.h"
#include "Platform/core/PrivateFolder.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>

namespace orvel {

namespace {

const QString linePrefix = QStringLiteral("Share extension: ");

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
    static std::atomic<bool> ending = false;
    return ending;
}

// Where the queue's work has come, heard by the thread that waits for it.
struct QueueBarrier {
    std::mutex mutex;
    std::condition_variable condition;
    bool reached = false;
};

bool isSupported(const ShareItemProvider& provider)
{
    return std::any_of(supportedDataTypes.begin(), supportedDataTypes.end(),
                       [&](ShareDataType type) { return provider.hasItemConformingTo(type); });
}

} // namespace

std::shared_ptr<ShareViewModel> ShareViewModel::create(std::weak_ptr<ShareView> view, FileStorage fileStorage,
                                                       UniqueNamesGenerator uniqueNamesGenerator)
{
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
    shareQueue().async([self = shared_from_this(), providers = *providers, completion = std::move(completion)] {
        self->load(providers);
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
    shareQueue().async([self = shared_from_this(), providers = *providers, request] {
        self->load(providers);
        self->confirm(request);
    });
}

void ShareViewModel::finishQueuedWork(std::chrono::steady_clock::time_point deadline)
{
    const auto barrier = std::make_shared<QueueBarrier>();
    shareQueue().async([barrier] {
        const std::lock_guard lock(barrier->mutex);
        barrier->reached = true;
        barrier->condition.notify_all();
    });
    std::unique_lock lock(barrier->mutex);
    if (barrier->condition.wait_until(lock, deadline, [&] { return barrier->reached; }))
        return;
    // The work before the barrier stops after the file it is on.
    printLine(linePrefix + QStringLiteral("Orvel ends before the shared files are all taken in: the intake stops after the file it is on"));
    intakeEnding() = true;
    barrier->condition.wait(lock, [&] { return barrier->reached; });
    intakeEnding() = false;
}

void ShareViewModel::takeInLeftovers(FileStorage fileStorage, std::function<void(const QStringList& notTakenIn)> told)
{
    shareQueue().async([fileStorage = std::move(fileStorage), told = std::move(told)] {
        const std::optional<QUrl> exchangeFolder = fileStorage.sharedStorageLibrary();
        if (!exchangeFolder)
            return;
        const QStringList notTakenIn = ShareLeftovers::takeIn(exchangeFolder->toLocalFile());
        if (!notTakenIn.isEmpty() && told)
            MainQueue::async([told, notTakenIn] { told(notTakenIn); });
    });
}

void ShareViewModel::confirm(const std::shared_ptr<ShareRequest>& request)
{
    const std::optional<ShareFailure> failure = moveToExchangeFolder();
    if (!m_cutShort)
        m_staging.remove();
    if (failure)
        request->cancelRequest(*failure);
    else
        request->completeRequest();
}

void ShareViewModel::load(const QList<ShareItemProvider>& providers)
{
    QStringList requestFiles;
    for (const ShareItemProvider& provider : providers) {
        const std::optional<QUrl> file = provider.loadFileURL();
        requestFiles.append(file && file->isLocalFile() ? file->toLocalFile() : QString());
    }
    m_staging.begin(requestFiles);
    for (int position = 0; position < providers.size(); ++position) {
        if (intakeEnding()) {
            QStringList leftOut;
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
    m_cutShort = true;
    printLine(linePrefix + reason);
    std::lock_guard lock(m_itemsMutex);
    m_refusals.append(reason);
}

void ShareViewModel::loadItem(const ShareItemProvider& provider, int position)
{
    if (!isSupported(provider))
        return;
    const std::optional<QUrl> source = provider.loadFileURL();
    if (!source) {
        printLine(QStringLiteral("Can't cast item's data to URL"));
        return;
    }
    const Result<ShareItemURL, ShareFailure> staged = copyToStaging(*source, position);
    std::lock_guard lock(m_itemsMutex);
    if (!staged) {
        const QString reason = localizedDescription(staged.error());
        printLine(linePrefix + reason);
        m_refusals.append(reason);
        return;
    }
    m_shareItems.append(staged.value());
    m_positions.append(position);
}

Result<ShareItemURL, ShareFailure> ShareViewModel::copyToStaging(const QUrl& source, int position) const
{
    using Staged = Result<ShareItemURL, ShareFailure>;
    if (!m_staging.isBegun())
        return Staged::failure(ShareExtensionError::cantGetLocalCachesDirectoryURLs);
    const QString itemFolder = m_staging.itemFolder(position);
    // Copies of the user's files wait there: the user's alone.
    if (const Result<void, QString> made = PrivateFolder::make(itemFolder); !made)
        return Staged::failure(FileSystemError{made.error()});
    const QString destination = itemFolder + QLatin1Char('/') + source.fileName();
    if (const Result<void, FileSystemError> copied = FileTransfer::copyFile(source.toLocalFile(), destination); !copied)
        return Staged::failure(copied.error());
    return Staged::success(ShareItemURL{QUrl::fromLocalFile(destination)});
}

std::optional<ShareFailure> ShareViewModel::moveToExchangeFolder()
{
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
    PrivateFolder::make(exchangeFolder);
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
            break;
        }
        const auto* file = std::get_if<ShareItemURL>(&loaded.at(at));
        if (!file)
            continue;
        printDebugLine(QStringLiteral("Try to move to ") + QUrl::fromLocalFile(exchangeFolder).toString(QUrl::FullyEncoded));
        const Result<void, FileSystemError> moved = m_staging.moveToExchangeFolder(
            positions.at(at), file->url.toLocalFile(), exchangeFolder, m_uniqueNamesGenerator);
        if (!moved) {
            printLine(QStringLiteral("Error = ") + moved.error().localizedDescription());
            if (!firstFailure)
                firstFailure = moved.error();
        }
    }
    if (std::optional<ShareFailure> refused = refusal())
        return refused;
    return firstFailure;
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
