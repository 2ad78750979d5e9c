#include "OrvelShared/cloud/UnwithdrawnUploads.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

namespace {

const QString keyMember = QStringLiteral("key");

} // namespace

UnwithdrawnUploads::UnwithdrawnUploads(FilePath filePath, std::shared_ptr<LogService> log)
    : m_filePath(std::move(filePath)), m_log(std::move(log))
{
}

std::optional<QString> UnwithdrawnUploads::internalFilePath()
{
    // Not through the service container: an upload may end as the services go.
    const DirectoriesService::FolderResult folder = DirectoriesManager().orvelInternalDirectory();
    if (!folder)
        return std::nullopt;
    return QDir(folder.value().toLocalFile()).filePath(QStringLiteral("unwithdrawn_uploads.json"));
}

void UnwithdrawnUploads::remember(const QString& remoteName)
{
    const std::lock_guard lock(m_mutex);
    load();
    if (m_remoteNames.contains(remoteName))
        return;
    m_remoteNames.append(remoteName);
    save();
}

void UnwithdrawnUploads::forget(const QString& remoteName)
{
    const std::lock_guard lock(m_mutex);
    load();
    if (m_remoteNames.removeAll(remoteName) > 0)
        save();
}

QStringList UnwithdrawnUploads::remoteNames()
{
    const std::lock_guard lock(m_mutex);
    load();
    return m_remoteNames;
}

QByteArray UnwithdrawnUploads::encode(const QStringList& remoteNames)
{
    QJsonArray records;
    for (const QString& remoteName : remoteNames)
        records.append(QJsonObject{{keyMember, remoteName}});
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> UnwithdrawnUploads::decode(const QByteArray& content)
{
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isArray())
        return std::nullopt;
    QStringList remoteNames;
    for (const QJsonValue& record : document.array()) {
        const QJsonValue remoteName = record.toObject().value(keyMember);
        if (!remoteName.isString() || remoteName.toString().isEmpty())
            return std::nullopt;
        remoteNames.append(remoteName.toString());
    }
    return remoteNames;
}

void UnwithdrawnUploads::load()
{
    if (std::exchange(m_loaded, true))
        return;
    if (const std::optional<QString> path = m_filePath ? m_filePath() : std::nullopt)
        m_file.emplace(*path);
    if (!m_file)
        return;
    const AtomicFile::Reading reading = m_file->read();
    if (!reading.exists)
        return;
    if (reading.failure) {
        if (m_log)
            m_log->error(ErrorValue(QStringLiteral("The list of unwithdrawn uploads %1 cannot be read (%2); it is left unchanged")
                                        .arg(m_file->path(), *reading.failure)),
                         {}, true, false);
        m_file.reset();
        return;
    }
    if (std::optional<QStringList> remoteNames = decode(reading.content)) {
        m_remoteNames = std::move(*remoteNames);
        return;
    }
    // Never replaced unread: what it held stays beside it.
    if (!m_log || !m_file->setAside(QStringLiteral("The list of unwithdrawn uploads %1 is no such list").arg(m_file->path()), *m_log))
        m_file.reset();
}

void UnwithdrawnUploads::save()
{
    if (!m_file)
        return;
    if (const Result<void, QString> written = m_file->write(encode(m_remoteNames)); !written && m_log)
        m_log->error(ErrorValue(written.error()),
                     {{QStringLiteral("message"), QStringLiteral("The list of unwithdrawn uploads could not be written")}}, true, false);
}

} // namespace orvel
