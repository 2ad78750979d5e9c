/*
 * Hands a picture file to a queue that decodes and deletes it, then posts the picture back to the
 * main thread.
 */
#include "app/capture/ToolFileReader.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFile>

namespace orvel {

ToolFileReader::ToolFileReader(Decoder decoder) : m_decoder(std::move(decoder)) {}

void ToolFileReader::take(const QUrl& file, Completion completion)
{
    assertMainThread("ToolFileReader::take");
    // The job holds its own decoder and path, so it doesn't reach back into the reader.
    m_queue.async([decoder = m_decoder, path = file.toLocalFile(), completion = std::move(completion)]() mutable {
        QImage image = decoder(path);
        QFile::remove(path);
        MainQueue::async([completion = std::move(completion), image = std::move(image)] { completion(image); });
    });
}

QImage ToolFileReader::decodeFile(const QString& path)
{
    return QImage(path);
}

} // namespace orvel
