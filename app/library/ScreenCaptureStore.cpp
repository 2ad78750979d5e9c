/*
 * Keeps the set of files in the library folder and brings captures in and out of it. Folder scans
 * run on m_queue: reload prepares the folders, starts a watcher and lists the entries, and the
 * outcome reaches subjects and alerts through onMain. The watcher's changes take the same road
 * into apply. Placing a file runs on the caller's thread instead, after the folder was looked up
 * and checked, and leaves the set alone: the new file appears there once the watcher or a scan
 * reports it.
 */
#include "app/library/ScreenCaptureStore.h"

#include "app/core/settings/ImageFormat.h"
#include "app/library/LibraryFolderWriter.h"
#include "app/library/SavedCaptureThumbnails.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/MainQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cerrno>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// Errors that mean the folder refuses the user. For these report() offers to choose another
// folder; others, such as ENOSPC, get a plain error alert.
bool isAccessProblem(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}


// Whether an entry of the folder is one the library lists: a file, a folder,
// or a link to something that exists; not a pipe, socket or device, nor a
// dangling link. The entry's type comes with the listing, so most entries
// need no look-up of their own.
bool isListedEntry(const QByteArray& path, unsigned char type)
{
    struct stat status;
    // Some file systems leave the type out of the listing. lstat rather than stat keeps a link a
    // link here, so that it still goes through the dangling test below.
    if (type == DT_UNKNOWN) {
        if (::lstat(path.constData(), &status) != 0)
            return false;
        type = IFTODT(status.st_mode);
    }
    switch (type) {
    case DT_REG:
    case DT_DIR:
        return true;
    case DT_LNK:
        return ::stat(path.constData(), &status) == 0;
    default:
        return false;
    }
}

// The visible entries of the folder, files and subfolders alike, without
// descending into the subfolders. An unreadable folder lists as empty. Read
// with the system's own listing: a library of tens of thousands of captures
// is listed at the pace of the disk rather than of per-entry file objects.
QSet<QUrl> visibleEntries(const QString& folder)
{
    QByteArray prefix = QFile::encodeName(folder);
    if (!prefix.endsWith('/'))
        prefix.append('/');
    DIR* directory = ::opendir(prefix.constData());
    if (!directory)
        return {};
    QList<QUrl> urls;
    while (const dirent* entry = ::readdir(directory)) {
        // Hidden entries, "." and ".." among them.
        if (entry->d_name[0] == '.')
            continue;
        // Decoded whole, so that each URL holds a path of its own size.
        const QByteArray path = prefix + entry->d_name;
        if (isListedEntry(path, entry->d_type))
            urls.append(QUrl::fromLocalFile(QFile::decodeName(path)));
    }
    ::closedir(directory);
    // Made at its full size at once rather than grown entry by entry.
    return QSet<QUrl>(urls.cbegin(), urls.cend());
}

// A capture placed in the library gets its thumbnail in the desktop's cache
// before the list first shows it.
ScreenCaptureStoreService::FileResult withThumbnailKept(ScreenCaptureStoreService::FileResult placed)
{
    // A failure passes through untouched, so callers can wrap the writer's result directly.
    if (placed)
        SavedCaptureThumbnails::keep(placed.value());
    return placed;
}

// Empty bytes stand for a failed encoding; copyImageIntoLibrary writes no file then.
QByteArray encodedImage(const QImage& image, const QByteArray& format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return data;
}

} // namespace

// The first scan is queued, so building the store doesn't wait for the disk.
ScreenCaptureStore::ScreenCaptureStore()
{
    m_queue.async([this] { reload(ScreenCaptureUpdateType::Kind::newItems); });
}

// The flag is set first, so that reloads still queued return at once instead of making another
// watcher. The sync then waits for the work ahead of it and drops the watcher on the queue that
// creates it.
ScreenCaptureStore::~ScreenCaptureStore()
{
    m_stopping = true;
    m_queue.sync([this] { m_directoryWatcher.reset(); });
}

