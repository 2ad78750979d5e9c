#pragma once

#include "Platform/media/MovieWriter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel::testing {

// A movie written from sources as a recorder writes it: the session starts
// when it is made, frames and buffers that find the writer's queue full are
// dropped, and the labels of the queues they arrived on are noted.
class RecordingSession {
public:
    RecordingSession(const QString& path, QSize size, bool withAudio);

    bool isOpen() const { return m_writer != nullptr; }
    void appendVideo(VideoFrame frame);
    void appendAudio(AudioBuffer buffer);
    // Ends the movie now; the writer's verdict.
    Result<void, MovieWriterError> finish();

    int videoFrames() const { return m_videoFrames.load(); }
    int audioBuffers() const { return m_audioBuffers.load(); }
    QString videoQueueLabel() const;
    QString audioQueueLabel() const;

private:
    std::unique_ptr<MovieWriter> m_writer;
    std::atomic<int> m_videoFrames = 0;
    std::atomic<int> m_audioBuffers = 0;
    mutable std::mutex m_labelsMutex;
    QString m_videoQueueLabel;
    QString m_audioQueueLabel;
};

} // namespace orvel::testing
