#pragma once

#include "app/library/ocr/TextReader.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class TextEngineProcess;

// A warm engine in a worker process of its own, started by the first reading
// on the reader's thread and kept until it has been idle for the idle time
// (IdleEngineRelease). Tesseract, its libraries and what its reading
// allocates never come into the program: they could never be unloaded, and
// a reading at background priority would share the program's heaps, and
// their locks, with the main thread. A cancelled reading ends the worker at
// once, and a worker that ended or answered nonsense costs only the picture
// it was reading: the next reading starts a new one.
class WorkerTextReader final : public TextReader {
public:
    WorkerTextReader();
    ~WorkerTextReader() override;
    WorkerTextReader(const WorkerTextReader&) = delete;
    WorkerTextReader& operator=(const WorkerTextReader&) = delete;

    TextReading read(const QImage& image, const TextRecognitionRequest& request, const QString& dataDirectory,
                     bool withCharacterBoxes) override;

    // How many engines the worker has started, its helpers' too. Any thread.
    int startedEngines() const { return m_startedEngines; }
    // Since when a started worker has read nothing; none while it reads or
    // when there is none. Any thread.
    std::optional<std::chrono::steady_clock::time_point> idleSince() const;
    // Ends the worker when it has been idle since before the time, and says
    // whether it did; one that is reading is left alone. Any thread.
    bool endIfIdleSince(std::chrono::steady_clock::time_point time);

private:
    // With the reading mutex held.
    void endWorker();
    TextReading exchange(const QImage& image, const TextRecognitionRequest& request, const QString& dataDirectory,
                         bool withCharacterBoxes);

    // Held while the worker reads, so that it is never ended meanwhile.
    std::mutex m_reading;
    std::unique_ptr<TextEngineProcess> m_worker;
    std::atomic<int> m_startedEngines = 0;
    // The clock's count when the worker last ended a reading; kNotIdle while
    // it reads or when there is none.
    static constexpr std::chrono::steady_clock::rep kNotIdle = std::numeric_limits<std::chrono::steady_clock::rep>::max();
    std::atomic<std::chrono::steady_clock::rep> m_idleSince = kNotIdle;
};

} // namespace orvel