// Held weakly, so the store doesn't keep the share service alive; users lock the pointer for the
// length of one call and do nothing when the service is gone.
void ScreenCaptureStore::setShareService(std::weak_ptr<ShareService> shareService)
{
    std::lock_guard lock(m_shareServiceMutex);
    m_shareService = std::move(shareService);
}

// Returns nothing when the folder is ready. Missing parents are created too, and a folder that
// exists already is no error.
std::optional<ScreenCaptureStore::FolderProblem> ScreenCaptureStore::makeUsableFolder(const QString& path)
{
    std::error_code created;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), created);
    if (created)
        return FolderProblem{path, FileSystemError::fromErrno(created.value(), QStringLiteral("Can't create \"%1\"").arg(path)),
                             isAccessProblem(created.value())};
    // Creating a file in a folder takes both write and search permission, so both are asked for.
    if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0) {
        // Saved before the message is built, since the string work may change errno.
        const int error = errno;
        return FolderProblem{path, FileSystemError::fromErrno(error, QStringLiteral("Can't write in \"%1\"").arg(path)),
                             isAccessProblem(error)};
    }
    return std::nullopt;
}

// Looks up and checks the folder on each call, so a folder deleted since the last reload is made
// again before a file is placed. A problem goes back to the caller as the result, without the
// alert that reload shows.
ScreenCaptureStoreService::FileResult ScreenCaptureStore::libraryFolderURL() const
{
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelUserFilesDirectory();
    if (!folder)
        return folder;
    if (const std::optional<FolderProblem> problem = makeUsableFolder(folder.value().toLocalFile()))
        return FileResult::failure(problem->error);
    return folder;
}

void ScreenCaptureStore::libraryFolderDidChange()
{
    m_queue.async([this] {
        // Queued on the main thread ahead of the group that the reload sends, so subscribers hear
        // of the change before the new folder's contents.
        onMain([this] { m_directoryWillChange.send({}); });
        reload(ScreenCaptureUpdateType::Kind::directoryChanged);
    });
}

void ScreenCaptureStore::reload(ScreenCaptureUpdateType::Kind scanKind)
{
    if (m_stopping)
        return;
    const DirectoriesService::FolderResult library = m_directoriesService->orvelUserFilesDirectory();
    if (!library) {
        report({QString(), library.error(), false});
        return;
    }
    if (const std::optional<FolderProblem> problem = prepareFolders(library.value().toLocalFile()))
        report(*problem);
    // A library that can be read but not written in still shows its
    // captures; what would change it says why it can't when tried.
    if (!isListable(library.value().toLocalFile()))
        return;
    // Watching starts before the listing, so a file that arrives in between isn't missed. One that
    // is seen by both does no harm, as the set holds each URL once.
    replaceWatcher(library.value());
    scan(library.value(), scanKind);
}

std::optional<ScreenCaptureStore::FolderProblem> ScreenCaptureStore::prepareFolders(const QString& library) const
{
    // The internal folder is made whatever the library's state: it keeps
    // what the library refuses.
    std::optional<FolderProblem> libraryProblem = makeUsableFolder(library);
    const DirectoriesService::FolderResult internal = m_directoriesService->orvelInternalDirectory();
    std::optional<FolderProblem> internalProblem = internal ? makeUsableFolder(internal.value().toLocalFile())
                                                            : FolderProblem{QString(), internal.error(), false};
    // One problem is reported per reload, the library's ahead of the internal folder's.
    return libraryProblem ? libraryProblem : internalProblem;
}

// Read permission lists the names; search permission is needed to look up the entries behind them.
bool ScreenCaptureStore::isListable(const QString& folder)
{
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
}

