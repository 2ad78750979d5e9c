/*
 * Keeps the PNG files for notification pictures in one cache folder. Encoding, writing and
 * deleting all run on one serial queue, so they happen in the order they were asked for, and the
 * result of a write is handed to the main queue. The cleanup is queued by the constructor, ahead
 * of the first write, so it cannot delete a file of the present run.
 */
#include "app/core/system/NotificationAttachments.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/core/PrivateFolder.h"
#include "Platform/dispatch/MainQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace orvel {

namespace {

std::optional<QByteArray> pngData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A null image is refused before the encoder is tried; both cases end as no data.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return data;
}

// Writes the data as a new file in the folder; the error's text on failure.
std::optional<QString> writeFile(const QString& filePath, const QByteArray& data)
{
    // The thumbnails show the user's captures: nobody else may read them, nor
    // what the folders made on the way will hold.
    if (const Result<void, QString> folder = PrivateFolder::make(QFileInfo(filePath).absolutePath()); !folder)
        return folder.error();
    // The data goes to a temporary file that takes the final name only on commit, so a failed
    // write leaves no half-written picture under that name.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

NotificationAttachments::NotificationAttachments()
{
    removeAll();
}

QString NotificationAttachments::folderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/orvel/notifications");
}

void NotificationAttachments::write(const QImage& image, std::function<void(std::optional<QString>)> completion)
{
    m_queue.async([image, completion = std::move(completion)] {
        std::optional<QString> written;
        if (const std::optional<QByteArray> data = pngData(image)) {
            // A fresh UUID for each picture keeps one notification's file from overwriting
            // another's.
            const QString filePath = folderPath() + QLatin1Char('/')
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                     + QStringLiteral(".png");
            if (const std::optional<QString> error = writeFile(filePath, *data))
                printLine(QStringLiteral("Error creating notification attachment: ") + *error);
            else
                written = filePath;
        }
        // The completion is posted on failure too, with no path, so a caller waiting for it can go
        // on without a picture.
        MainQueue::async([completion, written] { completion(written); });
    });
}

void NotificationAttachments::remove(const QString& filePath)
{
    // Queued behind earlier writes, so a removal asked for after a write cannot run before it. A
    // file that is already gone is no error here.
    m_queue.async([filePath] { QFile::remove(filePath); });
}

void NotificationAttachments::removeAll()
{
    m_queue.async([] {
        QDir folder(folderPath());
        // Only PNG files directly in the folder are deleted; subfolders and other files stay. A
        // folder that does not exist yet gives an empty list.
        for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
            folder.remove(name);
    });
}

} // namespace orvel
