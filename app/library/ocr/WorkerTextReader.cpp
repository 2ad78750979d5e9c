/*
 * Reads pictures by sending them to a worker process that is kept between readings. A reading
 * holds the mutex while it builds the request, starts a worker if there is none and waits for the
 * reply; then it stamps the idle time and tells IdleEngineRelease. An idle worker can be ended
 * from another thread, which takes the same mutex without waiting.
 */
#include "app/library/ocr/WorkerTextReader.h"

#include "app/library/ocr/IdleEngineRelease.h"
#include "app/library/ocr/TextEngineFrames.h"
#include "app/library/ocr/TextEngineProcess.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

namespace orvel {

namespace {

TextReading failedReading(TextReading::Failure failure)
{
    return TextReading{failure, {}};
}

} // namespace

WorkerTextReader::WorkerTextReader()
{
    IdleEngineRelease::shared().add(*this);
}

WorkerTextReader::~WorkerTextReader()
{
    IdleEngineRelease::shared().remove(*this);
}

TextReading WorkerTextReader::read(const QImage& image, const TextRecognitionRequest& request,
                                   const QString& dataDirectory, bool withCharacterBoxes)
{
    TextReading reading;
    {
        const std::lock_guard held(m_reading);
        m_idleSince = kNotIdle;
        reading = exchange(image, request, dataDirectory, withCharacterBoxes);
        // An exchange that failed has dropped the worker, and kNotIdle then stays. A request
        // cancelled before sending keeps a warm worker, whose idle time starts over.
        if (m_worker)
            m_idleSince = std::chrono::steady_clock::now().time_since_epoch().count();
    }
    // Called once the mutex is free, since endIfIdleSince gives up on a reader that is still
    // locked.
    IdleEngineRelease::shared().readerBecameIdle();
    return reading;
}

TextReading WorkerTextReader::exchange(const QImage& image, const TextRecognitionRequest& request,
                                       const QString& dataDirectory, bool withCharacterBoxes)
{
    if (request.isCancelled())
        return failedReading(TextReading::Failure::cancelled);
    const QImage picture = TextEngineFrames::sendablePicture(image);
    const std::optional<QByteArray> head =
        TextEngineFrames::requestHead(picture, request, dataDirectory, withCharacterBoxes);
    if (!head)
        return failedReading(TextReading::Failure::unreadable);
    if (!m_worker) {
        auto started = TextEngineProcess::start();
        if (started.isFailure()) {
            printLine(started.error());
            return failedReading(TextReading::Failure::engineUnavailable);
        }
        m_worker = std::move(started).value();
    }
    // The view copies nothing, so the picture has to live until the exchange returns.
    const QByteArrayView pixels(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    const TextEngineProcess::Exchange exchanged =
        m_worker->exchange(*head, pixels, [&request] { return request.isCancelled(); });
    std::optional<TextEngineFrames::Reply> reply;
    if (exchanged.outcome == TextEngineProcess::Outcome::replied)
        reply = TextEngineFrames::readReply(exchanged.reply);
    // Covers a cancelled or failed exchange and a reply that cannot be parsed; the worker is given
    // up in each case.
    if (!reply) {
        endWorker();
        return failedReading(exchanged.outcome == TextEngineProcess::Outcome::cancelled ? TextReading::Failure::cancelled
                                                                                 : TextReading::Failure::unreadable);
    }
    m_startedEngines = reply->startedEngines;
    return std::move(reply->reading);
}

void WorkerTextReader::endWorker()
{
    m_worker.reset();
    m_startedEngines = 0;
    m_idleSince = kNotIdle;
}

std::optional<std::chrono::steady_clock::time_point> WorkerTextReader::idleSince() const
{
    // Loaded once, because another thread may change it between the check and the conversion.
    const std::chrono::steady_clock::rep since = m_idleSince;
    if (since == kNotIdle)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(since));
}

bool WorkerTextReader::endIfIdleSince(std::chrono::steady_clock::time_point time)
{
    const std::unique_lock held(m_reading, std::try_to_lock);
    if (!held)
        return false;
    // Looked up under the mutex, as a reading may have finished since the caller chose the time.
    // With a time of 70 s, a worker idle since 69 s is ended and one idle since 70 s stays.
    const std::optional<std::chrono::steady_clock::time_point> since = idleSince();
    if (!since || *since >= time)
        return false;
    endWorker();
    return true;
}

} // namespace orvel