void ScreenCaptureStore::replaceWatcher(const QUrl& folder)
{
    // The old watcher goes first, so that if the new one can't start, changes in the former folder
    // no longer reach the set. The scan still follows, and the list then stays as scanned until
    // the next reload.
    m_directoryWatcher.reset();
    auto watcher = std::make_unique<DirectoryWatcher>(
        folder,
        [this](const DirectoryWatcher::ChangeSet& changes) {
            // Changes pass through m_queue before going to the main thread. One seen during a scan
            // thus waits behind it and is applied on top of the scan's group; sent straight to the
            // main thread, it could be overwritten by that older listing.
            m_queue.async([this, changes] { onMain([this, changes] { apply(changes); }); });
        },
        [this] { m_queue.async([this] { reload(ScreenCaptureUpdateType::Kind::newItems); }); });
    if (const Result<void, FileSystemError> started = watcher->start(); !started) {
        m_logService->error(started.error());
        return;
    }
    m_directoryWatcher = std::move(watcher);
}

void ScreenCaptureStore::scan(const QUrl& folder, ScreenCaptureUpdateType::Kind kind)
{
    ScreenCaptureURLsGroup group{visibleEntries(folder.toLocalFile()), {kind, {}, {}}};
    onMain([this, group = std::move(group)] { m_urlsGroup.send(group); });
}

// Logs on the calling thread and shows the alert on the main thread. Once another folder is
// chosen, the handler starts the whole reload again.
void ScreenCaptureStore::report(const FolderProblem& problem)
{
    m_logService->error(problem.error);
    onMain([this, problem] {
        if (problem.accessDenied)
            m_accessAlert.present(problem.folder, problem.error.localizedDescription(), [this] { libraryFolderDidChange(); });
        else
            m_alertsPresenter->showError(problem.error.localizedDescription());
    });
}

// The work runs only if the store still exists when its turn comes, which is why callers may
// capture this. Work left over from a destroyed store is dropped.
void ScreenCaptureStore::onMain(std::function<void()> work) const
{
    MainQueue::async([alive = std::weak_ptr(m_lifetime), work = std::move(work)] {
        if (alive.lock())
            work();
    });
}

void ScreenCaptureStore::apply(const DirectoryWatcher::ChangeSet& changes)
{
    // Removals go first, so a URL in both lists stays in the set: with a.png removed and added
    // again in one change set, it is taken out and put back.
    m_urlsGroup.mutate([&](ScreenCaptureURLsGroup& group) {
        for (const QUrl& url : changes.removed)
            group.urls.remove(url);
        for (const QUrl& url : changes.added)
            group.urls.insert(url);
        group.latestUpdate = ScreenCaptureUpdateType::itemsAddedRemoved(changes.added, changes.removed);
    });
    if (changes.removed.isEmpty())
        return;
    std::shared_ptr<ShareService> shareService;
    {
        // The mutex covers only the copying of the pointer. The call comes after it is released,
        // so the share service may call back into the store without a deadlock.
        std::lock_guard lock(m_shareServiceMutex);
        shareService = m_shareService.lock();
    }
    if (shareService)
        shareService->libraryDidRemoveFiles(QList<QUrl>(changes.removed.cbegin(), changes.removed.cend()));
}

std::optional<ScreenCaptureItemModel> ScreenCaptureStore::itemModel(const QUrl& fileURL) const
{
    // Membership in the set decides, not the disk: a file just placed has no model until the
    // watcher or a scan has brought it in.
    if (!m_urlsGroup.value().urls.contains(fileURL))
        return std::nullopt;
    const std::shared_ptr<ScreenCapture> capture = screenCapture(fileURL);
    ScreenCaptureItemModel model{capture, m_shareStatesService->state(*capture), std::nullopt};
    if (model.state == ShareState::uploading) {
        // An upload may have no progress to tell; the model then goes out without the text.
        if (const std::optional<ProgressModel> progress = m_shareStatesService->progress(*model.screenCapture))
            model.progressText = progressText(progress->fileSize, progress->progress);
    }
    return model;
}

void ScreenCaptureStore::deleteItems(const QList<QUrl>& fileURLs)
{
    // Resolved here, so that deletions still queued when the store goes can finish.
    m_settings.get();
    m_alertsPresenter.get();
    m_queue.async([this, fileURLs] {
        // Collected over the whole batch, so that many failures lead to one alert. A failed item
        // doesn't stop the ones after it.
        QList<FileSystemError> failures;
        for (const QUrl& url : fileURLs) {
            if (std::optional<FileSystemError> failure = deleteItem(url))
                failures.append(*failure);
        }
        if (!failures.isEmpty())
            onMain([this, failures] { reportFailedDeletions(failures); });
    });
}

