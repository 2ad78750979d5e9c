/*
 * Keeps upload states and progress in memory by local file path and mirrors the states, not the
 * progress, to a JSON file. The constructor loads that file before other calls can arrive; from
 * then on the two hashes and the delegate are shared between threads under one mutex. setState
 * records under the mutex, tells the delegate once it is released, then queues a write of the
 * whole list. An empty m_file turns reading and writing off; only construction changes it, so
 * later calls test it without the mutex.
 */
#include "app/sharing/ShareStatesManager.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvel {

namespace {

QString pathOf(const ScreenCapture& screenCapture)
{
    return screenCapture.fileURL().toLocalFile();
}

} // namespace

ShareStatesManager::ShareStatesManager(std::optional<QString> statesFilePath)
{
    if (statesFilePath)
        m_file.emplace(*statesFilePath);
    // Runs in the constructor body, when the members, the queue declared last among them, are
    // already built: load may log and queue a write.
    load();
}

ShareStatesManager::ShareStatesManager() : ShareStatesManager(internalStatesFilePath()) {}

std::optional<QString> ShareStatesManager::internalStatesFilePath()
{
    // This runs to produce the argument of the delegating constructor, before the members exist,
    // so both services come straight from the container instead of m_logService.
    const DirectoriesService::FolderResult folder =
        ServiceContainer::shared().resolve<DirectoriesService>(QStringLiteral("directoriesService"))->orvelInternalDirectory();
    if (!folder) {
        ServiceContainer::shared().resolve<LogService>(QStringLiteral("logService"))->error(folder.error());
        return std::nullopt;
    }
    return QDir(folder.value().toLocalFile()).filePath(QStringLiteral("share_states.json"));
}

void ShareStatesManager::load()
{
    if (!m_file)
        return;
    const AtomicFile::Reading reading = m_file->read();
    // No file yet is no error: the queued write creates one, holding [] unless a state is set
    // before the write runs.
    if (!reading.exists) {
        saveLater();
        return;
    }
    if (reading.failure) {
        m_logService->error(ErrorValue(QStringLiteral("The share states file %1 cannot be read (%2); it is left unchanged and states are kept in memory only")
                                           .arg(m_file->path(), *reading.failure)),
                            {}, true, false);
        // Without m_file, saveLater returns at once, so later changes cannot overwrite the content
        // that could not be read.
        m_file.reset();
        return;
    }
    if (std::optional<QHash<QString, ShareState>> states = decode(reading.content)) {
        m_states = std::move(*states);
        return;
    }
    m_logService->debug(QStringLiteral("States file is incorrect. Trying delete it and save a new one..."), true);
    // A new file is started only after the old one was set aside; otherwise writing is turned off,
    // which keeps the old content in place.
    if (m_file->setAside(QStringLiteral("The share states file %1 is no list of share states").arg(m_file->path()), *m_logService))
        saveLater();
    else
        m_file.reset();
}

QByteArray ShareStatesManager::encode(const QHash<QString, ShareState>& states)
{
    QJsonArray records;
    for (auto record = states.constBegin(); record != states.constEnd(); ++record)
        records.append(ShareStateModel{record.key(), record.value()}.toJson());
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, ShareState>> ShareStatesManager::decode(const QByteArray& content)
{
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isArray())
        return std::nullopt;
    QHash<QString, ShareState> states;
    for (const QJsonValue& value : document.array()) {
        const Result<ShareStateModel, QString> record = ShareStateModel::fromJson(value);
        // One bad record rejects the whole list. Skipping it instead would lose it for good at the
        // next write, which replaces the file.
        if (!record)
            return std::nullopt;
        // Nothing carries on an upload of an earlier run.
        const bool interrupted = record.value().state == ShareState::uploading
                                 || record.value().state == ShareState::preparingForUploading;
        // A record stored as uploading comes back as error, while uploaded stays as it is. If a
        // path occurs twice, the later record wins. An empty array gives an empty hash, which load
        // accepts as valid.
        states.insert(record.value().id, interrupted ? ShareState::error : record.value().state);
    }
    return states;
}

void ShareStatesManager::setDelegate(std::weak_ptr<ShareStatesDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<ShareStatesDelegate> ShareStatesManager::delegate() const
{
    std::lock_guard lock(m_mutex);
    // The shared pointer returned keeps the receiver alive through the caller's notification,
    // although the mutex is released by then.
    return m_delegate.lock();
}

ShareState ShareStatesManager::state(const ScreenCapture& screenCapture) const
{
    std::lock_guard lock(m_mutex);
    return m_states.value(pathOf(screenCapture), ShareState::unknown);
}

std::optional<ProgressModel> ShareStatesManager::progress(const ScreenCapture& screenCapture) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_progress.constFind(pathOf(screenCapture));
    return found == m_progress.constEnd() ? std::nullopt : std::optional(*found);
}

void ShareStatesManager::setState(ShareState state, const std::shared_ptr<ScreenCapture>& screenCapture)
{
    {
        std::lock_guard lock(m_mutex);
        m_states.insert(pathOf(*screenCapture), state);
        if (state != ShareState::uploading)
            m_progress.remove(pathOf(*screenCapture));
    }
    // Called outside the mutex, which is not recursive: a delegate that asks for the state from
    // within the call would otherwise deadlock. It already reads the new state.
    if (const std::shared_ptr<ShareStatesDelegate> receiver = delegate())
        receiver->stateDidChange(screenCapture, state);
    saveLater();
}

void ShareStatesManager::setProgress(const std::shared_ptr<ScreenCapture>& screenCapture, qint64 totalBytes, double fraction)
{
    {
        std::lock_guard lock(m_mutex);
        m_progress.insert(pathOf(*screenCapture), ProgressModel{totalBytes, fraction});
    }
    if (const std::shared_ptr<ShareStatesDelegate> receiver = delegate())
        receiver->progressDidChange(screenCapture, totalBytes, fraction);
}

QList<QUrl> ShareStatesManager::filesWithLiveLinks() const
{
    std::lock_guard lock(m_mutex);
    return filesWithLiveLinksAmong(m_states);
}

void ShareStatesManager::forgetCaptures(const QList<QUrl>& fileURLs)
{
    qsizetype removed = 0;
    {
        std::lock_guard lock(m_mutex);
        for (const QUrl& url : fileURLs) {
            // Only removed states count, since progress is not in the file: forgetting files
            // without a recorded state queues no write. The delegate is not told.
            removed += m_states.remove(url.toLocalFile()) ? 1 : 0;
            m_progress.remove(url.toLocalFile());
        }
    }
    if (removed > 0)
        saveLater();
}

void ShareStatesManager::saveLater()
{
    if (!m_file)
        return;
    // The content is taken when the write runs, so the last write holds the
    // last change, and changes that come while a write waits are in it: one
    // write waits at a time.
    if (m_writeWaiting.exchange(true))
        return;
    m_queue.async([this] {
        QByteArray content;
        {
            std::lock_guard lock(m_mutex);
            // Cleared in the same locked section that takes the content. A change recorded before
            // it is in this write; one recorded after it finds the flag false and queues another.
            // Clearing it after the section could lose a change made in between.
            m_writeWaiting = false;
            content = encode(m_states);
        }
        // The disk is written with the mutex released, so callers on other threads do not wait for
        // it. A failed write is only logged; the next change queues the full list again.
        const Result<void, QString> written = m_file->write(content);
        if (!written)
            m_logService->error(ErrorValue(QStringLiteral("Cannot write the share states file %1: %2")
                                               .arg(m_file->path(), written.error())),
                                {}, true, false);
    });
}

} // namespace orvel
