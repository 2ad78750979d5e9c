#pragma once

#include "Platform/dispatch/SerialQueue.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvel {

// Takes over a picture file the screenshot tool wrote: decodes it and then
// removes it, since it may show anything that was on screen, both on a queue
// of its own so that the main thread never waits on the disk or the decoder.
// Made and used on the main thread.
class ToolFileReader {
public:
    // Reads the picture of a file; a null image when it holds none.
    using Decoder = std::function<QImage(const QString& path)>;
    using Completion = std::function<void(QImage)>;

    explicit ToolFileReader(Decoder decoder = decodeFile);

    ToolFileReader(const ToolFileReader&) = delete;
    ToolFileReader& operator=(const ToolFileReader&) = delete;

    // The completion runs on the main thread, never inside the call, with the
    // picture (null when the file held none); the file is gone by then.
    void take(const QUrl& file, Completion completion);

    static QImage decodeFile(const QString& path);

private:
    Decoder m_decoder;
    SerialQueue m_queue{QStringLiteral("com.orvel.ScreenshotToolFiles")};
};

} // namespace orvel