std::optional<FileSystemError> ScreenCaptureStore::deleteItem(const QUrl& fileURL) const
{
    const QString path = fileURL.toLocalFile();
    const QFileInfo item(path);
    const QString action = QStringLiteral("Can't delete \"%1\"").arg(path);
    std::optional<FileSystemError> failure;
    // exists() follows links and is false for a dangling one, so the link test keeps such a link
    // deletable.
    if (!item.exists() && !item.isSymLink()) {
        // Gone already, as the person wanted: nothing to tell them.
        m_logService->error(FileSystemError::fromErrno(ENOENT, action));
        return std::nullopt;
    }
    // With the trash off, a link to a folder skips the recursive branch and is removed as a file,
    // which takes away the link alone. Removing it recursively would empty the folder it points
    // to.
    if (m_settings->trashMenuBarItems().get()) {
        if (QFile file(path); !file.moveToTrash())
            failure = FileSystemError::fromFile(file, action);
    } else if (item.isDir() && !item.isSymLink()) {
        // removeRecursively tells only success or failure, so the reason is taken from errno.
        // Clearing it first keeps out a stale value, and EIO stands in when nothing was set.
        errno = 0;
        if (!QDir(path).removeRecursively())
            failure = FileSystemError::fromErrno(errno ? errno : EIO, action);
    } else if (QFile file(path); !file.remove()) {
        failure = FileSystemError::fromFile(file, action);
    }
    if (failure)
        m_logService->error(*failure, {}, true, false);
    return failure;
}

void ScreenCaptureStore::reportFailedDeletions(const QList<FileSystemError>& failures) const
{
    // Needs at least one failure. Three of them give the plural text with the count 3 and the
    // reason of the first. The reason is filled in last, so a percent sign and digit in a file
    // name are not taken for a placeholder.
    const QString reason = failures.constFirst().localizedDescription();
    m_alertsPresenter->showError(
        failures.size() == 1
            ? Strings::text(QStringLiteral("library_cant_delete_capture")).arg(reason)
            : Strings::text(QStringLiteral("library_cant_delete_captures")).arg(failures.size()).arg(reason));
}

void ScreenCaptureStore::deleteFromCloud(const std::shared_ptr<ScreenCapture>& screenCapture)
{
    std::shared_ptr<ShareService> shareService;
    {
        std::lock_guard lock(m_shareServiceMutex);
        shareService = m_shareService.lock();
    }
    if (shareService)
        shareService->deleteCapture(screenCapture);
}

void ScreenCaptureStore::stateDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState state)
{
    onMain([this, update = ScreenCaptureItemUpdate{screenCapture, state}] { sendItemUpdate(update); });
}

void ScreenCaptureStore::progressDidChange(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes,
                                           double fraction)
{
    // The text is made on the caller's thread; only the finished update crosses to the main
    // thread.
    const ScreenCaptureItemUpdate update{screenCapture, ProgressText{progressText(totalBytes, fraction)}};
    onMain([this, update] { sendItemUpdate(update); });
}

void ScreenCaptureStore::sendItemUpdate(const ScreenCaptureItemUpdate& update)
{
    // The set is read at the moment of sending, so it includes changes applied while the update
    // waited its turn.
    m_itemDidUpdated.send({update, m_urlsGroup.value().urls});
}

// Counts a megabyte as 1024 * 1024 bytes and shows one decimal: 5242880 bytes at fraction 0.5 give
// "2.5MB of 5.0MB" after the arrow.
QString ScreenCaptureStore::progressText(qint64 totalBytes, double fraction)
{
    const double totalMegabytes = double(totalBytes) / 1024.0 / 1024.0;
    return QString::asprintf("\u2191 %.01fMB of %.01fMB", fraction * totalMegabytes, totalMegabytes);
}

