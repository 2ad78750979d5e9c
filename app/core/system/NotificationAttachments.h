#pragma once

#include "Platform/dispatch/SerialQueue.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// The thumbnail files that notifications show, in a folder of the user's
// cache ($XDG_CACHE_HOME/orvel/notifications). Each file lives as long as its
// notification; files left behind by an earlier run are removed at start.
// Disk work runs on a queue of its own; completions come back on the main thread.
class NotificationAttachments {
public:
    NotificationAttachments();

    static QString folderPath();

    // Writes the image as "<UUID>.png". The completion gets the file's path, or
    // none when the image cannot be encoded or the file cannot be written (the
    // latter is reported on standard output).
    void write(const QImage& image, std::function<void(std::optional<QString>)> completion);
    void remove(const QString& filePath);

private:
    void removeAll();

    SerialQueue m_queue{QStringLiteral("com.orvel.NotificationAttachmentsQueue"), SerialQueue::EndingIdleThread{}};
};

} // namespace orvel