// The class follows from the extension alone, without opening the file. Anything but png, mp4 and
// gif becomes an OtherItem, so the result is never null.
std::shared_ptr<ScreenCapture> ScreenCaptureStore::screenCapture(const QUrl& fileURL) const
{
    const QString extension = pathExtension(fileURL);
    if (extension == QLatin1String("png"))
        return std::make_shared<Screenshot>(fileURL);
    if (extension == QLatin1String("mp4"))
        return std::make_shared<Screencast>(fileURL);
    if (extension == QLatin1String("gif"))
        return std::make_shared<GIF>(fileURL);
    return std::make_shared<OtherItem>(fileURL);
}

ScreenCaptureStoreService::FileResult ScreenCaptureStore::copyIntoLibrary(const QUrl& fileURL)
{
    return copyIntoLibraryAs(fileURL, QFileInfo(fileURL.toLocalFile()).fileName());
}

ScreenCaptureStoreService::FileResult ScreenCaptureStore::copyIntoLibraryAs(const QUrl& fileURL, const QString& fileName)
{
    const FileResult folder = libraryFolderURL();
    // A folder problem is carried on as the result of the copy, so both kinds of failure are
    // printed below.
    FileResult copied = folder ? LibraryFolderWriter(folder.value()).copy(fileURL, fileName) : folder;
    if (!copied)
        printLine(QStringLiteral("Error = ") + copied.error().localizedDescription());
    return withThumbnailKept(copied);
}

ScreenCaptureStoreService::FileResult ScreenCaptureStore::moveIntoLibrary(const QUrl& fileURL)
{
    const FileResult folder = libraryFolderURL();
    if (!folder)
        return folder;
    return withThumbnailKept(LibraryFolderWriter(folder.value()).move(fileURL, QFileInfo(fileURL.toLocalFile()).fileName()));
}

ScreenCaptureStoreService::FileResult ScreenCaptureStore::writeIntoLibrary(const QByteArray& data, const QString& fileName)
{
    const FileResult folder = libraryFolderURL();
    if (!folder)
        return folder;
    return withThumbnailKept(LibraryFolderWriter(folder.value()).write(data, fileName));
}

ScreenCaptureStoreService::FileResult ScreenCaptureStore::copyImageIntoLibrary(const QUrl& imageURL)
{
    const FileResult folder = libraryFolderURL();
    if (!folder)
        return folder;
    // The target is JPEG or PNG, nothing else: an image of another format ends up as PNG.
    const bool jpeg = ImageFormats::fromString(pathExtension(imageURL)) == ImageFormat::jpeg;
    const QByteArray format = jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png");
    const QString fileName = m_screencaptureHelper->fileName(QStringLiteral("Screen Shot"), QString::fromLatin1(format));
    const LibraryFolderWriter writer(folder.value());
    const QString path = imageURL.toLocalFile();

    // A file named for one format but holding another is written anew, so
    // that the name tells the truth about the content.
    FileResult copied = FileResult::failure({QStringLiteral("\"%1\" isn't an image").arg(path)});
    QImage image;
    // The reader goes by the content, not the name. A file in the target format is copied byte for
    // byte, without a loss from encoding again; a.png holding JPEG data is reported as jpeg, so it
    // is decoded and written as PNG.
    if (QImageReader::imageFormat(path) == format) {
        copied = writer.copy(imageURL, fileName);
    } else if (image = QImage(path); !image.isNull()) {
        const QByteArray data = encodedImage(image, format);
        if (!data.isEmpty())
            copied = writer.write(data, fileName);
    }
    if (!copied)
        return copied;
    // A null image means the bytes were copied undecoded, so the thumbnail has to come from the
    // file. Otherwise the decoded picture is passed along, which can save reading the file again.
    if (image.isNull())
        SavedCaptureThumbnails::keep(copied.value());
    else
        SavedCaptureThumbnails::keep(copied.value(), image);
    return copied;
}

} // namespace orvel
